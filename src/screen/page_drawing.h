// The drawing operations of the selection page. Each redraws its own cells completely
// from ProgramState and nothing else; none of them hides the mouse pointer.
#pragma once

#include <cstdint>

// hover_line: 0 none, else the line under the pointer (skill 1 to 5; play type 1 to 3,
// 4 the players or COM-port line). hover_arrow: 0 none, 1 the left arrow, 2 the right one.
constexpr int16_t HOVER_NONE = 0;
constexpr int16_t HOVER_LEFT_ARROW = 1;
constexpr int16_t HOVER_RIGHT_ARROW = 2;
constexpr int16_t HOVER_PLAYERS_LINE = 4;

void draw_skill_field(int16_t hover_line);
void draw_playtype_field(int16_t hover_line);
void draw_deathmatch_field(bool highlight);
void draw_altdeath_field(bool highlight);
void draw_nomonsters_field(bool highlight);
void draw_respawn_field(bool highlight);
void draw_fast_field(bool highlight);
void draw_start_button(bool highlight);
void draw_auto_select_button(bool highlight);
void draw_read_previous_button(bool highlight);
void draw_level_arrows(int16_t hover_arrow);
void draw_level_field();
void draw_page_arrows(int16_t hover_arrow);
void draw_wad_page();

// The number of current_page in the page counter on row 11.
void draw_page_number();

// The title, "F1 = HELP" and the page counter: the texts no action redraws.
void draw_fixed_texts();
