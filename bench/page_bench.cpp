// A full redraw of the WAD list, as Page Up and Page Down make it (the page number, the 54
// positions, the list cursor and the page arrows), on the headless machine, against a
// floor that writes the same cells through the VGA services from texts made beforehand:
// a position and a colour for each text, and its bytes.
#include "platform/platform.h"
#include "run/program_state.h"
#include "screen/text_grid.h"
#include "screen/wad_list_page.h"
#include "support/test_machine.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int LIST_WADS = 100; // two pages, the second not full

void fill_list() {
    for (int i = 0; i < LIST_WADS; ++i) {
        WadRecord* record = new_wad_record();
        std::snprintf(record->file_name, sizeof record->file_name, "W%07d.WAD", i);
        derive_short_name(record);
        std::snprintf(record->description, sizeof record->description, "M01-%02d,%02d sm   ",
                      i % 32 + 1, i % 7 + 1);
        record->selected = i % 5 == 0 ? 1 : 0;
        append_wad(record);
    }
    program_state.last_page = static_cast<int16_t>((LIST_WADS - 1) / WADS_PER_PAGE);
    program_state.current_page = 0;
    program_state.mouse_present = false;
    program_state.wad_cursor = 1;
}

struct PageSetUp {
    InProcessMachine machine;
    PageSetUp() {
        fill_list();
        vga_set_graphics_mode();
    }
};

void BM_PageRedraw(benchmark::State& state) {
    PageSetUp set_up;
    for (auto _ : state) {
        if (program_state.current_page == 0) {
            next_page_action(SOURCE_KEYBOARD);
        } else {
            previous_page_action(SOURCE_KEYBOARD);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageRedraw)->Unit(benchmark::kMicrosecond);

struct Text {
    int row;
    int column;
    uint8_t colour;
    std::string bytes;
};

// What the page action writes for one page, in its order.
std::vector<Text> page_texts(int page) {
    std::vector<Text> texts;
    char number[12];
    std::snprintf(number, sizeof number, "%2d", page + 1);
    texts.push_back({11, 69, COLOUR_WHITE, number});
    for (int16_t position = 1; position <= WADS_PER_PAGE; ++position) {
        int index = page * WADS_PER_PAGE + position - 1;
        int row = position_row(position);
        int column = position_column(position);
        if (index >= program_state.wads.count) {
            texts.push_back({row, column, COLOUR_BLACK, std::string(25, ' ')});
            continue;
        }
        const WadRecord* wad = program_state.wads.items[index];
        texts.push_back(
            {row, column, static_cast<uint8_t>(plain_name_colour(wad)), wad->short_name});
        texts.push_back({row, column + SHORT_NAME_LENGTH + 1, COLOUR_CYAN, wad->description});
    }
    const WadRecord* cursor = program_state.wads.items[page * WADS_PER_PAGE];
    texts.push_back({13, 1, COLOUR_LIGHT_RED, cursor->short_name});
    texts.push_back(
        {11, 60, static_cast<uint8_t>(page == 0 ? COLOUR_LOCKED : COLOUR_ARROW), "<<<"});
    texts.push_back(
        {11, 78, static_cast<uint8_t>(page == 1 ? COLOUR_LOCKED : COLOUR_ARROW), ">>>"});
    return texts;
}

// The page's WADs lie in one directory, which a page turn looks at once for the names its
// files have now: the floor of that look lists the directory through a handle.
void list_directory(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    char buffer[32768];
    while (getdents64(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

// The floor as the page code had the VGA services, one call a character (by_text 0), and
// a stricter one, one call a text (by_text 1); with look 1, also one listing of the
// directory the page's WADs lie in.
void BM_RedrawFloor(benchmark::State& state) {
    PageSetUp set_up;
    const std::vector<Text> pages[2] = {page_texts(0), page_texts(1)};
    bool by_text = state.range(0) != 0;
    bool look = state.range(1) != 0;
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        if (look) {
            list_directory(".");
        }
        for (const Text& text : pages[page]) {
            vga_set_position(text.row, text.column);
            vga_set_colour(text.colour);
            if (by_text) {
                vga_write_text(text.bytes.data(), text.bytes.size());
                continue;
            }
            for (char c : text.bytes) {
                vga_write_char(static_cast<uint8_t>(c));
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawFloor)
    ->ArgNames({"by_text", "look"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
