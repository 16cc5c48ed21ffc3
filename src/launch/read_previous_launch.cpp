#include "launch/read_previous_launch.h"

#include "catalogue/wad_files.h"
#include "catalogue/wad_records.h"
#include "driver/mouse.h"
#include "driver/program_state.h"
#include "launch/launch_file_text.h"
#include "launch/launch_reader.h"
#include "platform/platform.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_relative(const char* directory) {
    return directory[0] != '\\';
}

int physical_drive(int drive) {
    return drive == 0 ? program_state.start_drive : drive;
}

// Appends a directory's components to a path from the root; "." names nothing.
bool append_components(char* out, size_t size, const char* directory) {
    size_t length = std::strlen(out);
    for (const char* component = directory; *component != '\0';) {
        size_t component_length = std::strcspn(component, "\\");
        bool names_something =
            component_length > 0 && !(component_length == 1 && component[0] == '.');
        if (names_something) {
            bool separate = length == 0 || out[length - 1] != '\\';
            size_t needed = length + (separate ? 1 : 0) + component_length;
            if (needed + 1 > size) {
                return false;
            }
            if (separate) {
                out[length++] = '\\';
            }
            std::memcpy(out + length, component, component_length);
            length += component_length;
            out[length] = '\0';
        }
        component += component_length;
        if (*component == '\\') {
            ++component;
        }
    }
    return true;
}

// A directory written from its drive's root. A relative one was found from the current
// directory that drive had at start: the start directory on the start drive, the root on
// every other drive.
bool directory_from_root(int drive, const char* directory, char* out, size_t size) {
    if (!is_relative(directory)) {
        return std::snprintf(out, size, "%s", directory) < static_cast<int>(size);
    }
    bool start_drive = physical_drive(drive) == program_state.start_drive;
    const char* base = start_drive ? program_state.start_dir + 2 : "\\";
    if (std::snprintf(out, size, "%s", base) >= static_cast<int>(size)) {
        return false;
    }
    return append_components(out, size, directory);
}

WadRecord* wad_named_exactly(const LaunchFileName& named) {
    const WadList& wads = program_state.wads;
    for (int i = 0; i < wads.count; ++i) {
        WadRecord* wad = wads.items[i];
        if (wad->drive == named.drive && std::strcmp(wad->directory, named.directory) == 0 &&
            std::strcmp(wad->short_name, named.short_name) == 0 && follow_wad_file(wad)) {
            return wad;
        }
    }
    return nullptr;
}

// The launch files name a WAD of a relative directory from the root, or from the start
// drive with its letter, where the game would otherwise look in the wrong place; the WAD is
// the one whose directory names the same place.
WadRecord* wad_in_same_place(const LaunchFileName& named) {
    char wanted[PATH_TEXT_SIZE];
    if (!directory_from_root(named.drive, named.directory, wanted, sizeof wanted)) {
        return nullptr;
    }
    const WadList& wads = program_state.wads;
    for (int i = 0; i < wads.count; ++i) {
        WadRecord* wad = wads.items[i];
        char place[PATH_TEXT_SIZE];
        if (physical_drive(wad->drive) == physical_drive(named.drive) &&
            is_relative(wad->directory) && std::strcmp(wad->short_name, named.short_name) == 0 &&
            directory_from_root(wad->drive, wad->directory, place, sizeof place) &&
            std::strcmp(place, wanted) == 0 && follow_wad_file(wad)) {
            return wad;
        }
    }
    return nullptr;
}

// A path that names no WAD of the list is passed over.
void select_named_wad(const LaunchFileName& named) {
    WadRecord* wad = wad_named_exactly(named);
    if (wad == nullptr) {
        wad = wad_in_same_place(named);
    }
    if (wad != nullptr) {
        wad->selected = 1;
    }
}

// The IPX socket is the one option a reading keeps when the files name none: every other
// option goes back to its start value. That is how the page has always behaved.
LaunchReadContext read_context() {
    return {program_state.start_drive, program_state.doom_dir_drive, program_state.doom_dir_path,
            program_state.ipx_driver,  program_state.serial_driver,  program_state.launch.socket};
}

void redraw_options_and_list() {
    draw_level_field();
    draw_level_arrows(HOVER_NONE);
    draw_skill_field(HOVER_NONE);
    draw_playtype_field(HOVER_NONE);
    draw_deathmatch_field(false);
    draw_altdeath_field(false);
    draw_nomonsters_field(false);
    draw_respawn_field(false);
    draw_fast_field(false);
    draw_wad_page();
}

// Once START.BAT is read the options and the selection are replaced as a whole.
void apply_previous_launch(const PreviousLaunch& launch) {
    program_state.launch = launch.options;
    make_launch_options_consistent(program_state.launch);
    for (int i = 0; i < program_state.wads.count; ++i) {
        program_state.wads.items[i]->selected = 0;
    }
    // A path names what DOS opens by it now; a WAD whose file has gone matches none.
    follow_wad_files(0, program_state.wads.count);
    for (const LaunchFileName& named : launch.files) {
        select_named_wad(named);
    }
    redraw_options_and_list();
}

} // namespace

void read_previous_launch(bool from_key) {
    mouse_hide();
    if (!from_key) {
        unhighlight_field(FIELD_READ_PREVIOUS);
        draw_read_previous_button(true);
        program_state.current_field = FIELD_READ_PREVIOUS;
    }
    std::string batch;
    bool pressed = from_key || mouse_fresh_press(program_state.mouse);
    if (pressed && read_launch_file(LAUNCH_BATCH_NAME, batch)) {
        PreviousLaunch launch;
        read_launch_text(batch, read_launch_file, read_context(), launch);
        apply_previous_launch(launch);
    }
    mouse_show();
}
