// velmora-play's own start directory for players without a DOS set-up: drive C: is
// $XDG_DATA_HOME/velmora2, the drives the player added are kept in a file there, and
// --add-wads maps host directories and names them in VELMORA2.CFG in their DOS names.
#pragma once

#include <string>
#include <vector>

// The value of an environment variable, "" when it is not set.
std::string env_or_empty(const char* name);

// $XDG_DATA_HOME, else ~/.local/share: where the player's data lives.
std::string xdg_data_home();

// $XDG_DATA_HOME/velmora2.
std::string play_home_dir();

// The configuration file the launcher reads: the last +NAME of its arguments (named), else
// VELMORA2.CFG.
struct LauncherConfig {
    std::string name;
    bool named;
};

LauncherConfig launcher_config(const std::vector<std::string>& launcher_args);

// Without VELMORA_DRIVES and without the configuration file (VELMORA2.CFG, or the +NAME of
// the launcher's arguments) in the current directory, makes the home the current
// directory and sets VELMORA_DRIVES to its drives, so that the launcher and velmora-play
// both see them. Otherwise leaves everything as it is. False with a message in error.
bool enter_play_home(const std::vector<std::string>& launcher_args, std::string& error);

// Maps each host directory to a drive of the home (or finds it below one), adds a
// "WADDIR ... /S" line in DOS names for it to the home's VELMORA2.CFG, and says on
// standard output what it did. The exit code: 0 done, 2 with a message on standard error.
int add_wad_dirs(const std::vector<std::string>& dirs);
