/*
 * Runs the WAD list: moves its cursor by key or pointer, toggles the selection of a WAD and turns
 * the pages. Positions count from 1 down the first page column and on into the next, and
 * wad_at_position combines them with current_page into a list index. WADs fill a page without
 * gaps, which the cursor moves rely on. wad_cursor keeps its position while current_field puts the
 * highlight elsewhere, so the keys can carry on from there.
 */
#include "screen/wad_list_page.h"

#include "platform/platform.h"
#include "run/mouse.h"
#include "run/program_state.h"
#include "screen/page_drawing.h"
#include "screen/text_grid.h"

namespace {

constexpr int16_t PAGE_COLUMNS = 3;
// Positions start at 1, so 0 is free to mean none, and wad_at_position returns null for it.
constexpr int16_t NO_POSITION = 0;

// Grid columns of the short names that answer the pointer, one range a page column.
constexpr int16_t NAME_COLUMNS[PAGE_COLUMNS][2] = {{1, 8}, {28, 35}, {55, 62}};

// Zero-based: position 1 is in row 0, position PAGE_COLUMN_HEIGHT in the last row, and the
// position after that in row 0 of the next column.
int16_t row_index(int16_t position) {
    return static_cast<int16_t>((position - 1) % PAGE_COLUMN_HEIGHT);
}

int16_t column_index(int16_t position) {
    return static_cast<int16_t>((position - 1) / PAGE_COLUMN_HEIGHT);
}

bool holds_wad(int16_t position) {
    return wad_at_position(position) != nullptr;
}

// The position must hold a WAD, since the pointer is used without a test; both callers check this
// first.
void toggle_wad(int16_t position) {
    WadRecord* wad = wad_at_position(position);
    wad->selected = wad->selected == 0 ? 1 : 0;
}

int16_t position_above(int16_t p) {
    if (row_index(p) > 0) {
        return static_cast<int16_t>(p - 1);
    }
    // From the top row the cursor wraps to the bottom of its column. If that place is empty, the
    // page's last WAD is in this same column, because p itself is filled, and its position equals
    // wads_on_page().
    int16_t bottom = static_cast<int16_t>(p + PAGE_COLUMN_HEIGHT - 1);
    return holds_wad(bottom) ? bottom : wads_on_page();
}

int16_t position_below(int16_t p) {
    int16_t next = static_cast<int16_t>(p + 1);
    if (row_index(p) < PAGE_COLUMN_HEIGHT - 1 && holds_wad(next)) {
        return next;
    }
    // At the bottom row or the last WAD the cursor wraps to the top of its own column, not into
    // the next one.
    return static_cast<int16_t>(PAGE_COLUMN_HEIGHT * column_index(p) + 1);
}

int16_t position_left(int16_t p) {
    if (column_index(p) > 0) {
        return static_cast<int16_t>(p - PAGE_COLUMN_HEIGHT);
    }
    // From the first column the same row is tried in the rightmost column first, then nearer ones,
    // as a page that is not full may lack the outer columns.
    for (int16_t columns = PAGE_COLUMNS - 1; columns > 0; --columns) {
        int16_t candidate = static_cast<int16_t>(p + PAGE_COLUMN_HEIGHT * columns);
        if (holds_wad(candidate)) {
            return candidate;
        }
    }
    return p;
}

int16_t position_right(int16_t p) {
    int16_t candidate = static_cast<int16_t>(p + PAGE_COLUMN_HEIGHT);
    if (column_index(p) < PAGE_COLUMNS - 1 && holds_wad(candidate)) {
        return candidate;
    }
    // Wraps to the same row in the first column, which is filled because the later position p is.
    return static_cast<int16_t>(row_index(p) + 1);
}

// Where a cursor key moves the list cursor from a position that holds a WAD.
int16_t cursor_target(int16_t p, uint8_t scan_code) {
    switch (scan_code) {
    case SCAN_UP:
        return position_above(p);
    case SCAN_DOWN:
        return position_below(p);
    case SCAN_LEFT:
        return position_left(p);
    case SCAN_RIGHT:
        return position_right(p);
    default:
        return p;
    }
}

void list_key(uint8_t scan_code) {
    int16_t p = program_state.wad_cursor;
    bool space = scan_code == SCAN_SPACE;
    bool on_wad = holds_wad(p);
    // A cursor left on a position without a WAD starts again from the top of the page.
    if (!on_wad && (space || !holds_wad(1))) {
        return;
    }
    unhighlight_field(FIELD_WAD_LIST);
    // The space key is no cursor key, so cursor_target returns p and the toggle below hits the WAD
    // under the cursor.
    int16_t target = on_wad ? cursor_target(p, scan_code) : 1;
    if (space) {
        toggle_wad(target);
    } else {
        // Must come before the cursor is drawn: if the move ends where it began, the cursor colour
        // has to be written last.
        draw_short_name_plain(p);
    }
    draw_short_name_cursor(target);
    program_state.current_field = FIELD_WAD_LIST;
    program_state.wad_cursor = target;
}

int16_t position_under_pointer() {
    int16_t row = mouse_grid_row();
    int16_t column = static_cast<int16_t>(program_state.mouse.col + 1);
    if (row < PAGE_FIRST_ROW || row >= PAGE_FIRST_ROW + PAGE_COLUMN_HEIGHT) {
        return NO_POSITION;
    }
    for (int16_t k = 0; k < PAGE_COLUMNS; ++k) {
        if (column >= NAME_COLUMNS[k][0] && column <= NAME_COLUMNS[k][1]) {
            int16_t position =
                static_cast<int16_t>(row - PAGE_FIRST_ROW + 1 + PAGE_COLUMN_HEIGHT * k);
            return holds_wad(position) ? position : NO_POSITION;
        }
    }
    return NO_POSITION;
}

void list_pointer() {
    const MouseState& mouse = program_state.mouse;
    unhighlight_field(FIELD_WAD_LIST);
    int16_t target = position_under_pointer();
    // Pairs the hide with the show at the end, so a resting pointer without a press causes
    // neither.
    bool hidden = false;
    if (program_state.current_field == FIELD_WAD_LIST && mouse.moved) {
        mouse_hide();
        hidden = true;
        // Needs the old wad_cursor, so it runs before the new target is stored.
        draw_short_name_plain(program_state.wad_cursor);
    }
    bool toggled = target != NO_POSITION && mouse_fresh_press(mouse);
    if (toggled) {
        toggle_wad(target);
    }
    if (target == NO_POSITION) {
        // wad_cursor is left as it is, so a later cursor key starts from the last name pointed at.
        program_state.current_field = FIELD_NONE;
    } else {
        // A toggle needs a redraw even when the pointer has not moved, because the cursor colour
        // shows the selection.
        if (mouse.moved || toggled) {
            if (!hidden) {
                mouse_hide();
                hidden = true;
            }
            draw_short_name_cursor(target);
        }
        program_state.current_field = FIELD_WAD_LIST;
        program_state.wad_cursor = target;
    }
    if (hidden) {
        mouse_show();
    }
}

// Turns to the page current_page + step, or not at all past either end.
void page_action(ActionSource source, int16_t step) {
    bool forward = step > 0;
    int16_t arrow = forward ? HOVER_RIGHT_ARROW : HOVER_LEFT_ARROW;
    if (forward ? program_state.current_page >= program_state.last_page
                : program_state.current_page <= 0) {
        return;
    }
    mouse_hide();
    if (source == SOURCE_MOUSE) {
        unhighlight_field(FIELD_PAGE);
    }
    // A pointer without a fresh press skips the turn and only gets its arrow highlighted below.
    if (source == SOURCE_KEYBOARD || mouse_fresh_press(program_state.mouse)) {
        program_state.current_page = static_cast<int16_t>(program_state.current_page + step);
        draw_page_number();
        draw_wad_page();
        // draw_wad_page writes the names in their plain colours, so without a mouse the cursor has
        // to be drawn again.
        if (!program_state.mouse_present) {
            // Only a forward turn can reach a shorter page, as the pages before a filled one are
            // full. A cursor at 3 on a page with 2 WADs moves to 2.
            if (forward && !holds_wad(program_state.wad_cursor)) {
                program_state.wad_cursor = wads_on_page();
            }
            draw_short_name(program_state.wad_cursor, COLOUR_LIGHT_RED);
        }
    }
    if (source == SOURCE_MOUSE) {
        // Drawn after current_page has changed, so an arrow that has just reached the last or
        // first page appears locked.
        draw_page_arrows(arrow);
        program_state.current_field = FIELD_PAGE;
    } else {
        draw_page_arrows(program_state.current_field == FIELD_PAGE ? arrow : HOVER_NONE);
    }
    mouse_show();
}

} // namespace

int16_t position_row(int16_t position) {
    return static_cast<int16_t>(PAGE_FIRST_ROW + row_index(position));
}

int16_t position_column(int16_t position) {
    return static_cast<int16_t>(1 + PAGE_COLUMN_STEP * column_index(position));
}

WadRecord* wad_at_position(int16_t position) {
    if (position < 1 || position > WADS_PER_PAGE) {
        return nullptr;
    }
    // Position 1 of page 0 is index 0, and position 1 of page 2 is 2 * WADS_PER_PAGE. The count
    // check covers the empty end of the last page.
    int index = program_state.current_page * WADS_PER_PAGE + position - 1;
    if (index < 0 || index >= program_state.wads.count) {
        return nullptr;
    }
    return program_state.wads.items[index];
}

int16_t wads_on_page() {
    int remaining = program_state.wads.count - program_state.current_page * WADS_PER_PAGE;
    // A page beyond the end of the list counts as empty instead of giving a negative number.
    if (remaining < 0) {
        return 0;
    }
    return static_cast<int16_t>(remaining < WADS_PER_PAGE ? remaining : WADS_PER_PAGE);
}

int16_t plain_name_colour(const WadRecord* wad) {
    return wad->selected != 0 ? COLOUR_GREEN : COLOUR_LIGHT_GREY;
}

int16_t cursor_name_colour(const WadRecord* wad) {
    return wad->selected != 0 ? COLOUR_LIGHT_GREEN : COLOUR_LIGHT_RED;
}

void draw_short_name(int16_t position, int16_t colour) {
    const WadRecord* wad = wad_at_position(position);
    if (wad == nullptr) {
        return;
    }
    put_text(MARKER_NONE, position_row(position), position_column(position), colour, "%s",
             wad->short_name);
}

void draw_short_name_plain(int16_t position) {
    // The WAD is looked up here because its selection decides the colour; an empty position draws
    // nothing.
    if (const WadRecord* wad = wad_at_position(position)) {
        draw_short_name(position, plain_name_colour(wad));
    }
}

void draw_short_name_cursor(int16_t position) {
    if (const WadRecord* wad = wad_at_position(position)) {
        draw_short_name(position, cursor_name_colour(wad));
    }
}

// The scan code matters only from the keyboard; list_pointer works from program_state.mouse.
void wad_list_action(ActionSource source, uint8_t scan_code) {
    if (source == SOURCE_KEYBOARD) {
        list_key(scan_code);
    } else {
        list_pointer();
    }
}

void previous_page_action(ActionSource source) {
    page_action(source, -1);
}
void next_page_action(ActionSource source) {
    page_action(source, +1);
}
