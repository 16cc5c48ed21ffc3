#include "play/host_process.h"
#include "play/play_iwad.h"
#include "play/play_saves.h"
#include "play/runners.h"

#include "launch/launch_switches.h"

#include <cstdio>
#include <iostream>

namespace {

// In the order they are tried: the first plays as the DOS game did.
const char* const SOURCE_PORTS[] = {"chocolate-doom", "crispy-doom", "dsda-doom"};

// The ports that read a response file of quoted arguments and play network games with
// -privateserver, -nodes and -connect.
const char* const CHOCOLATE_PORTS[] = {"chocolate-doom", "crispy-doom"};

const char* const GAME_IWAD_NAME = "DOOM2.WAD";
const char* const RESPONSE_FILE_NAME = "/velmora-play.rsp";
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

bool find_run_iwad(const PlayOptions& options, const PlayLaunch& play, IwadFound& iwad,
                   std::string& error) {
    std::string game_dir_iwad;
    find_host_file(GAME_IWAD_NAME, game_dir_iwad);
    return search_iwad(options.iwad, game_dir_iwad, play.game_dir + " (" + play.game_dir_host + ")",
                       iwad, error);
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
    // The switches the launcher passed on from ADDSWITCHES, which the ports know or ignore.
    args.insert(args.end(), launch.other_words.begin(), launch.other_words.end());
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

// A quoted argument of the response file; false for one that cannot be quoted.
bool quote_argument(const std::string& arg, std::string& text) {
    if (arg.find_first_of("\"\r\n") != std::string::npos) {
        return false;
    }
    text += "\"" + arg + "\"\n";
    return true;
}

// The ports that read one take their arguments from a response file of host paths.
std::vector<std::string> port_command(const std::string& port, const std::vector<std::string>& args,
                                      const std::string& temp_dir) {
    std::string text;
    bool quotable = is_chocolate_port(port) && !temp_dir.empty();
    for (const std::string& arg : args) {
        quotable = quotable && quote_argument(arg, text);
    }
    std::string response_file = temp_dir + RESPONSE_FILE_NAME;
    if (quotable && write_text_file(response_file, text)) {
        return {port, "@" + response_file};
    }
    std::vector<std::string> command = {port};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

} // namespace

std::string find_source_port(const PlayOptions& options) {
    if (!options.port.empty()) {
        return find_program(options.port);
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
    if (!options.port.empty()) {
        return "the source port " + options.port + " (--port) is not installed or not executable";
    }
    std::string names;
    for (const char* name : SOURCE_PORTS) {
        names += std::string(names.empty() ? "" : ", ") + name;
    }
    return "no source port: looked for " + names +
           " in PATH and /usr/games; sudo apt install chocolate-doom freedoom";
}

int run_native(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
               std::string& error) {
    std::string port = find_source_port(options);
    if (port.empty()) {
        error = missing_port_message(options);
        return -1;
    }
    IwadFound iwad;
    if (!find_run_iwad(options, play, iwad, error)) {
        return -1;
    }
    std::vector<std::string> args = {"-iwad", iwad.file};
    if (!play.wad_files.empty()) {
        args.push_back("-file");
        args.insert(args.end(), play.wad_files.begin(), play.wad_files.end());
    }
    add_game_switches(play, args);
    if (!add_network_switches(options, play, port, args, error)) {
        return -1;
    }
    if (!options.shared_saves) {
        add_save_switches(port, iwad.file, play.wad_files, args);
    }
    std::cerr << "velmora-play: " << base_name(port) << " with the IWAD " << iwad.file
              << ", found in " << iwad.place << std::endl;
    return run_program(port_command(port, args, temp_dir), error);
}
