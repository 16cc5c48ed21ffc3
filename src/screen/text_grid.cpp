#include "screen/text_grid.h"

#include "platform/platform.h"
#include "run/fatal_exit.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr uint8_t BULLET = 7;

void write_bytes(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        vga_write_char(static_cast<uint8_t>(*c));
    }
}

void write_marker(int16_t mode) {
    if (mode < 0) {
        return;
    }
    vga_write_char('(');
    vga_write_char(mode > 0 ? BULLET : ' ');
    write_bytes(") ");
}

} // namespace

void init_screen() {
    if (!vga_set_graphics_mode()) {
        fatal_exit(1, "ERROR - You need a VGA videocard for this utility\n");
    }
    vga_clear();
}

void put_text(int16_t mode, int16_t row, int16_t column, int16_t colour, const char* format, ...) {
    char text[PUT_TEXT_SIZE];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    if (row != ROW_CONTINUE) {
        vga_set_position(row, column);
    }
    vga_set_colour(static_cast<uint8_t>(colour & 0xFF));
    write_marker(mode);
    write_bytes(text);
}
