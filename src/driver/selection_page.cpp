#include "driver/selection_page.h"

#include "run/mouse.h"
#include "run/program_state.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"
#include "screen/text_grid.h"
#include "screen/wad_list_page.h"

namespace {

void draw_every_field() {
    draw_skill_field(HOVER_NONE);
    draw_playtype_field(HOVER_NONE);
    draw_level_field();
    draw_deathmatch_field(false);
    draw_altdeath_field(false);
    draw_respawn_field(false);
    draw_nomonsters_field(false);
    draw_fast_field(false);
    draw_wad_page();
    draw_page_arrows(HOVER_NONE);
    draw_level_arrows(HOVER_NONE);
    draw_read_previous_button(false);
    draw_auto_select_button(false);
    draw_start_button(false);
}

// With a mouse the first pass of the loop treats the field under the pointer as entered.
void set_up_pointer() {
    MouseState& mouse = program_state.mouse;
    mouse_show();
    mouse_poll();
    mouse.prev_col = mouse.col;
    mouse.prev_row = mouse.row;
    mouse.moved = true;
    mouse.left_held = false;
    program_state.current_field = FIELD_NONE;
}

// Without a mouse the list cursor starts on the first WAD, light red whatever its selection.
void set_up_list_cursor() {
    program_state.current_field = FIELD_WAD_LIST;
    program_state.wad_cursor = 1;
    draw_short_name(1, COLOUR_LIGHT_RED);
}

} // namespace

void open_selection_page() {
    init_screen();
    program_state.graphics_active = true;
    draw_fixed_texts();
    draw_every_field();
    if (program_state.mouse_present) {
        set_up_pointer();
    } else {
        set_up_list_cursor();
    }
}
