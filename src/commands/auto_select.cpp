#include "commands/auto_select.h"

#include "catalogue/wad_analyser.h"
#include "run/mouse.h"
#include "run/program_state.h"
#include "run/wad_records.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"

#include <cstdint>

namespace {

constexpr int16_t AUTO_SELECT_NO_MAP = 1;

// The selected WADs are read again from their files, so a WAD changed on disk since the
// catalogue was written counts with the maps it holds now. The result is a record that
// holds only their maps.
WadRecord maps_of_selected_wads() {
    WadRecord maps{};
    for (int16_t i = 0; i < program_state.wads.count; ++i) {
        const WadRecord* wad = program_state.wads.items[i];
        if (wad->selected == 0) {
            continue;
        }
        analyse_wad(i, true);
        add_maps_of(&maps, wad);
    }
    return maps;
}

// Maps past 99 cannot be started from the level field; WADs that hold only those count
// as holding no map, as their catalogue line lists none.
int16_t lowest_map(const WadRecord& maps) {
    for (int number = 1; number <= WARP_LEVEL_LAST; ++number) {
        if (has_map(&maps, number)) {
            return static_cast<int16_t>(number);
        }
    }
    return AUTO_SELECT_NO_MAP;
}

} // namespace

void auto_select(bool from_key) {
    mouse_hide();
    if (!from_key) {
        unhighlight_field(FIELD_AUTO_SELECT);
        draw_auto_select_button(true);
        program_state.current_field = FIELD_AUTO_SELECT;
    }
    mouse_show();
    if (!from_key && !mouse_fresh_press(program_state.mouse)) {
        return;
    }
    program_state.launch.warp_level = lowest_map(maps_of_selected_wads());
    mouse_hide();
    draw_level_field();
    draw_level_arrows(HOVER_NONE);
    mouse_show();
}
