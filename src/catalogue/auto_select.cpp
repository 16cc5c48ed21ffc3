#include "catalogue/auto_select.h"

#include "catalogue/wad_analyser.h"
#include "catalogue/wad_records.h"
#include "driver/mouse.h"
#include "driver/program_state.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"

#include <cstdint>

namespace {

constexpr int16_t AUTO_SELECT_NO_MAP = 1;
constexpr int AUTO_SELECT_LAST_MAP = 99; // the highest map the level field can show

struct MapUnion {
    uint32_t maps_01_32;
    uint32_t maps_33_64;
    uint32_t maps_65_96;
    uint16_t maps_97_112;
};

// The selected WADs are read again from their files, so a WAD changed on disk since the
// catalogue was written counts with the maps it holds now.
MapUnion maps_of_selected_wads() {
    MapUnion maps = {0, 0, 0, 0};
    for (int16_t i = 0; i < program_state.wads.count; ++i) {
        const WadRecord* wad = program_state.wads.items[i];
        if (wad->selected == 0) {
            continue;
        }
        analyse_wad(i, true);
        maps.maps_01_32 |= wad->maps_01_32;
        maps.maps_33_64 |= wad->maps_33_64;
        maps.maps_65_96 |= wad->maps_65_96;
        maps.maps_97_112 = static_cast<uint16_t>(maps.maps_97_112 | wad->maps_97_112);
    }
    return maps;
}

bool has_map(const MapUnion& maps, int number) {
    if (number <= 32) {
        return (maps.maps_01_32 >> (number - 1) & 1u) != 0;
    }
    if (number <= 64) {
        return (maps.maps_33_64 >> (number - 33) & 1u) != 0;
    }
    if (number <= 96) {
        return (maps.maps_65_96 >> (number - 65) & 1u) != 0;
    }
    return (uint32_t{maps.maps_97_112} >> (number - 97) & 1u) != 0;
}

// Maps past 99 cannot be started from the level field; WADs that hold only those count
// as holding no map, as their catalogue line lists none.
int16_t lowest_map(const MapUnion& maps) {
    for (int number = 1; number <= AUTO_SELECT_LAST_MAP; ++number) {
        if (has_map(maps, number)) {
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
