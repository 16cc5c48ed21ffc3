// The game's start options: everything the launch hands the game besides the WAD files.
#pragma once

#include <cstdint>

// The game program, its network drivers unless the configuration names others, and the
// launch files in the start directory that start them.
constexpr char GAME_PROGRAM[] = "DOOM2";
constexpr char DEFAULT_IPX_DRIVER[] = "IPXSETUP";
constexpr char DEFAULT_SERIAL_DRIVER[] = "SERSETUP";
constexpr char LAUNCH_BATCH_NAME[] = "START.BAT";
constexpr char LAUNCH_RESPONSE_NAME[] = "START.OPT";

constexpr int16_t PLAY_ALONE = 1;
constexpr int16_t PLAY_IPX = 2;
constexpr int16_t PLAY_SERIAL = 3;

struct LaunchOptions {
    int16_t skill;      // 1 to 5
    int16_t play_type;  // PLAY_ALONE, PLAY_IPX, PLAY_SERIAL
    int16_t players;    // 2 to 4, with IPX
    int16_t socket;     // IPX socket number
    int16_t com_port;   // 1 to 4, with serial
    int16_t warp_level; // WARP_LEVEL_FIRST to WARP_LEVEL_LAST, the start map
    uint8_t deathmatch; // never together with altdeath
    uint8_t altdeath;   // deathmatch v2.0
    uint8_t respawn;
    uint8_t no_monsters; // never together with respawn or fast
    uint8_t fast;
};

// The start maps the level field offers and the previous launch may name.
constexpr int16_t WARP_LEVEL_FIRST = 1;
constexpr int16_t WARP_LEVEL_LAST = 99;

// The values the program starts with; reading the previous launch resets to them too.
constexpr LaunchOptions INITIAL_LAUNCH_OPTIONS = {3, PLAY_ALONE, 2, 0, 1, 1, 0, 0, 0, 0, 0};
