// The two ways velmora-play starts the game of the launch files: the DOS game in DOSBox,
// or a source port on the host. Each gives the game's exit code, or -1 with a one-line
// message in error when the game cannot be started.
#pragma once

#include "play/play_launch.h"
#include "play/play_options.h"

#include <string>

int run_in_dosbox(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
                  std::string& error);

int run_native(const PlayOptions& options, const PlayLaunch& play, const std::string& temp_dir,
               std::string& error);

// The source port to start: --port, else the first of the ports Debian ships that is
// installed; "" for none.
std::string find_source_port(const PlayOptions& options);

// The line that tells what the native runner lacks, naming where it looked.
std::string missing_port_message(const PlayOptions& options);
