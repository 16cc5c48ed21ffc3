// The page as a grid of 80 by 30 character cells in the 16 VGA colours.
#pragma once

#include <cstdint>

// Palette indices and what the page uses them for.
constexpr int16_t COLOUR_BLACK = 0; // blanks that erase
constexpr int16_t COLOUR_GREEN = 2;
constexpr int16_t COLOUR_CYAN = 3;
constexpr int16_t COLOUR_RED = 4;
constexpr int16_t COLOUR_LIGHT_GREY = 7;
constexpr int16_t COLOUR_DARK_GREY = 8;
constexpr int16_t COLOUR_LIGHT_GREEN = 10;
constexpr int16_t COLOUR_LIGHT_RED = 12;
constexpr int16_t COLOUR_LIGHT_MAGENTA = 13;
constexpr int16_t COLOUR_WHITE = 15;

constexpr int16_t COLOUR_HIGHLIGHT = COLOUR_LIGHT_RED;  // under the mouse pointer
constexpr int16_t COLOUR_OPTION = COLOUR_LIGHT_MAGENTA; // option lines and buttons
constexpr int16_t COLOUR_LOCKED = COLOUR_DARK_GREY;     // arrow at its limit, locked line
constexpr int16_t COLOUR_ARROW = COLOUR_WHITE;          // an arrow that can be used
constexpr int16_t COLOUR_FRAME = COLOUR_LIGHT_RED;      // dialog frames and questions

// The option marker written in front of a text.
constexpr int16_t MARKER_NONE = -1;  // no marker
constexpr int16_t MARKER_EMPTY = 0;  // "( ) "
constexpr int16_t MARKER_CHOSEN = 1; // "(", the bullet, ") "; any positive mode

constexpr int16_t ROW_CONTINUE = 0; // carry on where the previous text ended

constexpr int PUT_TEXT_SIZE = 80; // 79 characters and the terminator

// Switches to the 640 by 480, 16-colour page and clears it; without a VGA the program
// ends through fatal_exit.
void init_screen();

// Formats a text (cut at 79 characters) and writes it, with its marker, in one colour
// (its low 8 bits) at a 1-based row and column, or from where the last text ended when
// row is ROW_CONTINUE.
void put_text(int16_t mode, int16_t row, int16_t column, int16_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
