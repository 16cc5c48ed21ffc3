// The game switches of the response file: their words, operands and ranges. The writer of
// the launch files and their reader both take them from this one table.
#pragma once

#include "run/launch_options.h"

#include <cstdint>

enum LaunchSwitchKind : uint8_t {
    SWITCH_NUMBER,   // next word: decimal digits
    SWITCH_DIGIT,    // next word: one digit
    SWITCH_FLAG,     // no operand
    SWITCH_COM_PORT, // the digit after "-COM" in the same word
    SWITCH_FILES,    // paths up to the next word that begins with "-"
};

// The switches in the order the reader tries them on each word.
enum LaunchSwitchId : uint8_t {
    SWITCH_SOCKET,
    SWITCH_SKILL,
    SWITCH_DEATHMATCH,
    SWITCH_ALTDEATH,
    SWITCH_NOMONSTERS,
    SWITCH_RESPAWN,
    SWITCH_FAST,
    SWITCH_WARP,
    SWITCH_COM,
    SWITCH_NODES,
    SWITCH_FILE,
    LAUNCH_SWITCH_COUNT,
};

struct LaunchSwitch {
    const char* word;
    LaunchSwitchKind kind;
    int16_t LaunchOptions::*value; // SWITCH_NUMBER, SWITCH_DIGIT, SWITCH_COM_PORT
    uint8_t LaunchOptions::*flag;  // SWITCH_FLAG
    int16_t lowest;
    int16_t highest;
    bool needs_map; // the game takes it only when it starts a map: a -WARP goes before it
};

// A level outside the field's range and numbers past 16 bits are no operand of theirs.
constexpr LaunchSwitch LAUNCH_SWITCHES[LAUNCH_SWITCH_COUNT] = {
    {"-SOCKET", SWITCH_NUMBER, &LaunchOptions::socket, nullptr, 0, INT16_MAX, false},
    {"-SKILL", SWITCH_DIGIT, &LaunchOptions::skill, nullptr, 1, 5, true},
    {"-DEATHMATCH", SWITCH_FLAG, nullptr, &LaunchOptions::deathmatch, 0, 0, false},
    {"-ALTDEATH", SWITCH_FLAG, nullptr, &LaunchOptions::altdeath, 0, 0, false},
    {"-NOMONSTERS", SWITCH_FLAG, nullptr, &LaunchOptions::no_monsters, 0, 0, true},
    {"-RESPAWN", SWITCH_FLAG, nullptr, &LaunchOptions::respawn, 0, 0, true},
    {"-FAST", SWITCH_FLAG, nullptr, &LaunchOptions::fast, 0, 0, true},
    {"-WARP", SWITCH_NUMBER, &LaunchOptions::warp_level, nullptr, WARP_LEVEL_FIRST, WARP_LEVEL_LAST,
     false},
    {"-COM", SWITCH_COM_PORT, &LaunchOptions::com_port, nullptr, 1, 4, false},
    {"-NODES", SWITCH_DIGIT, &LaunchOptions::players, nullptr, 2, 4, false},
    {"-FILE", SWITCH_FILES, nullptr, nullptr, 0, 0, false},
};

constexpr const char* launch_switch_word(LaunchSwitchId id) {
    return LAUNCH_SWITCHES[id].word;
}
