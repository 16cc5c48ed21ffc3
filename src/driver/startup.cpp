/*
 * Takes the program from its command line to its exit code. run_program fills program_state step
 * by step, and later steps read what earlier ones left there: the start directory, the options,
 * the configuration, then the WAD list. That list comes from a directory search, the catalogue
 * file or both, and is sorted and given its automatic selections before the page opens. Once the
 * main loop returns, end_normally restores the screen and writes the launch files.
 */
#include "driver/startup.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/sorting.h"
#include "config/config_file.h"
#include "driver/main_loop.h"
#include "driver/selection_page.h"
#include "driver/wad_scan.h"
#include "launch/launch_files.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/mouse.h"
#include "run/program_state.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int MAX_ARGUMENTS = 2;

bool is_rescan_switch(const char* argument) {
    return (argument[0] == '/' || argument[0] == '-') &&
           (argument[1] == 'R' || argument[1] == 'r') && argument[2] == '\0';
}

void capture_start_directory() {
    if (!dos_get_current_dir(0, program_state.start_dir, sizeof program_state.start_dir)) {
        program_state.start_dir[0] = '\0';
    }
    // The letter becomes a drive number counted from A = 1: for C:\GAMES, 'C' is 67, and 67 - 64
    // gives 3.
    program_state.start_drive = static_cast<int16_t>(ascii_upper(program_state.start_dir[0]) - 64);
}

void return_to_start_directory() {
    dos_set_drive(program_state.start_drive);
    dos_change_dir(program_state.start_dir);
}

// A missing catalogue file means every WAD must be analysed and the file written anew.
void decide_rescan() {
    DosFile* catalogue = dos_open(program_state.catalogue_name, DOS_READ_TEXT);
    if (catalogue == nullptr) {
        program_state.rescan = true;
    } else {
        dos_close(catalogue);
    }
    program_state.wads.count = 0;
    // A rescan overrides no_search, because build_wad_list must search the directories to have
    // WADs to write into the catalogue.
    if (program_state.rescan) {
        program_state.no_search = 0;
    }
}

void build_wad_list() {
    return_to_start_directory();
    if (program_state.no_search == 0) {
        scan_wad_directories();
    }
    // The search changes drive and directory, and a relative catalogue name has to resolve from
    // the start directory.
    return_to_start_directory();
    if (program_state.rescan) {
        con_write_stdout("Writing WADINFOFILE ... ");
        write_catalogue(program_state.catalogue_name);
        take_written_descriptions(program_state.catalogue_name);
    } else {
        read_catalogue(program_state.catalogue_name);
    }
    program_state.wad_names_fresh = true;
}

// The match is exact, case included, and drive 0 equals only drive 0, not the start drive's own
// number.
bool same_location(const WadRecord* entry, const WadRecord* record) {
    return record->drive == entry->drive && std::strcmp(record->directory, entry->directory) == 0 &&
           std::strcmp(record->file_name, entry->file_name) == 0;
}

[[noreturn]] void end_normally() {
    mouse_hide();
    vga_set_text_mode();
    program_state.graphics_active = false;
    // Comes before release_all because it still reads the WAD records, and after the return to
    // text mode because it may end in fatal_exit with a message.
    write_launch_files();
    release_all();
    platform_exit(0);
}

} // namespace

void read_command_line(int argc, char** argv) {
    bool usage_error = argc - 1 > MAX_ARGUMENTS;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (is_rescan_switch(argument)) {
            program_state.rescan = true;
        } else if (argument[0] == '+') {
            // A name too long for config_name is cut to fit; a lone + gives an empty name yet
            // still sets config_named.
            std::snprintf(program_state.config_name, sizeof program_state.config_name, "%s",
                          argument + 1);
            program_state.config_named = true;
        } else {
            usage_error = true;
        }
    }
    if (usage_error) {
        fatal_exit(1, "Usage: VELMORA [%s] [%cconfig]\n", "/R", '+');
    }
}

void mark_auto_includes() {
    const AutoIncludeList& entries = program_state.auto_includes;
    const WadList& wads = program_state.wads;
    for (int e = 0; e < entries.count; ++e) {
        for (int w = 0; w < wads.count; ++w) {
            if (same_location(entries.items[e], wads.items[w])) {
                wads.items[w]->selected = 1;
                break;
            }
        }
    }
}

void read_config_file() {
    ConfigFault fault;
    if (!read_configuration(program_state, fault)) {
        fatal_exit(1, "%s", fault.message.c_str());
    }
}

void run_program(int argc, char** argv) {
    reset_program_state();
    platform_on_start_up_quit(abort_program);
    capture_start_directory();
    program_state.mouse_present = (mouse_reset() & 0xFF) != 0;
    read_command_line(argc, argv);
    read_config_file();
    decide_rescan();
    build_wad_list();
    sort_wad_list();
    mark_auto_includes();
    program_state.current_page = 0;
    // Pages count from 0, and subtracting 1 keeps an exactly full last page from adding an empty
    // one after it.
    program_state.last_page = static_cast<int16_t>((program_state.wads.count - 1) / WADS_PER_PAGE);
    open_selection_page();
    run_main_loop();
    end_normally();
}
