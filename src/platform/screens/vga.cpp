#include "platform/host/quit_signals.h"
#include "platform/platform.h"
#include "platform/screens/display_backend.h"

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
    vga_write_text(reinterpret_cast<const char*>(&byte), 1);
}

// The position rests just past the last column, so the rest of a long text is dropped.
void vga_write_text(const char* bytes, size_t length) {
    bool row_on_page = vga_text.row >= 1 && vga_text.row <= VGA_ROWS;
    const DisplayBackend& backend = active_backend();
    for (size_t i = 0; i < length && vga_text.column <= VGA_COLUMNS; ++i) {
        if (row_on_page && vga_text.column >= 1) {
            backend.put_cell(vga_text.row, vga_text.column, static_cast<uint8_t>(bytes[i]),
                             vga_text.colour);
        }
        ++vga_text.column;
    }
}
