// The bytes of a launch file on the machine's drives, for the launch reader.
#pragma once

#include "platform/platform.h"

#include <string>

// Reads the whole file at a DOS path in the given reading mode; false when it cannot be
// opened.
bool read_whole_file(const char* dos_path, DosOpenMode mode, std::string& text);

// Reads the whole file at a DOS path (as START.BAT names it: with or without drive and
// directory); false when it cannot be opened.
bool read_launch_file(const char* dos_path, std::string& text);
