#include "play/host_process.h"
#include "play/runners.h"

#include "platform/dos/host_drives.h"
#include "platform/platform.h"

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
// One port for IPX over UDP and for the null-modem cable over TCP, as the source ports
// have it: above 1024, so that a player who is not root can host.
const char* const NETWORK_DEFAULT_PORT = "2342";

// DOSBox reads its configuration line by line and takes MOUNT's host path in quotes: the
// only host paths it is given are names of the temporary directory, which must hold
// nothing that ends a line or the quotes.
bool is_safe_conf_text(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= ' ' && byte != 0x7F && c != '"';
    });
}

// The drives VELMORA_DRIVES maps, by number.
std::vector<int> mapped_drives() {
    std::vector<int> drives;
    std::string root;
    for (int drive = 1; drive <= DRIVE_COUNT; ++drive) {
        if (host_drive_root(drive, root)) {
            drives.push_back(drive);
        }
    }
    return drives;
}

std::string drive_link(const std::string& temp_dir, int drive) {
    return temp_dir + "/drive-" + drive_letter(drive);
}

// Every drive is mounted through a link of the temporary directory to its host directory,
// so that no host directory's name reaches DOSBox's configuration.
bool mount_lines(const std::string& temp_dir, const std::vector<int>& drives, std::string& lines,
                 int& spare_drive, std::string& error) {
    spare_drive = 0;
    for (int drive = 1; drive <= DRIVE_COUNT; ++drive) {
        if (std::find(drives.begin(), drives.end(), drive) == drives.end()) {
            if (drive > 2 && drive < DOSBOX_OWN_DRIVE) {
                spare_drive = drive;
            }
            continue;
        }
        if (drive == DOSBOX_OWN_DRIVE) {
            error = "DOSBox keeps drive Z: for itself; VELMORA_DRIVES maps it";
            return false;
        }
        // A drive the player's own configuration mounted gives way to the launcher's.
        lines += std::string("MOUNT -U ") + drive_letter(drive) + "\n";
        lines += std::string("MOUNT ") + drive_letter(drive) + " \"" + drive_link(temp_dir, drive) +
                 "\"\n";
    }
    if (spare_drive == 0) {
        error = "DOSBox needs a drive letter that VELMORA_DRIVES leaves free";
        return false;
    }
    return true;
}

bool link_drives(const std::string& temp_dir, const std::vector<int>& drives, std::string& error) {
    for (int drive : drives) {
        std::string root;
        std::string link = drive_link(temp_dir, drive);
        if (!host_drive_root(drive, root) || symlink(root.c_str(), link.c_str()) != 0) {
            error = "cannot link drive " + std::string(1, drive_letter(drive)) + ": in " + temp_dir;
            return false;
        }
    }
    return true;
}

std::string network_port(const PlayOptions& options) {
    std::string host;
    std::string port;
    split_host_port(options.join, host, port);
    if (options.host) {
        port = options.host_port;
    }
    return port.empty() ? NETWORK_DEFAULT_PORT : port;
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

} // namespace

// IPX over UDP: the host starts the server, the others connect to it.
std::string dosbox_ipx_lines(const PlayOptions& options) {
    std::string port = network_port(options);
    if (options.host) {
        return "IPXNET STARTSERVER " + port + "\n";
    }
    return "IPXNET CONNECT " + join_host(options) + " " + port + "\n";
}

// A null-modem cable over TCP on the COM port the page chose: the host listens.
std::string dosbox_serial_section(const PlayOptions& options, int com_port) {
    std::string port = network_port(options);
    std::string line = "serial" + std::to_string(com_port) + "=nullmodem";
    if (!options.host) {
        line += " server:" + join_host(options);
    }
    return "[serial]\n" + line + " port:" + port + "\n";
}

namespace {

// The start drive and directory, then the lines of START.BAT that run something, each of
// a form the launcher writes (the reading refused any other), with the game line as
// DOSBox's shell can run it: it has no pipes, so an empty line cannot be fed to the game.
std::string run_batch(const PlayLaunch& play, bool& game_line_piped) {
    game_line_piped = false;
    std::string text = play.start_dir.substr(0, 2) + "\r\nCD " + play.start_dir.substr(2) + "\r\n";
    for (size_t i = 0; i < play.batch_lines.size(); ++i) {
        std::string line = play.batch_lines[i];
        if (runs_nothing(line)) {
            continue;
        }
        if (i == play.game_line) {
            line = game_line_without_pipe(line, game_line_piped);
        }
        text += line + "\r\n";
    }
    return text;
}

} // namespace

bool build_dosbox_texts(const PlayOptions& options, const PlayLaunch& play,
                        const std::string& temp_dir, const std::vector<int>& drives,
                        DosboxFiles& files, std::string& error) {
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
    if (!mount_lines(temp_dir, drives, autoexec, spare_drive, error)) {
        return false;
    }
    std::string spare = std::string(1, drive_letter(spare_drive)) + ":";
    autoexec += "MOUNT " + spare.substr(0, 1) + " \"" + temp_dir + "\"\n";
    std::string conf;
    if (network_game(play) && play.launch.options.play_type == PLAY_SERIAL) {
        conf += dosbox_serial_section(options, play.launch.options.com_port);
    } else if (network_game(play)) {
        conf += "[ipx]\nipx=true\n";
        autoexec += dosbox_ipx_lines(options);
    }
    // CALL brings DOSBox back here also when the game is a batch file.
    autoexec += "CALL " + spare + "\\" + RUN_BATCH + "\nEXIT\n";
    files.conf = conf + "[autoexec]\n" + autoexec;
    files.batch = run_batch(play, files.game_line_piped);
    return true;
}

bool build_dosbox_files(const PlayOptions& options, const PlayLaunch& play,
                        const std::string& temp_dir, DosboxFiles& files, std::string& error) {
    std::vector<int> drives = mapped_drives();
    return build_dosbox_texts(options, play, temp_dir, drives, files, error) &&
           link_drives(temp_dir, drives, error);
}

namespace {

bool write_configuration(const PlayOptions& options, const PlayLaunch& play,
                         const std::string& temp_dir, std::string& error) {
    DosboxFiles files;
    if (!build_dosbox_files(options, play, temp_dir, files, error)) {
        return false;
    }
    if (files.game_line_piped) {
        std::cerr << "velmora-play: DOSBox's shell has no pipes, so the game line runs "
                     "without \"ECHO.| \" (START.BAT keeps it)"
                  << std::endl;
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
