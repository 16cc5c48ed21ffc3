/*
 * Carries out option changes on the selection page: an action hides the pointer, changes
 * program_state.launch if its source allows, redraws its field and shows the pointer again. A
 * mouse call without a fresh press still redraws, so it just moves the highlight. The old field
 * must be redrawn plain before current_field takes its new value, because unhighlight_field reads
 * there which field to clear. From the keyboard current_field stays as it is, except in
 * start_action. The on/off switches share one table that also says what each of them turns off.
 */
#include "screen/option_fields.h"

#include "run/mouse.h"
#include "run/program_state.h"
#include "screen/page_drawing.h"
#include "screen/wad_list_page.h"

namespace {

constexpr int16_t SKILL_LAST = 5;
constexpr int16_t PLAY_TYPE_LAST = 3;
constexpr int16_t PLAYERS_FIRST = 2;
constexpr int16_t PLAYERS_LAST = 4;
constexpr int16_t COM_PORT_FIRST = 1;
constexpr int16_t COM_PORT_LAST = 4;
// Rows 3 to 5 hold the play types; from this row on a click steps the number of players or the COM
// port instead.
constexpr int16_t PLAYERS_LINE_ROW = 6;

using DrawSwitch = void (*)(bool highlight);

// The five on/off switches and the switches that turning one on clears.
struct SwitchField {
    ScreenField field;
    uint8_t LaunchOptions::*flag;
    DrawSwitch draw;
    // A spare slot holds FIELD_NONE, which matches no row of the table, so the loops over clears
    // get null for it and skip it.
    ScreenField clears[2];
};

// Exclusions are entered on both sides: deathmatch against altdeath, and no_monsters against
// respawn and fast. With one side missing, the order of the clicks would decide whether both could
// be on. Respawn and fast do not name each other, so they can be on together.
constexpr SwitchField SWITCH_FIELDS[] = {
    {FIELD_DEATHMATCH,
     &LaunchOptions::deathmatch,
     draw_deathmatch_field,
     {FIELD_ALTDEATH, FIELD_NONE}},
    {FIELD_ALTDEATH, &LaunchOptions::altdeath, draw_altdeath_field, {FIELD_DEATHMATCH, FIELD_NONE}},
    {FIELD_NO_MONSTERS,
     &LaunchOptions::no_monsters,
     draw_nomonsters_field,
     {FIELD_RESPAWN, FIELD_FAST}},
    {FIELD_RESPAWN, &LaunchOptions::respawn, draw_respawn_field, {FIELD_NO_MONSTERS, FIELD_NONE}},
    {FIELD_FAST, &LaunchOptions::fast, draw_fast_field, {FIELD_NO_MONSTERS, FIELD_NONE}},
};

// Returns null for a field that is no switch; redraw_plain and the loops over clears use this as
// their test.
const SwitchField* switch_field(ScreenField field) {
    for (const SwitchField& candidate : SWITCH_FIELDS) {
        if (candidate.field == field) {
            return &candidate;
        }
    }
    return nullptr;
}

bool is_current(ScreenField field) {
    return program_state.current_field == field;
}

// Whether the option changes: always from the keyboard, from the mouse on a fresh press.
bool takes_effect(ActionSource source) {
    return source == SOURCE_KEYBOARD || mouse_fresh_press(program_state.mouse);
}

// Hide the pointer, and from the mouse move the highlight off any other field.
void begin_action(ActionSource source, ScreenField field) {
    mouse_hide();
    if (source == SOURCE_MOUSE) {
        unhighlight_field(field);
    }
}

void end_action(ActionSource source, ScreenField field) {
    if (source == SOURCE_MOUSE) {
        program_state.current_field = field;
    }
    mouse_show();
}

// The line under the pointer when the field carries or takes the highlight.
int16_t hover_line(ActionSource source, ScreenField field) {
    if (source == SOURCE_MOUSE || is_current(field)) {
        return static_cast<int16_t>(mouse_grid_row() - 2);
    }
    return HOVER_NONE;
}

// With bounds 1 and 5, 4 gives 5 and 5 gives 1. A value above last also returns to first.
int16_t next_in_cycle(int16_t value, int16_t first, int16_t last) {
    return value >= last ? first : static_cast<int16_t>(value + 1);
}

// The number steps only for IPX play without a custom driver; with a custom driver
// draw_playtype_field shows the line as locked.
void step_players() {
    if (program_state.launch.play_type == PLAY_IPX && program_state.custom_ipx_driver == 0) {
        program_state.launch.players =
            next_in_cycle(program_state.launch.players, PLAYERS_FIRST, PLAYERS_LAST);
    }
}

void step_com_port() {
    if (program_state.launch.play_type == PLAY_SERIAL && program_state.custom_serial_driver == 0) {
        program_state.launch.com_port =
            next_in_cycle(program_state.launch.com_port, COM_PORT_FIRST, COM_PORT_LAST);
    }
}

void change_play_type_by_key(char letter) {
    switch (letter) {
    case 'T':
        program_state.launch.play_type =
            next_in_cycle(program_state.launch.play_type, PLAY_ALONE, PLAY_TYPE_LAST);
        break;
    case 'N':
        step_players();
        break;
    case 'C':
        step_com_port();
        break;
    default:
        break;
    }
}

void change_play_type_by_mouse() {
    int16_t row = mouse_grid_row();
    // Rows 3, 4 and 5 give types 1, 2 and 3. The result is not clamped, so the pointer has to be
    // on the field when this is called.
    if (row < PLAYERS_LINE_ROW) {
        program_state.launch.play_type = static_cast<int16_t>(row - 2);
    } else if (program_state.launch.play_type == PLAY_IPX) {
        step_players();
    } else {
        // Also reached when playing alone; the play type test in step_com_port then leaves the
        // port unchanged.
        step_com_port();
    }
}

void toggle_switch(const SwitchField& toggled) {
    uint8_t& flag = program_state.launch.*toggled.flag;
    flag = flag == 0 ? 1 : 0;
    // Turning a switch off leaves the others alone; only turning one on clears its rivals. With
    // respawn and fast on, turning on no_monsters leaves just no_monsters of the three.
    if (flag == 0) {
        return;
    }
    for (ScreenField cleared : toggled.clears) {
        if (const SwitchField* other = switch_field(cleared)) {
            program_state.launch.*other->flag = 0;
        }
    }
}

// The rivals are redrawn too, since toggle_switch may have cleared their markers. From the mouse
// they are drawn plain because the highlight goes to own; from the keyboard one of them may still
// be carrying it.
void redraw_switch(const SwitchField& own, ActionSource source) {
    own.draw(source == SOURCE_MOUSE || is_current(own.field));
    for (ScreenField cleared : own.clears) {
        if (const SwitchField* other = switch_field(cleared)) {
            other->draw(source == SOURCE_KEYBOARD && is_current(other->field));
        }
    }
}

void switch_action(ActionSource source, ScreenField field) {
    // The result is not tested for null, so field must be in SWITCH_FIELDS, as it is for the five
    // callers below.
    const SwitchField& own = *switch_field(field);
    begin_action(source, field);
    if (takes_effect(source)) {
        toggle_switch(own);
    }
    redraw_switch(own, source);
    end_action(source, field);
}

// One step of the level up (step +1, arrow on the right) or down (step -1, on the left).
void level_action(ActionSource source, int16_t step) {
    int16_t limit = step > 0 ? WARP_LEVEL_LAST : WARP_LEVEL_FIRST;
    int16_t arrow = step > 0 ? HOVER_RIGHT_ARROW : HOVER_LEFT_ARROW;
    int16_t& level = program_state.launch.warp_level;
    // At the limit the action ends before anything is hidden or drawn, so the highlight and
    // current_field stay where they were.
    if (step > 0 ? level >= limit : level <= limit) {
        return;
    }
    begin_action(source, FIELD_LEVEL);
    if (takes_effect(source)) {
        level = static_cast<int16_t>(level + step);
        draw_level_field();
    }
    // Drawn after the step, so an arrow whose limit has just been reached appears locked.
    draw_level_arrows(source == SOURCE_MOUSE || is_current(FIELD_LEVEL) ? arrow : HOVER_NONE);
    end_action(source, FIELD_LEVEL);
}

void redraw_plain(ScreenField field) {
    switch (field) {
    case FIELD_WAD_LIST:
        mouse_hide();
        draw_short_name_plain(program_state.wad_cursor);
        mouse_show();
        break;
    case FIELD_SKILL:
        draw_skill_field(HOVER_NONE);
        break;
    case FIELD_PLAY_TYPE:
        draw_playtype_field(HOVER_NONE);
        break;
    case FIELD_LEVEL:
        draw_level_arrows(HOVER_NONE);
        break;
    case FIELD_PAGE:
        draw_page_arrows(HOVER_NONE);
        break;
    case FIELD_READ_PREVIOUS:
        draw_read_previous_button(false);
        break;
    case FIELD_START:
        draw_start_button(false);
        break;
    case FIELD_AUTO_SELECT:
        draw_auto_select_button(false);
        break;
    default:
        // The switches have no case of their own and are found through the table; FIELD_NONE is
        // not in it and draws nothing.
        if (const SwitchField* line = switch_field(field)) {
            line->draw(false);
        }
        break;
    }
}

} // namespace

void unhighlight_field(ScreenField keep) {
    ScreenField current = static_cast<ScreenField>(program_state.current_field);
    if (current == FIELD_NONE || current == keep) {
        return;
    }
    redraw_plain(current);
}

int16_t mouse_grid_row() {
    return static_cast<int16_t>(program_state.mouse.row + 1);
}

void skill_action(ActionSource source) {
    begin_action(source, FIELD_SKILL);
    if (source == SOURCE_KEYBOARD) {
        program_state.launch.skill = next_in_cycle(program_state.launch.skill, 1, SKILL_LAST);
    } else if (mouse_fresh_press(program_state.mouse)) {
        // Row 3 picks skill 1 and row 7 skill 5, the inverse of the row computed in
        // draw_skill_field.
        program_state.launch.skill = static_cast<int16_t>(mouse_grid_row() - 2);
    }
    draw_skill_field(hover_line(source, FIELD_SKILL));
    end_action(source, FIELD_SKILL);
}

void playtype_action(ActionSource source, char letter) {
    begin_action(source, FIELD_PLAY_TYPE);
    if (source == SOURCE_KEYBOARD) {
        change_play_type_by_key(letter);
    } else if (mouse_fresh_press(program_state.mouse)) {
        change_play_type_by_mouse();
    }
    draw_playtype_field(hover_line(source, FIELD_PLAY_TYPE));
    end_action(source, FIELD_PLAY_TYPE);
}

void deathmatch_action(ActionSource source) {
    switch_action(source, FIELD_DEATHMATCH);
}
void altdeath_action(ActionSource source) {
    switch_action(source, FIELD_ALTDEATH);
}
void nomonsters_action(ActionSource source) {
    switch_action(source, FIELD_NO_MONSTERS);
}
void respawn_action(ActionSource source) {
    switch_action(source, FIELD_RESPAWN);
}
void fast_action(ActionSource source) {
    switch_action(source, FIELD_FAST);
}

void level_up_action(ActionSource source) {
    level_action(source, +1);
}
void level_down_action(ActionSource source) {
    level_action(source, -1);
}

bool start_action(ActionSource source) {
    mouse_hide();
    // The keyboard takes the highlight here too, so the old field is redrawn for both sources
    // before current_field is overwritten.
    unhighlight_field(FIELD_START);
    draw_start_button(true);
    program_state.current_field = FIELD_START;
    mouse_show();
    // A pointer merely resting on the button gives true and the loop goes on; a key or a fresh
    // press gives false.
    return !takes_effect(source);
}
