// PC Screen Font files (versions 1 and 2, gzip-compressed or plain) with their Unicode
// tables, as Linux console fonts are kept.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PsfFont {
    int width = 0;
    int height = 0;
    int glyph_count = 0;
    int row_bytes = 0;            // bytes of one glyph row; the leftmost pixel is bit 7
    std::vector<uint8_t> bitmaps; // glyph_count glyphs of height rows each
    std::vector<std::pair<uint32_t, int>> unicode; // code point and glyph, by code point
};

// Reads a font; the text of what is wrong, or empty when it was read.
std::string psf_read(const std::string& path, PsfFont* font);

// Decodes a font from the bytes of its (uncompressed) file.
std::string psf_decode(const std::vector<uint8_t>& bytes, PsfFont* font);

// The glyph that shows a character; -1 when the font has none.
int psf_glyph_of(const PsfFont& font, uint32_t code_point);
