// The lump names the analyser knows, in the order it tries them. Every entry is a prefix:
// a lump name matches when it begins with the entry, ignoring case.
#pragma once

#include "catalogue/wad_records.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

enum LumpKind : uint8_t {
    LUMP_LEVEL,   // part of a map; recorded nowhere
    LUMP_MAP,     // a map marker, MAPnn
    LUMP_CONTENT, // sets the group's content flag
};

struct LumpGroup {
    LumpKind kind;
    uint8_t content_flag; // for LUMP_CONTENT
    std::span<const std::string_view> prefixes;
};

inline constexpr std::string_view LUMP_LEVEL_NAMES[] = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
    "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "INFOPACK", "PLATFORM",
};

inline constexpr std::string_view LUMP_PALETTE_NAMES[] = {"PLAYPAL", "COLORMAP"};

inline constexpr std::string_view LUMP_DEMO_NAMES[] = {"DEMO"};

inline constexpr std::string_view LUMP_MAP_MARKER = "MAP";
inline constexpr std::string_view LUMP_MAP_NAMES[] = {LUMP_MAP_MARKER};

inline constexpr std::string_view LUMP_SPRITE_NAMES[] = {
    "SARG", "TROO", "BOSS", "PLAY", "POSS", "SPOS", "SKUL", "HEAD", "CYBR", "SPID", "CHG",  "SAW",
    "PIS",  "PBU",  "PSH",  "BAL",  "PUF",  "BLU",  "MIS",  "TFO",  "PUN",  "SHT",  "PLS",  "BFG",
    "BFS",  "BFE",  "POL",  "CAND", "CBRA", "SHOT", "MGUN", "LAUN", "CSAW", "CLIP", "SHEL", "ROCK",
    "STIM", "MEDI", "ARM",  "BAR",  "BPAK", "BROK", "AMMO", "SBOX", "ELEC", "BKEY", "YKEY", "RKEY",
    "SUIT", "PVIS", "BEXP", "PMAP", "PIN",  "BON",  "SOUL", "COL",  "FSKU", "CEYE", "TRE",  "SMI",
    "BSKU", "RSKU", "YSKU", "PLAS", "BFUG", "CELL", "PSTR", "CELP", "GOR",  "TGRN", "TBLU", "SMRT",
    "SMBT", "SMGT", "BOS2", "BSPI", "CPOS", "FATB", "FATT", "FBXP", "FIRE", "HDB",  "KEEN", "MEGA",
    "PAIN", "SGN2", "SHT2", "SKEL", "SSWV", "TLMP", "TLP2", "VILE",
};

inline constexpr std::string_view LUMP_SOUND_NAMES[] = {"DS", "DP"};

inline constexpr std::string_view LUMP_MUSIC_NAMES[] = {"D_", "GENMIDI", "DMXGUSC"};

// The order decides overlapping names: PLAYPAL is a palette although PLAY is a sprite, and
// a level lump is never anything else. A name no group matches is graphics when it has data.
inline constexpr LumpGroup LUMP_GROUPS[] = {
    {LUMP_LEVEL, 0, LUMP_LEVEL_NAMES},
    {LUMP_CONTENT, CONTENT_PALETTE, LUMP_PALETTE_NAMES},
    {LUMP_CONTENT, CONTENT_DEMOS, LUMP_DEMO_NAMES},
    {LUMP_MAP, 0, LUMP_MAP_NAMES},
    {LUMP_CONTENT, CONTENT_SPRITES, LUMP_SPRITE_NAMES},
    {LUMP_CONTENT, CONTENT_SOUNDS, LUMP_SOUND_NAMES},
    {LUMP_CONTENT, CONTENT_MUSIC, LUMP_MUSIC_NAMES},
};

static_assert(std::size(LUMP_SPRITE_NAMES) == 92);
