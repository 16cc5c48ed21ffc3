// The 8 by 16 glyphs of the 256 code page 437 bytes, as the VGA card draws them: taken from
// a PSF console font through each byte's Unicode character, with the few glyphs the font
// lacks from GNU Unifont.
#pragma once

#include <cstdint>
#include <string>

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;

struct PageFont {
    uint8_t rows[256][GLYPH_HEIGHT]; // index: the byte; the leftmost pixel is bit 7
};

// Builds the glyphs from the two files. The text of what is wrong (naming the file), or
// empty when every byte has its glyph.
std::string load_page_font(const std::string& psf_path, const std::string& fallback_path,
                           PageFont* font);

// The font of the settings, loaded on first use and kept; nullptr, with the message in
// *error, when it cannot be had.
const PageFont* page_font(std::string* error);
