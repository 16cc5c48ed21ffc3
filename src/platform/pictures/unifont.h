// GNU Unifont's glyphs in its .hex form: one "XXXX:HEXDIGITS" line a character, 32 digits
// for a glyph 8 pixels wide and 16 high.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct UnifontRequest {
    uint32_t code_point;
    uint8_t* rows; // 16 rows, the leftmost pixel in bit 7; filled when found
    bool found;
};

// Looks up each requested character in one pass over the file. The text of what is wrong,
// or empty when the file was read (some requests may still be unfound).
std::string unifont_find(const std::string& path, UnifontRequest* requests, size_t count);
