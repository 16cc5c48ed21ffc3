// The configuration file: keywords that fill ProgramState and LaunchOptions.
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr int CONFIG_TOKEN_MAX = 127;
constexpr int CONFIG_TOKEN_SIZE = 256; // the token buffer next_config_token fills

// Reads config_name (a missing file is an error only when config_named is set), applies
// the defaults and checks; every error ends the program through fatal_exit.
void read_config_file();

// The next token of the open file into token (at least 256 bytes): its length 0 to 127,
// or -1 when the file has no further token. A longer token ends the program.
int next_config_token(DosFile* file, char* token);

// A path operand in normal form, split into its drive (0 for the start drive, 1 = A) and
// its upper-case path (256 bytes). keyword names the keyword in the message for a bare
// drive.
void split_drive(const char* operand, const char* keyword, int16_t* drive, char* path);

// The handlers of the keywords with an operand of their own form; each takes one operand.
void set_doom_dir(const char* operand);
void add_wad_dir(const char* operand);
void add_auto_include(const char* operand);
void add_extra_switch(const char* operand);
