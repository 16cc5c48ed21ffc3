#include "play/host_process.h"
#include "play/play_iwad.h"
#include "play/play_saves.h"
#include "play/runners.h"

#include "play/handed_files.h"

#include "launch/launch_switches.h"
#include "platform/platform.h"

#include <sys/resource.h>

#include <cstdio>
#include <iostream>

namespace {

// In the order they are tried: the first plays as the DOS game did.
const char* const SOURCE_PORTS[] = {"chocolate-doom", "crispy-doom", "dsda-doom"};

// The ports that play network games with -privateserver, -nodes and -connect.
const char* const CHOCOLATE_PORTS[] = {"chocolate-doom", "crispy-doom"};

const char* const GAME_IWAD_NAME = "DOOM2.WAD";
constexpr int SERIAL_PLAYERS = 2;

std::string base_name(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool is_chocolate_port(const std::string& port) {
    for (const char* name : CHOCOLATE_PORTS) {
        if (base_name(port) == name) {
            return true;
        }
    }
    return false;
}

// The IWAD's name for the port and where it was found: DOOM2.WAD of the game directory
// is handed from the drives, a file of the host's places (and --iwad) named as it is.
bool find_iwad(const PlayOptions& options, const PlayLaunch& play, HandedFiles& files,
               std::string& iwad, IwadFound& found, std::string& error) {
    std::string game_dir_iwad;
    find_host_file(GAME_IWAD_NAME, game_dir_iwad);
    if (!search_iwad(options.iwad, game_dir_iwad, play.game_dir + " (" + play.game_dir_host + ")",
                     found, error)) {
        return false;
    }
    iwad = found.file;
    if (options.iwad.empty() && found.file == game_dir_iwad &&
        !hand_drive_file(files, GAME_IWAD_NAME, iwad)) {
        error = "the IWAD " + found.file + " (" + found.place + ") cannot be opened";
        return false;
    }
    return true;
}

// A file of the drives for the port, named where it stands in the command line.
void add_drive_file(const std::string& dos_path, std::string fault, PortCommand& command) {
    command.drive_files.push_back({command.argv.size(), std::move(fault)});
    command.argv.push_back(dos_path);
}

// The WADs after -FILE, in their order, each the file found when the launch was read.
void add_wad_files(const PlayLaunch& play, PortCommand& command) {
    if (play.launch.files.empty()) {
        return;
    }
    command.argv.push_back("-file");
    for (size_t i = 0; i < play.launch.files.size(); ++i) {
        const char* written = play.launch.files[i].written;
        add_drive_file(written,
                       std::string("-FILE ") + written + " in START.OPT (" + play.wad_files[i] +
                           ") cannot be opened",
                       command);
    }
}

// The switches of the response file as the DOS game took them, in the port's spelling.
void add_game_switches(const PlayLaunch& play, std::vector<std::string>& args) {
    const PreviousLaunch& launch = play.launch;
    const struct {
        LaunchSwitchId id;
        const char* port_switch;
    } switches[] = {{SWITCH_SKILL, "-skill"},
                    {SWITCH_WARP, "-warp"},
                    {SWITCH_DEATHMATCH, "-deathmatch"},
                    {SWITCH_ALTDEATH, "-altdeath"},
                    {SWITCH_NOMONSTERS, "-nomonsters"},
                    {SWITCH_RESPAWN, "-respawn"},
                    {SWITCH_FAST, "-fast"}};
    for (const auto& entry : switches) {
        if (!launch_switch_taken(launch, entry.id)) {
            continue;
        }
        args.push_back(entry.port_switch);
        const LaunchSwitch& game_switch = LAUNCH_SWITCHES[entry.id];
        if (game_switch.kind != SWITCH_FLAG) {
            char value[8];
            std::snprintf(value, sizeof value, entry.id == SWITCH_WARP ? "%02d" : "%d",
                          launch.options.*game_switch.value);
            args.push_back(value);
        }
    }
}

bool is_port_switch(const std::string& word, const char* port_switch) {
    return same_ignoring_case(word.c_str(), port_switch);
}

// The switches of the ports that name a host file or directory, from their manual pages
// and --help: those that only read files take files found on the drives, as -FILE does;
// those that write, or reach the ports' own settings, are refused.
enum PathSwitchKind : uint8_t {
    PATH_READS_FILE,  // one file
    PATH_READS_FILES, // the files up to the next switch
    PATH_REFUSED,
};

const struct {
    const char* word;
    PathSwitchKind kind;
} PATH_SWITCHES[] = {
    {"-merge", PATH_READS_FILES},
    {"-nwtmerge", PATH_READS_FILES},
    {"-af", PATH_READS_FILES},
    {"-as", PATH_READS_FILES},
    {"-aa", PATH_READS_FILES},
    {"-deh", PATH_READS_FILES},
    {"-bex", PATH_READS_FILES},
    {"-playdemo", PATH_READS_FILE},
    {"-timedemo", PATH_READS_FILE},
    {"-fastdemo", PATH_READS_FILE},
    {"-iwad", PATH_REFUSED},
    {"-file", PATH_REFUSED},
    {"-response", PATH_REFUSED},
    {"-config", PATH_REFUSED},
    {"-extraconfig", PATH_REFUSED},
    {"-savedir", PATH_REFUSED},
    {"-save", PATH_REFUSED},
    {"-shotdir", PATH_REFUSED},
    {"-data", PATH_REFUSED},
    {"-record", PATH_REFUSED},
    {"-recordfrom", PATH_REFUSED},
    {"-recordfromto", PATH_REFUSED},
    {"-from_key_frame", PATH_REFUSED},
    {"-statdump", PATH_REFUSED},
    {"-dumpsubstconfig", PATH_REFUSED},
    {"-lumpdump", PATH_REFUSED},
    {"-mergedump", PATH_REFUSED},
    {"-export_text_file", PATH_REFUSED},
    {"-export_ghost", PATH_REFUSED},
    {"-import_ghost", PATH_REFUSED},
    {"-viddump", PATH_REFUSED},
    {"-avidemo", PATH_REFUSED},
    {"-debugfile", PATH_REFUSED},
    {"-dehout", PATH_REFUSED},
    {"-bexout", PATH_REFUSED},
};

const std::string ONLY_DRIVE_FILES = "; the port is handed only files found on the drives";

// The words of START.OPT that no game switch took (the ADDSWITCHES switches among them),
// with every file they name to be found on the drives.
bool add_other_words(const PlayLaunch& play, PortCommand& command, std::string& error) {
    const std::vector<std::string>& words = play.launch.other_words;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // DOS paths hold backslashes: a slash is a host path, maybe for a switch of a port
        // that the table does not know.
        if (word.find('/') != std::string::npos) {
            error = word + " in START.OPT is a host path" + ONLY_DRIVE_FILES;
            return false;
        }
        command.argv.push_back(word);
        for (const auto& entry : PATH_SWITCHES) {
            if (!is_port_switch(word, entry.word)) {
                continue;
            }
            if (entry.kind == PATH_REFUSED) {
                error = word + " in START.OPT would have the port use a host path of its own" +
                        ONLY_DRIVE_FILES;
                return false;
            }
            size_t taken = 0;
            for (; i + 1 < words.size() && words[i + 1][0] != '-' &&
                   (entry.kind == PATH_READS_FILES || taken == 0);
                 ++taken) {
                ++i;
                add_drive_file(words[i],
                               word + " " + words[i] +
                                   " in START.OPT names no file of the drives " +
                                   "from the game directory " + play.game_dir + " (" +
                                   play.game_dir_host + ")",
                               command);
            }
        }
    }
    return true;
}

// Opens each file of the drives the command names and puts its handed name in its place.
bool hand_drive_files(HandedFiles& files, PortCommand& command, std::string& error) {
    for (const PortDriveFile& file : command.drive_files) {
        std::string& arg = command.argv[file.arg];
        std::string handed;
        if (!hand_drive_file(files, arg, handed)) {
            error = file.fault;
            return false;
        }
        arg = handed;
    }
    return true;
}

bool add_network_switches(const PlayOptions& options, const PlayLaunch& play,
                          const std::string& port, std::vector<std::string>& args,
                          std::string& error) {
    int16_t play_type = play.launch.options.play_type;
    if (play_type == PLAY_ALONE) {
        return true;
    }
    if (!is_chocolate_port(port)) {
        error = "network games of " + base_name(port) + " are not supported here; use " +
                CHOCOLATE_PORTS[0] + " or " + CHOCOLATE_PORTS[1];
        return false;
    }
    if (options.host) {
        int players = play_type == PLAY_IPX ? play.launch.options.players : SERIAL_PLAYERS;
        args.insert(args.end(), {"-privateserver", "-nodes", std::to_string(players)});
        if (!options.host_port.empty()) {
            args.insert(args.end(), {"-port", options.host_port});
        }
        return true;
    }
    if (!options.join.empty()) {
        args.insert(args.end(), {"-connect", options.join});
        return true;
    }
    error = "a network game needs --host on one machine and --join=HOST on the others";
    return false;
}

// The port keeps every WAD open besides the descriptor it inherits for it: the limit on
// open files is raised as far as the host allows, and a selection that needs more is
// refused before the port starts.
bool make_room_for_files(size_t handed, std::string& error) {
    constexpr rlim_t SPARE_FILES = 256;
    rlim_t needed = 2 * static_cast<rlim_t>(handed) + SPARE_FILES;
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) {
        return true;
    }
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < needed) {
        error = std::to_string(handed) + " files for the port need " + std::to_string(needed) +
                " open files, and the host allows " + std::to_string(limit.rlim_max) +
                " (ulimit -Hn); choose fewer WADs";
        return false;
    }
    limit.rlim_cur = needed;
    setrlimit(RLIMIT_NOFILE, &limit);
    return true;
}

} // namespace

std::string find_source_port(const PlayOptions& options) {
    if (!options.source_port.empty()) {
        return find_program(options.source_port);
    }
    for (const char* name : SOURCE_PORTS) {
        std::string path = find_program(name);
        if (!path.empty()) {
            return path;
        }
    }
    return "";
}

std::string missing_port_message(const PlayOptions& options) {
    if (!options.source_port.empty()) {
        return "the source port " + options.source_port +
               " (--port) is not installed or not executable";
    }
    std::string names;
    for (const char* name : SOURCE_PORTS) {
        names += std::string(names.empty() ? "" : ", ") + name;
    }
    return "no source port: looked for " + names +
           " in PATH and /usr/games; sudo apt install chocolate-doom freedoom";
}

bool port_arguments(const PlayOptions& options, const PlayLaunch& play, const std::string& port,
                    const std::string& iwad, PortCommand& command, std::string& error) {
    // On the command line: chocolate-doom takes at most 100 words from a response file.
    command.argv = {port, "-iwad", iwad};
    command.drive_files.clear();
    add_game_switches(play, command.argv);
    // The WADs come last but for the network switches: a word of its own after them would
    // be taken for one more WAD.
    if (!add_other_words(play, command, error)) {
        return false;
    }
    add_wad_files(play, command);
    return add_network_switches(options, play, port, command.argv, error);
}

bool build_port_command(const PlayOptions& options, const PlayLaunch& play, const std::string& port,
                        HandedFiles& files, PortCommand& command, std::string& error) {
    std::string iwad;
    IwadFound found;
    if (!find_iwad(options, play, files, iwad, found, error)) {
        return false;
    }
    command.shown_iwad = found.file;
    command.iwad_place = found.place;
    return port_arguments(options, play, port, iwad, command, error) &&
           hand_drive_files(files, command, error);
}

bool run_native(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
                GameEnd& game, std::string& error) {
    std::string port = find_source_port(options);
    if (port.empty()) {
        error = missing_port_message(options);
        return false;
    }
    // At most one file for each word, and the IWAD.
    if (!make_room_for_files(play.launch.files.size() + play.launch.other_words.size() + 1,
                             error)) {
        return false;
    }
    HandedFiles files;
    files.dir = temp_dir;
    PortCommand command;
    if (!build_port_command(options, play, port, files, command, error)) {
        return false;
    }
    if (!options.shared_saves) {
        add_save_switches(port, command.shown_iwad, play.wad_files, command.argv);
    }
    std::cerr << "velmora-play: " << base_name(port) << " with the IWAD " << command.shown_iwad
              << ", found in " << command.iwad_place << std::endl;
    game.program = base_name(port);
    return run_program(command.argv, files.descriptors(), game.end, error);
}
