// A plain page until the selection page proper is built: the fixed texts, then Enter
// launches and Escape aborts.
#include "driver/selection_page.h"

#include "driver/fatal_exit.h"
#include "driver/program_state.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

constexpr char TITLE_LINE[] = "DOOM ][ Velmora2 v1.01  -  WAD launcher for DOOM II";
constexpr char ABORT_MESSAGE[] = "Program aborted - Thank you for using DOOM ][ Velmora2\n";

void write_text(int row, int column, uint8_t colour, const char* text) {
    vga_set_position(row, column);
    vga_set_colour(colour);
    for (const char* c = text; *c != '\0'; ++c) {
        vga_write_char(static_cast<uint8_t>(*c));
    }
}

} // namespace

void open_selection_page() {
    if (!vga_set_graphics_mode()) {
        fatal_exit(1, "ERROR - You need a VGA videocard for this utility\n");
    }
    program_state.graphics_active = true;
    write_text(1, 1, 15, TITLE_LINE);
    write_text(1, 72, 7, "F1 = HELP");
    char counter[32];
    std::snprintf(counter, sizeof counter, "PAGE  1 OF %2d", program_state.last_page + 1);
    write_text(11, 64, 15, counter);
}

void run_main_loop() {
    for (;;) {
        uint8_t character = static_cast<uint8_t>(bios_read_key() & 0xFF);
        if (character == 0x0D) {
            return;
        }
        if (character == 0x1B) {
            fatal_exit(1, "%s", ABORT_MESSAGE);
        }
    }
}
