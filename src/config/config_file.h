// The configuration file: keywords that fill ProgramState and LaunchOptions.
#pragma once

#include "platform/platform.h"

constexpr int CONFIG_TOKEN_MAX = 127;

// Reads config_name (a missing file is an error only when config_named is set), applies
// the defaults and checks; every error ends the program through fatal_exit.
void read_config_file();

// The next token of the open file into token (at least 256 bytes): its length 0 to 127,
// or -1 when the file has no further token.
int next_config_token(DosFile* file, char* token);
