// What velmora-play does before the page opens: the options that end it at once
// (--help, --version, --add-wads), the launcher's home, and every check of what a game
// will need that does not wait for the launch files, so that a player who cannot play
// learns it before choosing.
#pragma once

#include "play/play_options.h"

constexpr int PLAY_GO_ON = -1;

// PLAY_GO_ON to open the page, else the exit code to end with, after its message. An
// explicit --port or --iwad chooses the source port, --dosbox-conf DOSBox.
int before_page(PlayOptions& options);
