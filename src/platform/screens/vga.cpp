/*
 * Keeps one text position and colour and turns text into cell writes on the active display
 * backend. Rows and columns count from 1. Setting a position does not check it; the writing
 * functions clip instead, and neither wraps to the next row.
 */
#include "platform/host/quit_signals.h"
#include "platform/platform.h"
#include "platform/screens/display_backend.h"

#include <algorithm>
#include <cstdint>

namespace {

struct VgaTextState {
    int row = 1;
    int column = 1;
    uint8_t colour = 15;
};

VgaTextState vga_text;

} // namespace

void vga_reset() {
    vga_text = VgaTextState{};
}

bool vga_set_graphics_mode() {
    if (!active_backend().enter_graphics()) {
        return false;
    }
    // Reached only once the backend has entered graphics, so a refused mode leaves the start-up
    // quit handling and the text position as they were.
    quit_signals_start_up_over();
    // A mode set homes the text position, as the BIOS does.
    vga_text.row = 1;
    vga_text.column = 1;
    active_backend().clear();
    return true;
}

void vga_set_text_mode() {
    active_backend().leave_graphics();
}

void vga_clear() {
    active_backend().clear();
}

void vga_set_position(int row, int column) {
    vga_text.row = row;
    vga_text.column = column;
}

void vga_set_colour(uint8_t colour) {
    vga_text.colour = colour & 0x0F;
}

void vga_write_char(uint8_t byte) {
    if (vga_text.column > VGA_COLUMNS) {
        return;
    }
    if (vga_text.row >= 1 && vga_text.row <= VGA_ROWS && vga_text.column >= 1) {
        active_backend().put_cell(vga_text.row, vga_text.column, byte, vga_text.colour);
    }
    // The column advances even when nothing was drawn, so text that starts left of the page
    // reaches column 1 at the right character.
    ++vga_text.column;
}

// The position rests just past the last column, so the rest of a long text is dropped;
// what lies left of the first column is passed over.
void vga_write_text(const char* bytes, size_t length) {
    const int column = vga_text.column;
    const long room = column <= VGA_COLUMNS ? VGA_COLUMNS + 1L - column : 0;
    const auto taken = static_cast<size_t>(std::min(static_cast<long>(length), room));
    // For five bytes at column -2, taken is 5 and hidden is 3: the last two bytes land in columns
    // 1 and 2, and the position ends at 3.
    const auto hidden = static_cast<size_t>(std::clamp(1L - column, 0L, static_cast<long>(taken)));
    vga_text.column += static_cast<int>(taken);
    if (vga_text.row < 1 || vga_text.row > VGA_ROWS || hidden == taken) {
        return;
    }
    const DisplayBackend& backend = active_backend();
    const auto* shown = reinterpret_cast<const uint8_t*>(bytes) + hidden;
    const int first = column + static_cast<int>(hidden);
    // A backend may leave put_run null; the run is then drawn cell by cell.
    if (backend.put_run != nullptr) {
        backend.put_run(vga_text.row, first, shown, taken - hidden, vga_text.colour);
        return;
    }
    for (size_t i = 0; i < taken - hidden; ++i) {
        backend.put_cell(vga_text.row, first + static_cast<int>(i), shown[i], vga_text.colour);
    }
}
