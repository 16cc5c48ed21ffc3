#include "launch/launch_files.h"

#include "catalogue/wad_files.h"
#include "launch/batch_lines.h"
#include "launch/launch_switches.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const LAUNCH_FILE_ERROR = "ERROR - Cannot create file, disk full ?\n";

// Each write is a call to the host; a launch file is a few dozen pieces, so they are
// gathered and written together.
constexpr size_t LAUNCH_WRITE_SIZE = 4096;

// One launch file being written. The marks only steer the response file: a line end is
// due before the next item, and a -WARP item has been written.
struct LaunchWriter {
    DosFile* file;
    bool all_written;
    char last_char;
    bool separator_due;
    bool level_written;
    size_t gathered_length;
    char gathered[LAUNCH_WRITE_SIZE];
};

void write_out(LaunchWriter& writer, const char* text, size_t length) {
    if (length > 0) {
        writer.all_written = dos_write(writer.file, text, length) && writer.all_written;
    }
}

void write_gathered(LaunchWriter& writer) {
    write_out(writer, writer.gathered, writer.gathered_length);
    writer.gathered_length = 0;
}

void put_span(LaunchWriter& writer, const char* text, size_t length) {
    if (length == 0) {
        return;
    }
    if (length > sizeof writer.gathered - writer.gathered_length) {
        write_gathered(writer);
    }
    if (length >= sizeof writer.gathered) {
        write_out(writer, text, length);
    } else {
        std::memcpy(writer.gathered + writer.gathered_length, text, length);
        writer.gathered_length += length;
    }
    writer.last_char = text[length - 1];
}

void put(LaunchWriter& writer, const char* text) {
    put_span(writer, text, std::strlen(text));
}

void put_number(LaunchWriter& writer, int value, int min_digits) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", min_digits, value);
    put(writer, digits);
}

void put_drive(LaunchWriter& writer, int drive) {
    const char text[3] = {drive_letter(drive), ':', '\0'};
    put(writer, text);
}

// Ends a directory with exactly one backslash, so that a root stays a single backslash.
void end_directory(LaunchWriter& writer) {
    if (writer.last_char != '\\') {
        put(writer, "\\");
    }
}

void put_directory(LaunchWriter& writer, const char* directory) {
    if (directory[0] == '\0') {
        return;
    }
    put(writer, directory);
    end_directory(writer);
}

// ---------------------------------------------------------------------------------------
// START.BAT

bool game_dir_configured() {
    return std::strcmp(program_state.doom_dir_path, ".") != 0;
}

// start_dir without its drive letter and colon, e.g. \LAUNCH.
const char* start_dir_path() {
    return program_state.start_dir + 2;
}

const char* launch_program() {
    switch (program_state.launch.play_type) {
    case PLAY_IPX:
        return program_state.ipx_driver;
    case PLAY_SERIAL:
        return program_state.serial_driver;
    default:
        return GAME_PROGRAM;
    }
}

void put_game_line(LaunchWriter& writer) {
    if (!program_state.no_auto_return) {
        put(writer, ECHO_PIPE.data()); // a literal's view: it ends in a NUL
        put(writer, " ");
    }
    put(writer, launch_program());
    put(writer, " @");
    put_directory(writer, program_state.start_dir);
    put(writer, LAUNCH_RESPONSE_NAME);
    put(writer, "\n");
}

void put_change_dir(LaunchWriter& writer, const char* path) {
    put(writer, "CD ");
    put(writer, path);
    put(writer, "\n");
}

void put_select_drive(LaunchWriter& writer, int drive) {
    put_drive(writer, drive);
    put(writer, "\n");
}

void write_batch_lines(LaunchWriter& writer) {
    put(writer, "@ECHO OFF\n");
    if (program_state.doom_dir_drive != 0) {
        put_select_drive(writer, program_state.doom_dir_drive);
    }
    if (game_dir_configured()) {
        put_change_dir(writer, program_state.doom_dir_path);
    }
    put_game_line(writer);
    if (program_state.doom_dir_drive != 0) {
        put_select_drive(writer, program_state.start_drive);
    }
    if (game_dir_configured()) {
        put_change_dir(writer, start_dir_path());
    }
}

// ---------------------------------------------------------------------------------------
// START.OPT: the switches

void begin_separated_item(LaunchWriter& writer) {
    if (writer.separator_due) {
        put(writer, "\n");
    }
    writer.separator_due = true;
}

// A switch word of the response file, with the line end that ends it when an operand
// follows.
void put_switch(LaunchWriter& writer, LaunchSwitchId id, bool operand_follows) {
    put(writer, launch_switch_word(id));
    if (operand_follows) {
        put(writer, "\n");
    }
}

void put_level(LaunchWriter& writer) {
    put_switch(writer, SWITCH_WARP, true);
    put_number(writer, program_state.launch.warp_level, 2);
}

// The switches that only work from a map name the level once, before the first of them.
void put_level_once(LaunchWriter& writer) {
    if (writer.level_written) {
        return;
    }
    put_level(writer);
    put(writer, "\n");
    writer.level_written = true;
}

void put_network_item(LaunchWriter& writer) {
    const LaunchOptions& launch = program_state.launch;
    if (launch.play_type == PLAY_IPX && !program_state.custom_ipx_driver) {
        put_switch(writer, SWITCH_NODES, true);
        put_number(writer, launch.players, 1);
        put(writer, "\n");
        put_switch(writer, SWITCH_SOCKET, true);
        put_number(writer, launch.socket, 1);
    } else if (launch.play_type == PLAY_SERIAL && !program_state.custom_serial_driver) {
        put_switch(writer, SWITCH_COM, false);
        put_number(writer, launch.com_port, 1);
    } else if (launch.play_type == PLAY_ALONE) {
        writer.separator_due = false;
    }
}

void put_skill_item(LaunchWriter& writer) {
    if (program_state.launch.skill == 3) {
        return;
    }
    begin_separated_item(writer);
    put_level_once(writer);
    put_switch(writer, SWITCH_SKILL, true);
    put_number(writer, program_state.launch.skill, 1);
}

// The flags in the table's order, which is the order they are written in. Deathmatch v2.0
// is written as both deathmatch switches.
void put_flag_items(LaunchWriter& writer) {
    for (size_t id = 0; id < LAUNCH_SWITCH_COUNT; ++id) {
        const LaunchSwitch& entry = LAUNCH_SWITCHES[id];
        if (entry.kind != SWITCH_FLAG || !(program_state.launch.*entry.flag)) {
            continue;
        }
        begin_separated_item(writer);
        if (entry.needs_map) {
            put_level_once(writer);
        }
        if (id == SWITCH_ALTDEATH) {
            put_switch(writer, SWITCH_DEATHMATCH, true);
        }
        put(writer, entry.word);
    }
}

// Written whatever the level mark says, so -WARP may stand twice in the file. That is how
// the launch files have always been written, and it does no harm: both name the same map.
void put_warp_item(LaunchWriter& writer) {
    if (program_state.launch.warp_level == 1) {
        return;
    }
    begin_separated_item(writer);
    put_level(writer);
}

void put_extra_switches(LaunchWriter& writer) {
    for (const ExtraSwitch& extra : program_state.extra_switches) {
        if (extra.wanted) {
            begin_separated_item(writer);
            put(writer, extra.text);
        }
    }
}

// ---------------------------------------------------------------------------------------
// START.OPT: the WAD files

bool on_game_drive(const WadRecord& wad) {
    return wad.drive == program_state.doom_dir_drive;
}

// Whether the directory begins with the game directory and one backslash.
bool below_game_dir(const char* directory) {
    size_t length = std::strlen(program_state.doom_dir_path);
    return std::strncmp(directory, program_state.doom_dir_path, length) == 0 &&
           directory[length] == '\\';
}

bool is_relative(const char* directory) {
    return directory[0] != '\\';
}

// The current directory a drive had at start: every drive but the start drive starts at
// its root.
const char* start_path_of_drive(int drive) {
    if (drive == 0 || drive == program_state.start_drive) {
        return start_dir_path();
    }
    return "\\";
}

// A relative directory on the game's drive was found from that drive's start directory,
// which START.BAT has left by the time the game runs; name it from the root instead.
void put_directory_from_root(LaunchWriter& writer, const WadRecord& wad) {
    put(writer, start_path_of_drive(wad.drive));
    const char* component = wad.directory;
    while (*component != '\0') {
        size_t length = std::strcspn(component, "\\");
        bool current_dir = length == 1 && component[0] == '.';
        if (length > 0 && !current_dir) {
            end_directory(writer);
            put_span(writer, component, length);
        }
        component += length;
        if (*component == '\\') {
            ++component;
        }
    }
    end_directory(writer);
}

void put_drive_prefix(LaunchWriter& writer, const WadRecord& wad) {
    if (on_game_drive(wad)) {
        return;
    }
    put_drive(writer, wad.drive != 0 ? wad.drive : program_state.start_drive);
}

void put_directory_part(LaunchWriter& writer, const WadRecord& wad) {
    const char* directory = wad.directory;
    if (on_game_drive(wad) && below_game_dir(directory)) {
        put_directory(writer, directory + std::strlen(program_state.doom_dir_path) + 1);
    } else if (on_game_drive(wad) && game_dir_configured() && is_relative(directory)) {
        put_directory_from_root(writer, wad);
    } else if (std::strcmp(directory, ".") != 0) {
        put_directory(writer, directory);
    }
}

// The selected WADs, each by the name its file has now. One whose file has gone is named
// by its last name, as any missing file is, unless that name has passed to another file.
int16_t wads_to_name(const WadRecord* named[WAD_LIST_CAPACITY]) {
    const WadList& wads = program_state.wads;
    int16_t count = 0;
    for (int i = 0; i < wads.count; ++i) {
        WadRecord* wad = wads.items[i];
        if (wad->selected &&
            (follow_wad_file(wad) || name_is_free_or_own(*wad, wad->file_identity))) {
            named[count++] = wad;
        }
    }
    return count;
}

void put_file_item(LaunchWriter& writer) {
    const WadRecord* named[WAD_LIST_CAPACITY];
    int16_t count = wads_to_name(named);
    if (count == 0) {
        return;
    }
    begin_separated_item(writer);
    put_switch(writer, SWITCH_FILE, false);
    for (int16_t i = 0; i < count; ++i) {
        const WadRecord& wad = *named[i];
        put(writer, "\n");
        put_drive_prefix(writer, wad);
        put_directory_part(writer, wad);
        put(writer, wad.file_name);
    }
}

void write_response_items(LaunchWriter& writer) {
    put_network_item(writer);
    put_skill_item(writer);
    put_flag_items(writer);
    put_warp_item(writer);
    put_extra_switches(writer);
    put_file_item(writer);
    put(writer, "\n");
}

// ---------------------------------------------------------------------------------------

void start_launch_file(LaunchWriter& writer, const char* name) {
    writer.file = dos_open(name, DOS_WRITE_TEXT_UNSYNCED);
    writer.all_written = true;
    writer.last_char = '\0';
    writer.separator_due = true;
    writer.level_written = false;
    writer.gathered_length = 0;
}

// The platform keeps the old file whole unless every byte was written and the close
// succeeded, so a failure here never leaves a short launch file behind.
void finish_launch_file(LaunchWriter& writer) {
    write_gathered(writer);
    bool closed = dos_close(writer.file);
    if (!writer.all_written || !closed) {
        fatal_exit(1, "%s", LAUNCH_FILE_ERROR);
    }
}

} // namespace

// Both files are written before either takes its place, and then put in place one after
// the other: the platform holds quit signals from the first write to the last, so the two
// files always stay a pair. START.BAT stays written when START.OPT cannot be created.
void write_launch_files() {
    LaunchWriter batch;
    start_launch_file(batch, LAUNCH_BATCH_NAME);
    if (batch.file == nullptr) {
        fatal_exit(1, "%s", LAUNCH_FILE_ERROR);
    }
    write_batch_lines(batch);
    LaunchWriter response;
    start_launch_file(response, LAUNCH_RESPONSE_NAME);
    if (response.file == nullptr) {
        finish_launch_file(batch);
        fatal_exit(1, "%s", LAUNCH_FILE_ERROR);
    }
    write_response_items(response);
    finish_launch_file(batch);
    finish_launch_file(response);
}
