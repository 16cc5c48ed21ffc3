// The command line of velmora-play: its own options, then the launcher's arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum PlayRunner : uint8_t {
    RUNNER_AUTO,   // DOSBox when it and the DOS game are there, else a source port
    RUNNER_DOSBOX, // the player's DOS game in Debian's DOSBox
    RUNNER_NATIVE, // a source port with Freedoom or the player's IWAD
};

struct PlayOptions {
    PlayRunner runner = RUNNER_AUTO;
    std::string port;        // --port: the source port to start, "" to look for one
    std::string iwad;        // --iwad: "" to look for one
    std::string dosbox_conf; // --dosbox-conf: "" for the player's default, when there
    bool once = false;
    bool host = false;                 // --host[=PORT]: this machine hosts the network game
    std::string host_port;             // "" for the runner's default port
    std::string join;                  // --join=HOST[:PORT]: the machine that hosts it
    bool shared_saves = false;         // --shared-saves: the port's one save directory
    bool help = false;                 // --help
    bool version = false;              // --version
    std::vector<std::string> add_wads; // --add-wads DIR...: the directories to add
    std::vector<std::string> launcher_args;
};

// False with a one-line message in error for an option that is unknown or malformed.
bool parse_play_options(int argc, char** argv, PlayOptions& options, std::string& error);

// Splits "HOST[:PORT]" at its last colon; port is "" when none is given.
void split_host_port(const std::string& text, std::string& host, std::string& port);
