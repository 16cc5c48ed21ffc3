// The configuration file: keywords that fill a ProgramState and its LaunchOptions.
#pragma once

#include "config/config_fault.h"
#include "platform/platform.h"
#include "run/program_state.h"

#include <cstdint>

constexpr int CONFIG_TOKEN_MAX = 127;
constexpr int CONFIG_TOKEN_SIZE = 256; // the token buffer next_config_token fills

// Reads state.config_name into state (a missing file is a fault only when config_named is
// set), applies the defaults and checks. Reads start_drive and the extra switches' texts;
// the lists must hold only records of their own (they are emptied first). False with the
// first fault: the reading stops there and state holds what was taken before it.
bool read_configuration(ProgramState& state, ConfigFault& fault);

// The next token of the open file into token (at least 256 bytes): its length 0 to 127,
// or -1 when the file has no further token or on a fault (fault.found is then set; a token
// past 127 characters is one).
int next_config_token(DosFile* file, char* token, ConfigFault& fault);
