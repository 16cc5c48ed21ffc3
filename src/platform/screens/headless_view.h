// What an in-process test can read of the headless machine: the grid, the page dump and
// the mouse driver's cursor. Rows and columns count from 1, as the page does.
#pragma once

#include <cstdint>
#include <string>

uint8_t headless_cell_byte(int row, int column);
std::string headless_cell_glyph(int row, int column); // UTF-8, as the dump shows it
uint8_t headless_cell_colour(int row, int column);

// The page as VELMORA_SCREEN and snap write it.
std::string headless_page_text();

// True while the graphics mode is on.
bool headless_graphics_active();

// The driver's cursor flag (-1 hidden after reset, 0 shown) and the calls that moved it.
int headless_cursor_flag();
int headless_show_calls();
int headless_hide_calls();
