// The one state of the whole run.
#pragma once

#include "catalogue/wad_records.h"
#include "config/extra_switches.h"
#include "driver/mouse.h"
#include "launch/launch_options.h"

#include <cstdint>

constexpr int PATH_TEXT_SIZE = 256; // 255 characters and the terminator

// The names the program uses unless the command line or the configuration names others;
// the game's are in launch/launch_options.h.
constexpr char DEFAULT_CONFIG_NAME[] = "VELMORA2.CFG";
constexpr char DEFAULT_CATALOGUE_NAME[] = "WADS.DSC";

struct ProgramState {
    // start-up
    int16_t start_drive;            // 1 = A
    char start_dir[PATH_TEXT_SIZE]; // "C:\GAMES"
    char config_name[PATH_TEXT_SIZE];
    bool config_named;
    bool rescan;
    bool graphics_active;
    bool mouse_present;

    // configuration
    int16_t doom_dir_drive; // 0 = the start drive
    char doom_dir_path[PATH_TEXT_SIZE];
    char catalogue_name[PATH_TEXT_SIZE];
    char ipx_driver[PATH_TEXT_SIZE];
    char serial_driver[PATH_TEXT_SIZE];
    uint8_t no_search;
    uint8_t no_full_name;
    uint8_t no_auto_return;
    uint8_t custom_ipx_driver;
    uint8_t custom_serial_driver;
    ExtraSwitch extra_switches[EXTRA_SWITCH_COUNT];

    // sorting
    uint8_t sort_enabled;
    uint8_t sort_by_name;

    // the page
    uint8_t current_field;
    int16_t current_page;
    int16_t last_page;
    int16_t wad_cursor; // position 1 to 54 on the page, 0 for none
    MouseState mouse;

    WadList wads;
    WadDirList wad_dirs;
    AutoIncludeList auto_includes;
    // Every name of the WadList was looked up just now, by the start-up: the page drawn
    // next shows them without looking again.
    bool wad_names_fresh;

    LaunchOptions launch;
};

extern ProgramState program_state;

// Puts every member to the value the program starts with. The lists must be empty
// (released) before.
void reset_program_state();
