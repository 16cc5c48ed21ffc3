// DOS path names as the user writes them in the configuration file.
#pragma once

#include "run/program_state.h"

// The normal form of a path: optional drive letter, components cut to 8.3, no trailing
// backslash; case kept. out receives at most 255 characters and the terminator. An invalid
// drive name or name ends the program through fatal_exit.
void normalize_path(const char* path, char out[PATH_TEXT_SIZE]);
