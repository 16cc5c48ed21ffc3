#include "screen/text_grid.h"

#include "platform/platform.h"
#include "run/fatal_exit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t BULLET = 7;
constexpr size_t PUT_TEXT_LIMIT = PUT_TEXT_SIZE - 1;
constexpr char SPACES[PUT_TEXT_LIMIT + 1] = "                                        "
                                            "                                       ";

void write_bytes(const char* text, size_t length) {
    vga_write_text(text, length);
}

void write_marker(int16_t mode) {
    if (mode < 0) {
        return;
    }
    const char marker[] = {'(', static_cast<char>(mode > 0 ? BULLET : ' '), ')', ' '};
    write_bytes(marker, sizeof marker);
}

// The page's texts are mostly a text as it is, or a string in a field of spaces ("%s",
// "%25s", "%*s"): those are written without the formatter, cut at the same length, and
// every other format goes through it.
enum PlainForm : uint8_t {
    FORM_FORMATTED, // anything else
    FORM_LITERAL,   // no conversion at all
    FORM_STRING,    // "%s", with a width of digits or "*" or none
};

struct StringForm {
    PlainForm form = FORM_FORMATTED;
    bool star = false; // the width is an argument
    int width = 0;
};

StringForm string_form(const char* format) {
    StringForm found;
    if (std::strchr(format, '%') == nullptr) {
        found.form = FORM_LITERAL;
        return found;
    }
    // A flag ("%-s", "%0s") or a precision goes to the formatter.
    if (format[0] != '%' || format[1] == '0') {
        return found;
    }
    const char* at = format + 1;
    if (*at == '*') {
        found.star = true;
        ++at;
    } else {
        for (; *at >= '0' && *at <= '9' && found.width < PUT_TEXT_SIZE; ++at) {
            found.width = found.width * 10 + (*at - '0');
        }
    }
    if (at[0] == 's' && at[1] == '\0') {
        found.form = FORM_STRING;
    }
    return found;
}

// A string right in its field, or left in it when the width is negative, cut as the
// formatter cuts the whole text.
void write_in_field(const char* text, int width) {
    size_t length = strnlen(text, PUT_TEXT_LIMIT);
    size_t field =
        width < 0 ? static_cast<size_t>(-static_cast<long>(width)) : static_cast<size_t>(width);
    size_t padding = field > length ? std::min(field - length, PUT_TEXT_LIMIT) : 0;
    if (width < 0) {
        write_bytes(text, length);
        write_bytes(SPACES, std::min(padding, PUT_TEXT_LIMIT - length));
        return;
    }
    write_bytes(SPACES, padding);
    write_bytes(text, std::min(length, PUT_TEXT_LIMIT - padding));
}

} // namespace

void init_screen() {
    if (!vga_set_graphics_mode()) {
        fatal_exit(1, "ERROR - You need a VGA videocard for this utility\n");
    }
    vga_clear();
}

void put_text(int16_t mode, int16_t row, int16_t column, int16_t colour, const char* format, ...) {
    if (row != ROW_CONTINUE) {
        vga_set_position(row, column);
    }
    vga_set_colour(static_cast<uint8_t>(colour & 0xFF));
    write_marker(mode);
    StringForm form = string_form(format);
    va_list values;
    va_start(values, format);
    if (form.form == FORM_LITERAL) {
        write_bytes(format, strnlen(format, PUT_TEXT_LIMIT));
    } else if (form.form == FORM_STRING) {
        int width = form.star ? va_arg(values, int) : form.width;
        const char* text = va_arg(values, const char*);
        write_in_field(text != nullptr ? text : "(null)", width);
    } else {
        char text[PUT_TEXT_SIZE];
        if (std::vsnprintf(text, sizeof text, format, values) < 0) {
            text[0] = '\0';
        }
        write_bytes(text, std::strlen(text));
    }
    va_end(values);
}
