// The WAD list: 54 positions a page, three columns of 18, the list cursor and the pages.
#pragma once

#include "run/wad_records.h"
#include "screen/option_fields.h"

#include <cstdint>

constexpr int16_t PAGE_FIRST_ROW = 13;
constexpr int16_t PAGE_COLUMN_HEIGHT = 18;
constexpr int16_t PAGE_COLUMN_STEP = 27;

// Grid row and column of a position 1 to 54.
int16_t position_row(int16_t position);
int16_t position_column(int16_t position);

// The WAD at a position of the current page, or nullptr when the position holds none.
WadRecord* wad_at_position(int16_t position);

// How many positions of the current page hold a WAD.
int16_t wads_on_page();

// Colours of a short name: plain, and under the list cursor or the mouse highlight.
int16_t plain_name_colour(const WadRecord* wad);
int16_t cursor_name_colour(const WadRecord* wad);

// Write the short name at a position; a position without a WAD is left as it is.
void draw_short_name(int16_t position, int16_t colour);
void draw_short_name_plain(int16_t position);
void draw_short_name_cursor(int16_t position);

// The cursor keys and Space without a mouse (scan_code), or the pointer on rows 13 to 30.
void wad_list_action(ActionSource source, uint8_t scan_code);

// Page Down and the left page arrow go back a page; Page Up and the right arrow forward.
void previous_page_action(ActionSource source);
void next_page_action(ActionSource source);
