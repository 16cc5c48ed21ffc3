// The page as pixels, drawn the same way for the window and for the page pictures: 80 by 30
// cells of 8 by 16 pixels on the 640 by 480 page in the standard VGA palette.
#pragma once

#include "platform/pictures/page_font.h"
#include "platform/platform.h"

#include <cstdint>

constexpr int PAGE_WIDTH = VGA_COLUMNS * GLYPH_WIDTH;
constexpr int PAGE_HEIGHT = VGA_ROWS * GLYPH_HEIGHT;

struct VgaColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The DAC values the BIOS loads for mode 12h, from 6 bits to 8.
constexpr VgaColour VGA_PALETTE[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct PageCell {
    uint8_t byte = ' ';
    uint8_t colour = 0;
};

// The cells of a page, row 1 at index 0.
struct TextPage {
    PageCell cells[VGA_ROWS][VGA_COLUMNS];
};

// Paints one cell into a picture of the page whose rows are pitch pixels apart: the glyph's
// pixels in the cell's colour, the rest of the cell black. colours maps the 16 palette
// indices to the picture's pixel values.
template <typename Pixel>
void paint_cell(const PageFont& font, int row, int column, PageCell cell, Pixel* pixels, int pitch,
                const Pixel (&colours)[16]) {
    Pixel ink = colours[cell.colour & 0x0F];
    Pixel paper = colours[0];
    Pixel* line = pixels + (row - 1) * GLYPH_HEIGHT * pitch + (column - 1) * GLYPH_WIDTH;
    for (int y = 0; y < GLYPH_HEIGHT; ++y, line += pitch) {
        uint8_t bits = font.rows[cell.byte][y];
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
            line[x] = (bits & (0x80 >> x)) != 0 ? ink : paper;
        }
    }
}
