// The game switches that ADDSWITCHES may ask for, in the order they are written.
#pragma once

#include <cstdint>

constexpr int EXTRA_SWITCH_COUNT = 5;

struct ExtraSwitch {
    const char* text; // as written on the game's command line
    uint8_t wanted;
};

constexpr ExtraSwitch INITIAL_EXTRA_SWITCHES[EXTRA_SWITCH_COUNT] = {
    {"-NOJOY", 0}, {"-NOMOUSE", 0}, {"-NOMUSIC", 0}, {"-NOSFX", 0}, {"-NOSOUND", 0},
};
