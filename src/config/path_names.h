// DOS path names as the user writes them in the configuration file.
#pragma once

#include "config/config_fault.h"
#include "run/program_state.h"

// The normal form of a path: optional drive letter, components cut to 8.3, no trailing
// backslash; case kept. out receives at most 255 characters and the terminator. False with
// the fault for an invalid drive name or name.
bool normalize_path(const char* path, char out[PATH_TEXT_SIZE], ConfigFault& fault);
