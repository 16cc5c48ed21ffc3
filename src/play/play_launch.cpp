#include "play/play_launch.h"

#include "config/config_file.h"
#include "platform/dos/host_drives.h"
#include "platform/platform.h"
#include "play/play_home.h"
#include "run/program_state.h"
#include "run/wad_records.h"
#include "run/whole_file.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string upper(std::string text) {
    for (char& c : text) {
        c = ascii_upper(c);
    }
    return text;
}

std::string host_current_dir() {
    HostPath found;
    return host_find_path(".", found) ? found.host : "?";
}

std::string dos_current_dir() {
    char dir[PATH_MAX];
    return dos_get_current_dir(0, dir, sizeof dir) ? dir : "?";
}

// Text of the player's files for a message: control characters as "?", so that none
// reaches the terminal.
std::string without_controls(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
            c = '?';
        }
    }
    return text;
}

// A line of START.BAT for a message: at most a screen line.
std::string printable(const std::string& line) {
    constexpr size_t SHOWN = 60;
    std::string text = without_controls(line.substr(0, SHOWN));
    return line.size() > SHOWN ? text + "..." : text;
}

std::string line_number_text(size_t index) {
    return std::string(LAUNCH_BATCH_NAME) + " line " + std::to_string(index + 1);
}

// The game line is the one line of its form; around it only the lines the launcher writes,
// and remarks.
bool find_game_line(PlayLaunch& play, std::string& error) {
    bool found = false;
    for (size_t i = 0; i < play.batch_lines.size(); ++i) {
        BatchLineKind kind = parse_batch_line(play.batch_lines[i]).kind;
        if (kind == BATCH_OTHER || (kind == BATCH_GAME && found)) {
            error = line_number_text(i) + ", \"" + printable(play.batch_lines[i]) + "\", is " +
                    (kind == BATCH_GAME ? "a second game line" : "none the launcher writes") +
                    "; velmora-play runs only @ECHO OFF, a drive, CD, REM and one game line "
                    "(PROGRAM @RESPONSE-FILE)";
            return false;
        }
        if (kind == BATCH_GAME) {
            play.game_line = i;
            found = true;
        }
    }
    if (!found) {
        error = std::string(LAUNCH_BATCH_NAME) + " in " + host_current_dir() + " starts no program";
    }
    return found;
}

// The response file the game line names, fetched once and checked before it is read: the
// reader would cut a word at a NUL byte, or stop at one too long for it, without saying so.
std::string response_text;

bool fetch_response(const char*, std::string& text) {
    text = response_text;
    return true;
}

bool check_response_text(const std::string& name, std::string& error) {
    std::string_view text = text_before_end_of_text(response_text);
    size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        error = name + " holds a NUL byte (at byte " + std::to_string(nul + 1) + ")";
        return false;
    }
    for (const std::string& word : batch_words_of(response_text).words) {
        if (word.size() >= LAUNCH_WORD_SIZE) {
            error = name + " holds a word of " + std::to_string(word.size()) +
                    " characters; a word holds at most " + std::to_string(LAUNCH_WORD_SIZE - 1);
            return false;
        }
        if (word[0] == '@') {
            error = name + " names a further response file, " + word + "; the launch files are " +
                    LAUNCH_BATCH_NAME + " and one response file";
            return false;
        }
    }
    return true;
}

std::string drive_root_text(int drive) {
    std::string root;
    return host_drive_root(drive, root) ? root : "not mapped";
}

// Runs the lines before the game line that select a drive or change the directory.
bool enter_game_directory(const PlayLaunch& play, std::string& error) {
    for (size_t i = 0; i < play.game_line; ++i) {
        BatchLine line = parse_batch_line(play.batch_lines[i]);
        if (line.kind == BATCH_DRIVE) {
            dos_set_drive(line.drive);
            if (dos_get_drive() != line.drive) {
                error = std::string("START.BAT selects drive ") + drive_letter(line.drive) +
                        ":, which VELMORA_DRIVES does not map";
                return false;
            }
        } else if (line.kind == BATCH_CHANGE_DIR) {
            const std::string& dir = line.directory;
            if (!dos_change_dir(dir.c_str())) {
                error = "START.BAT changes to " + dir + ", which is no directory on drive " +
                        dos_current_dir().substr(0, 2) + " (" + drive_root_text(dos_get_drive()) +
                        ")";
                return false;
            }
        }
    }
    return true;
}

// The configuration the launcher read, in the start directory. Only the drivers it names
// are wanted here; its lists are released again.
bool read_play_configuration(const std::vector<std::string>& launcher_args, std::string& error) {
    reset_program_state();
    program_state.start_drive = static_cast<int16_t>(dos_get_drive());
    LauncherConfig config = launcher_config(launcher_args);
    std::snprintf(program_state.config_name, sizeof program_state.config_name, "%s",
                  config.name.c_str());
    program_state.config_named = config.named;
    ConfigFault fault;
    bool read = read_configuration(program_state, fault);
    release_list(program_state.wad_dirs);
    release_list(program_state.auto_includes);
    if (!read) {
        std::string message = fault.message;
        std::erase(message, '\n');
        error = "the configuration " + without_controls(program_state.config_name) + " in " +
                host_current_dir() + ": " + without_controls(message);
    }
    return read;
}

// What the reader must know: the game's drive and directory as START.BAT shows them before
// the game line, and the configured drivers. A program the configuration names as neither
// the game nor a driver is taken as the IPX driver, as a START.BAT written under another
// configuration may start one.
LaunchReadContext read_context(const PlayLaunch& play, int start_drive, std::string& game_path,
                               std::string& program) {
    LaunchReadContext context = {
        static_cast<int16_t>(start_drive), 0, ".", program_state.ipx_driver,
        program_state.serial_driver,       0};
    game_path = ".";
    for (size_t i = 0; i < play.game_line; ++i) {
        BatchLine line = parse_batch_line(play.batch_lines[i]);
        if (line.kind == BATCH_DRIVE) {
            context.doom_dir_drive = static_cast<int16_t>(line.drive);
        } else if (line.kind == BATCH_CHANGE_DIR) {
            game_path = upper(line.directory);
        }
    }
    context.doom_dir_path = game_path.c_str();
    program = upper(parse_batch_line(play.batch_lines[play.game_line]).program);
    if (play_type_of_program(context, program.c_str()) == 0) {
        context.ipx_driver = program.c_str();
    }
    return context;
}

// The drive a path names, else the current one. The reader has refused a drive that is no
// letter.
int drive_of_path(const std::string& dos_path) {
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        return drive_number(dos_path[0]);
    }
    return dos_get_drive();
}

bool find_wad_files(PlayLaunch& play, std::string& error) {
    for (const LaunchFileName& named : play.launch.files) {
        std::string host_file;
        if (find_host_file(named.written, host_file)) {
            play.wad_files.push_back(host_file);
            continue;
        }
        int drive = drive_of_path(named.written);
        error = std::string("-FILE ") + named.written + " in START.OPT names no file: drive " +
                drive_letter(drive) + ": is " + drive_root_text(drive) + ", the game starts in " +
                play.game_dir + " (" + play.game_dir_host + ")";
        return false;
    }
    return true;
}

bool has_extension(const std::string& program) {
    size_t name = program.find_last_of("\\:");
    return program.find('.', name == std::string::npos ? 0 : name) != std::string::npos;
}

std::vector<std::string> program_files(const PlayLaunch& play) {
    std::string program = play.launch.program;
    if (has_extension(program)) {
        return {program};
    }
    return {program + ".COM", program + ".EXE", program + ".BAT"};
}

} // namespace

std::string game_line_without_pipe(const std::string& line, bool& piped) {
    return std::string(without_echo_pipe(line, piped));
}

bool runs_nothing(const std::string& line) {
    BatchLineKind kind = parse_batch_line(line).kind;
    return kind == BATCH_EMPTY || kind == BATCH_REMARK;
}

bool find_host_file(const std::string& dos_path, std::string& host_file) {
    HostPath found;
    if (!host_find_path(dos_path.c_str(), found) || found.is_directory) {
        return false;
    }
    host_file = found.host;
    return true;
}

bool find_game_program(const PlayLaunch& play, std::string& host_file) {
    for (const std::string& name : program_files(play)) {
        if (find_host_file(name, host_file)) {
            return true;
        }
    }
    return false;
}

std::string game_program_candidates(const PlayLaunch& play) {
    std::vector<std::string> names = program_files(play);
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}

bool read_play_launch(const std::vector<std::string>& launcher_args, PlayLaunch& play,
                      std::string& error) {
    if (!host_drives_start(std::getenv("VELMORA_DRIVES"), error)) {
        return false;
    }
    play.start_dir = dos_current_dir();
    if (!read_play_configuration(launcher_args, error)) {
        return false;
    }
    std::string bytes;
    if (!read_launch_file(LAUNCH_BATCH_NAME, bytes)) {
        error = std::string("cannot read ") + LAUNCH_BATCH_NAME + " in " + host_current_dir();
        return false;
    }
    play.batch_lines = batch_lines_of(bytes);
    if (!find_game_line(play, error)) {
        return false;
    }
    BatchLine game = parse_batch_line(play.batch_lines[play.game_line]);
    // The reader is given the program and its response file alone, as the line names them.
    std::string game_line = game.program + " @" + game.response;
    play.response_file = game.response;
    if (!read_launch_file(play.response_file.c_str(), response_text)) {
        error = "the response file " + play.response_file + " that " + LAUNCH_BATCH_NAME + " in " +
                host_current_dir() + " names cannot be read";
        return false;
    }
    if (!check_response_text(play.response_file, error)) {
        return false;
    }
    std::string game_path;
    std::string program;
    LaunchReadContext context = read_context(play, dos_get_drive(), game_path, program);
    // The game line alone names the program: a game directory named DOOM2 is no program.
    read_launch_text(game_line + "\r\n", fetch_response, context, play.launch);
    if (play.launch.stopped) {
        error = "the response file " + play.response_file + " that " + LAUNCH_BATCH_NAME + " in " +
                host_current_dir() + " names holds an item the game cannot take";
        return false;
    }
    if (!enter_game_directory(play, error)) {
        return false;
    }
    play.game_dir = dos_current_dir();
    play.game_dir_host = host_current_dir();
    return find_wad_files(play, error);
}
