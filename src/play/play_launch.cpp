#include "play/play_launch.h"

#include "launch/launch_file_text.h"
#include "platform/host_drives.h"
#include "platform/platform.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const char* const PIPE_WORD = "ECHO.|";

std::string upper(std::string text) {
    for (char& c : text) {
        c = ascii_upper(c);
    }
    return text;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string first_word(const std::string& text) {
    std::string line = trimmed(text);
    return line.substr(0, line.find_first_of(" \t"));
}

std::string after_first_word(const std::string& text) {
    std::string line = trimmed(text);
    size_t end = line.find_first_of(" \t");
    return end == std::string::npos ? "" : trimmed(line.substr(end));
}

// DOS text: lines end with carriage return and line feed, a Ctrl-Z ends the file.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::string text(dos_text_of(bytes));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool is_drive_line(const std::string& line) {
    std::string text = trimmed(line);
    return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// The drive of a text that begins with its letter and a colon, 1 = A.
int drive_of_letter(const std::string& text) {
    return ascii_upper(text[0]) - 'A' + 1;
}

bool is_change_dir_line(const std::string& line) {
    return upper(first_word(line)) == "CD";
}

bool is_echo_off_line(const std::string& line) {
    std::string word = upper(trimmed(line));
    return word == "@ECHO OFF" || word == "ECHO OFF";
}

// The word of the game line that names the program: the first, after any pipe.
std::string program_word(const std::string& line) {
    bool piped = false;
    return first_word(game_line_without_pipe(line, piped));
}

// The game line is the first line that neither turns echo off nor changes drive or
// directory, as the launcher writes START.BAT.
bool find_game_line(PlayLaunch& play) {
    for (size_t i = 0; i < play.batch_lines.size(); ++i) {
        const std::string& line = play.batch_lines[i];
        if (trimmed(line).empty() || is_echo_off_line(line) || is_drive_line(line) ||
            is_change_dir_line(line)) {
            continue;
        }
        play.game_line = i;
        return true;
    }
    return false;
}

std::string host_current_dir() {
    HostPath found;
    return host_find_path(".", found) ? found.host : "?";
}

std::string dos_current_dir() {
    char dir[PATH_MAX];
    return dos_get_current_dir(0, dir, sizeof dir) ? dir : "?";
}

std::string drive_root_text(int drive) {
    std::string root;
    return host_drive_root(drive, root) ? root : "not mapped";
}

// Runs the lines before the game line that select a drive or change the directory.
bool enter_game_directory(const PlayLaunch& play, std::string& error) {
    for (size_t i = 0; i < play.game_line; ++i) {
        const std::string& line = play.batch_lines[i];
        if (is_drive_line(line)) {
            int drive = drive_of_letter(trimmed(line));
            dos_set_drive(drive);
            if (dos_get_drive() != drive) {
                error = "START.BAT selects drive " + trimmed(line) +
                        ", which VELMORA_DRIVES does not map";
                return false;
            }
        } else if (is_change_dir_line(line)) {
            std::string dir = after_first_word(line);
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

// What the reader must know of the configuration, as START.BAT shows it: the game's drive
// and directory before the game line, the program on it. A program other than the game
// and the serial driver is taken as the IPX driver.
LaunchReadContext read_context(const PlayLaunch& play, int start_drive, std::string& game_path,
                               std::string& program) {
    LaunchReadContext context = {
        static_cast<int16_t>(start_drive), 0, ".", DEFAULT_IPX_DRIVER, DEFAULT_SERIAL_DRIVER, 0};
    game_path = ".";
    for (size_t i = 0; i < play.game_line; ++i) {
        const std::string& line = play.batch_lines[i];
        if (is_drive_line(line)) {
            context.doom_dir_drive = static_cast<int16_t>(drive_of_letter(trimmed(line)));
        } else if (is_change_dir_line(line)) {
            game_path = upper(after_first_word(line));
        }
    }
    context.doom_dir_path = game_path.c_str();
    program = upper(program_word(play.batch_lines[play.game_line]));
    if (program != GAME_PROGRAM && program != DEFAULT_SERIAL_DRIVER) {
        context.ipx_driver = program.c_str();
    }
    return context;
}

// The drive a path names, else the current one. The reader has refused a drive that is no
// letter.
int drive_of_path(const std::string& dos_path) {
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        return drive_of_letter(dos_path);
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
                static_cast<char>('A' + drive - 1) + ": is " + drive_root_text(drive) +
                ", the game starts in " + play.game_dir + " (" + play.game_dir_host + ")";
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
    std::string text = trimmed(line);
    piped = upper(text.substr(0, std::strlen(PIPE_WORD))) == PIPE_WORD;
    return piped ? trimmed(text.substr(std::strlen(PIPE_WORD))) : line;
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

bool read_play_launch(PlayLaunch& play, std::string& error) {
    if (!host_drives_start(std::getenv("VELMORA_DRIVES"), error)) {
        return false;
    }
    play.start_dir = dos_current_dir();
    std::string bytes;
    if (!read_launch_file(LAUNCH_BATCH_NAME, bytes)) {
        error = std::string("cannot read ") + LAUNCH_BATCH_NAME + " in " + host_current_dir();
        return false;
    }
    play.batch_lines = lines_of(bytes);
    if (!find_game_line(play)) {
        error = std::string(LAUNCH_BATCH_NAME) + " in " + host_current_dir() + " starts no program";
        return false;
    }
    std::string game_path;
    std::string program;
    LaunchReadContext context = read_context(play, dos_get_drive(), game_path, program);
    read_launch_text(bytes, read_launch_file, context, play.launch);
    if (play.launch.program[0] == '\0') {
        error = std::string(LAUNCH_BATCH_NAME) + " in " + host_current_dir() +
                " starts neither DOOM2 nor a network driver";
        return false;
    }
    if (play.launch.stopped) {
        error = std::string("the response file that ") + LAUNCH_BATCH_NAME + " in " +
                host_current_dir() + " names is missing or holds an item the game cannot take";
        return false;
    }
    if (!enter_game_directory(play, error)) {
        return false;
    }
    play.game_dir = dos_current_dir();
    play.game_dir_host = host_current_dir();
    return find_wad_files(play, error);
}
