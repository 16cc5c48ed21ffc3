#include "play/host_process.h"
#include "play/runners.h"

#include "platform/host_drives.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

const char* const DOSBOX_PROGRAM = "dosbox";
const char* const PLAYER_CONF = "/.dosbox/dosbox-0.74.conf";
const char* const GENERATED_CONF = "/velmora-play.conf";
const char* const RUN_BATCH = "RUN.BAT";
constexpr int DRIVE_COUNT = 26;
constexpr int DOSBOX_OWN_DRIVE = 26; // Z: holds DOSBox's own programs
const char* const IPX_DEFAULT_PORT = "213";
const char* const SERIAL_DEFAULT_PORT = "23";

char letter_of(int drive) {
    return static_cast<char>('A' + drive - 1);
}

// DOSBox reads its configuration line by line and takes MOUNT's host path in quotes: the
// only host paths it is given are names of the temporary directory, which must hold
// nothing that ends a line or the quotes.
bool is_safe_conf_text(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= ' ' && byte != 0x7F && c != '"';
    });
}

// Every drive is mounted through a link of the temporary directory to its host directory,
// so that no host directory's name reaches DOSBox's configuration.
bool mount_lines(const std::string& temp_dir, std::string& lines, int& spare_drive,
                 std::string& error) {
    spare_drive = 0;
    for (int drive = 1; drive <= DRIVE_COUNT; ++drive) {
        std::string root;
        if (!host_drive_root(drive, root)) {
            if (drive > 2 && drive < DOSBOX_OWN_DRIVE) {
                spare_drive = drive;
            }
            continue;
        }
        if (drive == DOSBOX_OWN_DRIVE) {
            error = "DOSBox keeps drive Z: for itself; VELMORA_DRIVES maps it";
            return false;
        }
        std::string link = temp_dir + "/drive-" + letter_of(drive);
        if (symlink(root.c_str(), link.c_str()) != 0) {
            error = "cannot link drive " + std::string(1, letter_of(drive)) + ": in " + temp_dir;
            return false;
        }
        // A drive the player's own configuration mounted gives way to the launcher's.
        lines += std::string("MOUNT -U ") + letter_of(drive) + "\n";
        lines += std::string("MOUNT ") + letter_of(drive) + " \"" + link + "\"\n";
    }
    if (spare_drive == 0) {
        error = "DOSBox needs a drive letter that VELMORA_DRIVES leaves free";
        return false;
    }
    return true;
}

std::string network_port(const PlayOptions& options, const char* default_port) {
    std::string host;
    std::string port;
    split_host_port(options.join, host, port);
    if (options.host) {
        port = options.host_port;
    }
    return port.empty() ? default_port : port;
}

std::string join_host(const PlayOptions& options) {
    std::string host;
    std::string port;
    split_host_port(options.join, host, port);
    return host;
}

bool network_game(const PlayLaunch& play) {
    return play.launch.options.play_type != PLAY_ALONE;
}

// IPX over UDP: the host starts the server, the others connect to it.
std::string ipx_lines(const PlayOptions& options) {
    std::string port = network_port(options, IPX_DEFAULT_PORT);
    if (options.host) {
        return "IPXNET STARTSERVER " + port + "\n";
    }
    return "IPXNET CONNECT " + join_host(options) + " " + port + "\n";
}

// A null-modem cable over TCP on the COM port the page chose: the host listens.
std::string serial_section(const PlayOptions& options, const PlayLaunch& play) {
    std::string port = network_port(options, SERIAL_DEFAULT_PORT);
    std::string line = "serial" + std::to_string(play.launch.options.com_port) + "=nullmodem";
    if (!options.host) {
        line += " server:" + join_host(options);
    }
    return "[serial]\n" + line + " port:" + port + "\n";
}

// The start drive and directory, then the lines of START.BAT that run something, each of
// a form the launcher writes (the reading refused any other), with the game line as
// DOSBox's shell can run it: it has no pipes, so an empty line cannot be fed to the game.
std::string run_batch(const PlayLaunch& play) {
    std::string text = play.start_dir.substr(0, 2) + "\r\nCD " + play.start_dir.substr(2) + "\r\n";
    for (size_t i = 0; i < play.batch_lines.size(); ++i) {
        std::string line = play.batch_lines[i];
        if (runs_nothing(line)) {
            continue;
        }
        if (i == play.game_line) {
            bool piped = false;
            line = game_line_without_pipe(line, piped);
            if (piped) {
                std::cerr << "velmora-play: DOSBox's shell has no pipes, so the game line runs "
                             "without \"ECHO.| \" (START.BAT keeps it)"
                          << std::endl;
            }
        }
        text += line + "\r\n";
    }
    return text;
}

} // namespace

bool build_dosbox_files(const PlayOptions& options, const PlayLaunch& play,
                        const std::string& temp_dir, DosboxFiles& files, std::string& error) {
    if (!is_safe_conf_text(temp_dir)) {
        error = "DOSBox's configuration cannot name the temporary directory: TMPDIR holds a "
                "control character or a quote; set it to another directory";
        return false;
    }
    if (!is_path_word(play.start_dir)) {
        error = "DOSBox's shell cannot be given the start directory " + play.start_dir;
        return false;
    }
    std::string autoexec;
    int spare_drive = 0;
    if (!mount_lines(temp_dir, autoexec, spare_drive, error)) {
        return false;
    }
    std::string spare = std::string(1, letter_of(spare_drive)) + ":";
    autoexec += "MOUNT " + spare.substr(0, 1) + " \"" + temp_dir + "\"\n";
    std::string conf;
    if (network_game(play) && play.launch.options.play_type == PLAY_SERIAL) {
        conf += serial_section(options, play);
    } else if (network_game(play)) {
        conf += "[ipx]\nipx=true\n";
        autoexec += ipx_lines(options);
    }
    // CALL brings DOSBox back here also when the game is a batch file.
    autoexec += "CALL " + spare + "\\" + RUN_BATCH + "\nEXIT\n";
    files.conf = conf + "[autoexec]\n" + autoexec;
    files.batch = run_batch(play);
    return true;
}

namespace {

bool write_configuration(const PlayOptions& options, const PlayLaunch& play,
                         const std::string& temp_dir, std::string& error) {
    DosboxFiles files;
    if (!build_dosbox_files(options, play, temp_dir, files, error)) {
        return false;
    }
    if (!write_text_file(temp_dir + "/" + RUN_BATCH, files.batch) ||
        !write_text_file(temp_dir + GENERATED_CONF, files.conf)) {
        error = "cannot write DOSBox's configuration in " + temp_dir;
        return false;
    }
    return true;
}

// The player's own configuration comes first, so that the generated one adds to it.
bool player_configuration(const PlayOptions& options, std::string& conf, std::string& error) {
    if (!options.dosbox_conf.empty()) {
        conf = options.dosbox_conf;
        if (!is_file(conf)) {
            error = "the DOSBox configuration " + conf + " (--dosbox-conf) is no file";
            return false;
        }
        return true;
    }
    const char* home = std::getenv("HOME");
    std::string path = std::string(home != nullptr ? home : "") + PLAYER_CONF;
    conf = home != nullptr && is_file(path) ? path : "";
    return true;
}

} // namespace

bool run_in_dosbox(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
                   GameEnd& game, std::string& error) {
    std::string dosbox = find_program(DOSBOX_PROGRAM);
    if (dosbox.empty()) {
        error = "no DOSBox: looked for dosbox in PATH and /usr/games; sudo apt install dosbox";
        return false;
    }
    std::string program;
    if (!find_game_program(play, program)) {
        error = "the DOS game is not there: no " + game_program_candidates(play) +
                " in the game directory " + play.game_dir + " (" + play.game_dir_host + ")";
        return false;
    }
    if (network_game(play) && !options.host && options.join.empty()) {
        error = "a network game needs --host on one machine and --join=HOST on the others";
        return false;
    }
    std::string player_conf;
    if (!player_configuration(options, player_conf, error) ||
        !write_configuration(options, play, temp_dir, error)) {
        return false;
    }
    std::vector<std::string> command = {dosbox};
    if (!player_conf.empty()) {
        command.insert(command.end(), {"-conf", player_conf});
    }
    command.insert(command.end(), {"-conf", temp_dir + GENERATED_CONF});
    game.program = DOSBOX_PROGRAM;
    return run_program(command, {}, game.end, error);
}
