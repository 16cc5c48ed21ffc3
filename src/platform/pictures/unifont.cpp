/*
 * Fetches the bitmaps of chosen characters from a Unifont .hex file. Each line is split into code
 * point and digits, and the open requests for that code point get their rows decoded. A character
 * without a narrow glyph leaves its request unfound, which is no error.
 */
#include "platform/pictures/unifont.h"

#include "platform/glyphs/hex_digit.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int UNIFONT_ROWS = 16;
constexpr size_t UNIFONT_NARROW_DIGITS = 2 * UNIFONT_ROWS;
// The longest line holds a wide glyph: code point, colon, 64 digits.
constexpr size_t UNIFONT_LINE_SIZE = 128;

// The code point before the colon; false for a line of another form.
bool line_code_point(const char* line, const char** digits, uint32_t* code_point) {
    uint32_t value = 0;
    int length = 0;
    for (; line[length] != ':'; ++length) {
        int digit = hex_digit(line[length]);
        // A seventh digit is refused, so the value stays within 24 bits.
        if (digit < 0 || length >= 6) {
            return false;
        }
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    *code_point = value;
    *digits = line + length + 1;
    return length > 0;
}

// The digits 1 and 8 give the row 0x18. A bad digit leaves the rows before it written, so rows
// count only when the result is true.
bool narrow_glyph_rows(const char* digits, uint8_t* rows) {
    size_t length = std::strcspn(digits, "\r\n");
    if (length != UNIFONT_NARROW_DIGITS) {
        return false;
    }
    for (int row = 0; row < UNIFONT_ROWS; ++row) {
        int high = hex_digit(digits[2 * row]);
        int low = hex_digit(digits[2 * row + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        rows[row] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

void offer_line(const char* line, UnifontRequest* requests, size_t count) {
    const char* digits = nullptr;
    uint32_t code_point = 0;
    if (!line_code_point(line, &digits, &code_point)) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // Two requests for one character are both filled, and the first line that decodes wins.
        if (!requests[i].found && requests[i].code_point == code_point) {
            requests[i].found = narrow_glyph_rows(digits, requests[i].rows);
        }
    }
}

} // namespace

std::string unifont_find(const std::string& path, UnifontRequest* requests, size_t count) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return "it cannot be opened";
    }
    char line[UNIFONT_LINE_SIZE];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        offer_line(line, requests, count);
    }
    // fgets returns null at the end and on an error alike; ferror tells them apart while the file
    // is open.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? "it cannot be read" : "";
}
