/*
 * Turns key presses and mouse events into page actions through two tables that are searched from
 * the top, where the first matching entry decides. An action answers false to end the loop, and in
 * these tables only the start_action entries can do so, since the others discard their result and
 * yield true. Mouse data passes through program_state.mouse: each pass first acts on the state the
 * previous poll left there and then polls again, so the first pass uses what was stored before the
 * loop began.
 */
#include "driver/main_loop.h"

#include "commands/auto_select.h"
#include "commands/maintenance_commands.h"
#include "commands/read_previous_launch.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/mouse.h"
#include "run/program_state.h"
#include "screen/help_page.h"
#include "screen/option_fields.h"
#include "screen/wad_list_page.h"

namespace {

constexpr char ABORT_MESSAGE[] = "Program aborted - Thank you for using DOOM ][ Velmora2\n";

// Cells count from 0, so these limits describe a page of 30 rows and 80 columns.
constexpr int16_t LAST_CELL_ROW = 29;
constexpr int16_t LAST_CELL_COLUMN = 79;

// Each action returns whether the loop goes on.
using KeyAction = bool (*)(uint16_t key);
using ClickAction = bool (*)();

bool list_cursor_key(uint16_t key) {
    wad_list_action(SOURCE_KEYBOARD, bios_scan_code(key));
    return true;
}

enum KeyCondition : uint8_t {
    KEY_ALWAYS,
    KEY_WITHOUT_MOUSE, // the list cursor keys; with a mouse the pointer works the list
};

struct ScanCodeKey {
    uint8_t scan_code;
    KeyCondition condition;
    KeyAction action;
};

// Tested before the characters, so keys that share a scan code act alike (the keypad
// with Num Lock on). Page Down turns back a page and Page Up forward: that is the page's
// own way round, not a slip.
constexpr ScanCodeKey SCAN_CODE_KEYS[] = {
    {SCAN_PAGE_DOWN, KEY_ALWAYS,
     [](uint16_t) { return previous_page_action(SOURCE_KEYBOARD), true; }},
    {SCAN_PAGE_UP, KEY_ALWAYS, [](uint16_t) { return next_page_action(SOURCE_KEYBOARD), true; }},
    {SCAN_LEFT, KEY_WITHOUT_MOUSE, list_cursor_key},
    {SCAN_RIGHT, KEY_WITHOUT_MOUSE, list_cursor_key},
    {SCAN_UP, KEY_WITHOUT_MOUSE, list_cursor_key},
    {SCAN_DOWN, KEY_WITHOUT_MOUSE, list_cursor_key},
    {SCAN_SPACE, KEY_WITHOUT_MOUSE, list_cursor_key},
    {SCAN_DELETE, KEY_ALWAYS, [](uint16_t) { return command_delete(), true; }},
    {SCAN_F8, KEY_ALWAYS, [](uint16_t) { return command_resort(), true; }},
    {SCAN_F5, KEY_ALWAYS, [](uint16_t) { return command_rescan(), true; }},
    {SCAN_F1, KEY_ALWAYS, [](uint16_t) { return show_help_page(), true; }},
    {SCAN_F7, KEY_ALWAYS, [](uint16_t) { return command_convert_names(), true; }},
};

struct CharacterKey {
    char character;
    KeyAction action;
};

// Letters stand here as capitals only, because dispatch_key raises the character before it
// compares. The Escape entry spells out its bool return type: its body returns nothing, so the
// deduced type would be void and would not convert to KeyAction.
constexpr CharacterKey CHARACTER_KEYS[] = {
    {'\r', [](uint16_t) { return start_action(SOURCE_KEYBOARD); }},
    {'\x1B', [](uint16_t) -> bool { abort_program(); }},
    {',', [](uint16_t) { return level_down_action(SOURCE_KEYBOARD), true; }},
    {'.', [](uint16_t) { return level_up_action(SOURCE_KEYBOARD), true; }},
    {'A', [](uint16_t) { return auto_select(true), true; }},
    {'C', [](uint16_t) { return playtype_action(SOURCE_KEYBOARD, 'C'), true; }},
    {'D', [](uint16_t) { return deathmatch_action(SOURCE_KEYBOARD), true; }},
    {'F', [](uint16_t) { return fast_action(SOURCE_KEYBOARD), true; }},
    {'M', [](uint16_t) { return nomonsters_action(SOURCE_KEYBOARD), true; }},
    {'N', [](uint16_t) { return playtype_action(SOURCE_KEYBOARD, 'N'), true; }},
    {'P', [](uint16_t) { return respawn_action(SOURCE_KEYBOARD), true; }},
    {'R', [](uint16_t) { return read_previous_launch(true), true; }},
    {'S', [](uint16_t) { return skill_action(SOURCE_KEYBOARD), true; }},
    {'T', [](uint16_t) { return playtype_action(SOURCE_KEYBOARD, 'T'), true; }},
    {'V', [](uint16_t) { return altdeath_action(SOURCE_KEYBOARD), true; }},
};

// Mouse cells, counted from 0; the first row that holds the cell wins.
struct ClickRegion {
    // All four bounds are inclusive.
    int16_t first_row;
    int16_t last_row;
    int16_t first_column;
    int16_t last_column;
    ClickAction action;
};

// No two of these rectangles share a cell, so their order does not matter at present; a new one
// that overlaps another must stand before it to win. Rows 0, 1 and 11 belong to no entry.
constexpr ClickRegion CLICK_REGIONS[] = {
    {12, LAST_CELL_ROW, 0, LAST_CELL_COLUMN, [] { return wad_list_action(SOURCE_MOUSE, 0), true; }},
    {2, 6, 27, 50, [] { return skill_action(SOURCE_MOUSE), true; }},
    {2, 5, 54, LAST_CELL_COLUMN, [] { return playtype_action(SOURCE_MOUSE, 0), true; }},
    {7, 7, 54, LAST_CELL_COLUMN, [] { return deathmatch_action(SOURCE_MOUSE), true; }},
    {8, 8, 54, LAST_CELL_COLUMN, [] { return altdeath_action(SOURCE_MOUSE), true; }},
    {8, 8, 27, 50, [] { return nomonsters_action(SOURCE_MOUSE), true; }},
    {9, 9, 27, 50, [] { return respawn_action(SOURCE_MOUSE), true; }},
    {10, 10, 27, 50, [] { return fast_action(SOURCE_MOUSE), true; }},
    {2, 2, 2, 4, [] { return level_down_action(SOURCE_MOUSE), true; }},
    {2, 2, 13, 15, [] { return level_up_action(SOURCE_MOUSE), true; }},
    {10, 10, 77, LAST_CELL_COLUMN, [] { return next_page_action(SOURCE_MOUSE), true; }},
    {10, 10, 59, 61, [] { return previous_page_action(SOURCE_MOUSE), true; }},
    {8, 8, 0, 14, [] { return start_action(SOURCE_MOUSE); }},
    {9, 9, 0, 14, [] { return auto_select(false), true; }},
    {10, 10, 0, 14, [] { return read_previous_launch(false), true; }},
};

bool key_condition_holds(KeyCondition condition) {
    return condition == KEY_ALWAYS || !program_state.mouse_present;
}

bool in_region(const ClickRegion& region, int16_t row, int16_t column) {
    return row >= region.first_row && row <= region.last_row && column >= region.first_column &&
           column <= region.last_column;
}

void leave_all_fields() {
    // With no field active there is nothing to restore, so moving over empty cells does not hide
    // and show the pointer each time.
    if (program_state.current_field == FIELD_NONE) {
        return;
    }
    mouse_hide();
    unhighlight_field(FIELD_NONE);
    mouse_show();
    // Cleared last, so that unhighlight_field still finds the old field in current_field.
    program_state.current_field = FIELD_NONE;
}

// Movement alone is enough, without a button. An action in the click table therefore cannot take
// its call as proof of a click.
bool mouse_needs_dispatch() {
    return program_state.mouse_present && (program_state.mouse.moved || program_state.mouse.left);
}

void poll_mouse_for_abort() {
    mouse_poll();
    if (program_state.mouse.right) {
        mouse_hide();
        abort_program();
    }
}

// Hands one key (scan code high, character low) to its action.
bool dispatch_key(uint16_t key) {
    uint8_t scan_code = bios_scan_code(key);
    for (const ScanCodeKey& rule : SCAN_CODE_KEYS) {
        // An entry whose condition fails is passed over and the key goes on to the character
        // table. With a mouse, Space ends up there, matches nothing and is ignored.
        if (rule.scan_code == scan_code && key_condition_holds(rule.condition)) {
            return rule.action(key);
        }
    }
    char character = ascii_upper(static_cast<char>(key & 0xFF));
    for (const CharacterKey& rule : CHARACTER_KEYS) {
        if (rule.character == character) {
            return rule.action(key);
        }
    }
    return true;
}

// Hands the cell of the last poll to the action of the field there.
bool dispatch_mouse() {
    MouseState& mouse = program_state.mouse;
    bool go_on = true;
    bool matched = false;
    for (const ClickRegion& region : CLICK_REGIONS) {
        // Row 8, column 10 falls in the entry for columns 0 to 14 and calls start_action; row 8,
        // column 20 lies in no entry, so the active field is left.
        if (in_region(region, mouse.row, mouse.col)) {
            go_on = region.action();
            matched = true;
            break;
        }
    }
    if (!matched) {
        leave_all_fields();
    }
    // Updated after the action, which can thus still compare the new cell with the previous one.
    mouse.prev_col = mouse.col;
    mouse.prev_row = mouse.row;
    return go_on;
}

} // namespace

[[noreturn]] void abort_program() {
    // The text goes in as an argument, not as the format, so a percent sign in it would be printed
    // as it is.
    fatal_exit(1, "%s", ABORT_MESSAGE);
}

void run_main_loop() {
    bool running = true;
    while (running) {
        if (bios_key_ready()) {
            running = dispatch_key(bios_read_key());
        }
        if (mouse_needs_dispatch()) {
            // dispatch_mouse stands first so that a pending mouse event is still handled when the
            // key has just ended the loop. The && keeps a true result from setting running again
            // after that.
            running = dispatch_mouse() && running;
        }
        if (program_state.mouse_present) {
            // This poll also runs in the pass that ends the loop, so a right button pressed then
            // still aborts the program instead of letting run_main_loop return.
            poll_mouse_for_abort();
        }
    }
}
