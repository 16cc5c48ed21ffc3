// What velmora-play says about itself: its usage line, --help and --version.
#pragma once

#include <string>

// The one-line usage, after a bad option.
std::string play_usage_line();

// The usage with a line for each option.
std::string play_help_text();

std::string play_version_text();
