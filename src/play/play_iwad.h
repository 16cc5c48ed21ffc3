// The IWAD of the source ports, found where the ports themselves look for it, and taken
// only when it is one: an "IWAD" header and a MAP01.
#pragma once

#include <string>

struct IwadFound {
    std::string file;
    std::string place; // where it was found, for the player: "--iwad", "DOOMWADDIR", ...
};

// The IWAD: the --iwad file when given, else game_dir_file (DOOM2.WAD of the game
// directory, "" when there is none), else doom2.wad, then freedoom2.wad (any case) in
// DOOMWADDIR, each entry of DOOMWADPATH, $XDG_DATA_HOME/games/doom,
// /usr/local/share/games/doom, /usr/share/games/doom and /usr/share/doom. game_dir_text
// names the game directory in the message when none is found ("" before it is known).
// False with a one-line message in error when there is none, or the first file found is
// no IWAD of DOOM II.
bool search_iwad(const std::string& given, const std::string& game_dir_file,
                 const std::string& game_dir_text, IwadFound& found, std::string& error);

// "" when the file is an IWAD holding MAP01, else what it is instead.
std::string iwad_fault(const std::string& file);
