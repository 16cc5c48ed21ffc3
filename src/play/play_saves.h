// Saved games kept apart for every set of WADs: each set its own directory below
// $XDG_DATA_HOME/velmora2/saves, handed to the port by its own switch.
#pragma once

#include <string>
#include <vector>

// The set's directory: the names of its WADs in order (of the IWAD when there are none)
// and a short hash of their host paths, which tells sets of like-named files apart.
std::string save_dir_of_set(const std::string& iwad, const std::vector<std::string>& wad_files);

// Adds the port's switch for the set's save directory to args (made when missing), and
// says on standard error where the saves go. A port whose switch is not known keeps its
// own directory, and it says so.
void add_save_switches(const std::string& port, const std::string& iwad,
                       const std::vector<std::string>& wad_files, std::vector<std::string>& args);
