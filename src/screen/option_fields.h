// The option fields of the page, the one highlight that follows the mouse pointer and
// the actions that change the options.
#pragma once

#include <cstdint>

// Which part of the page carries the highlight (current_field).
enum ScreenField : uint8_t {
    FIELD_NONE = 0,
    FIELD_WAD_LIST = 1,
    FIELD_SKILL = 3,
    FIELD_PLAY_TYPE = 4,
    FIELD_LEVEL = 5,
    FIELD_DEATHMATCH = 6,
    FIELD_PAGE = 7,
    FIELD_READ_PREVIOUS = 8,
    FIELD_START = 9,
    FIELD_AUTO_SELECT = 10,
    FIELD_ALTDEATH = 11,
    FIELD_RESPAWN = 12,
    FIELD_NO_MONSTERS = 13,
    FIELD_FAST = 14,
};

// From the keyboard an action always acts; from the mouse it highlights its field and acts
// only on a fresh press of the left button.
enum ActionSource : uint8_t {
    SOURCE_KEYBOARD,
    SOURCE_MOUSE,
};

// Redraws current_field without highlight unless it is keep; current_field stays.
void unhighlight_field(ScreenField keep);

// The grid row under the mouse pointer (its cell row plus 1).
int16_t mouse_grid_row();

void skill_action(ActionSource source);
// letter: 'T', 'N' or 'C' from the keyboard, 0 from the mouse.
void playtype_action(ActionSource source, char letter);
void deathmatch_action(ActionSource source);
void altdeath_action(ActionSource source);
void nomonsters_action(ActionSource source);
void respawn_action(ActionSource source);
void fast_action(ActionSource source);
void level_up_action(ActionSource source);
void level_down_action(ActionSource source);
// False when the loop is to end and the launch to follow.
bool start_action(ActionSource source);
