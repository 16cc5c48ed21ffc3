// Reads a WAD file's header and lump directory and records its maps and kinds of lumps.
#pragma once

#include <cstdint>

// Analyses the WadList record at index. With change_directory the analyser goes to the
// record's drive and directory itself and returns afterwards; without, the file name is
// opened in the current directory. Every failure ends the program through fatal_exit.
void analyse_wad(int16_t index, bool change_directory);
