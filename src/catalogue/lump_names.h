// The lump names the analyser knows, in the order it tries them. Every entry is a prefix:
// a lump name matches when it begins with the entry, ignoring case.
#pragma once

#include "platform/platform.h"
#include "run/wad_records.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>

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

// ---------------------------------------------------------------------------------------
// The tables as the analyser searches them. Trying 113 prefixes one after another for
// every lump of a WAD of tens of thousands costs more than reading its directory, so the
// prefixes are indexed by their first two bytes, each pair's in table order: only a
// prefix that begins with the name's first two bytes can match, and among those the first
// in table order wins, just as it does over the whole table. Each prefix is compared as
// one word: the name's bytes in upper case against the prefix's under a mask of its
// length.

constexpr size_t LUMP_NAME_LENGTH = 8;
// The first byte of every prefix is a letter A to Z; the second lies from 0x20 to 0x5F,
// the upper-case half of ASCII with the digits and the underscore.
constexpr size_t LUMP_INDEX_FIRST_BYTES = 26;
constexpr size_t LUMP_INDEX_SECOND_BYTES = 64;
constexpr unsigned LUMP_INDEX_SECOND_BASE = 0x20;
constexpr size_t LUMP_INDEX_SLOTS = LUMP_INDEX_FIRST_BYTES * LUMP_INDEX_SECOND_BYTES;

constexpr size_t lump_prefix_count() {
    size_t count = 0;
    for (const LumpGroup& group : LUMP_GROUPS) {
        count += group.prefixes.size();
    }
    return count;
}

constexpr size_t LUMP_PREFIX_COUNT = lump_prefix_count();
static_assert(LUMP_PREFIX_COUNT == 113);

struct LumpPrefix {
    uint64_t bytes; // the prefix's bytes, the first in the lowest byte
    uint64_t mask;  // 0xFF over each byte of the prefix
    uint8_t group;  // index in LUMP_GROUPS
};

struct LumpIndex {
    LumpPrefix prefixes[LUMP_PREFIX_COUNT];
    // The prefixes of slot N (lump_index_slot) are first[N] to first[N + 1] - 1.
    uint8_t first[LUMP_INDEX_SLOTS + 1];
};

// A name's first eight bytes up to its first NUL, folded to upper case, as one word; the
// bytes after the name are 0, which no prefix holds, so a shorter name never matches. The
// analyser takes a word for each of tens of thousands of lumps, so all eight bytes are
// worked on at once.
// The bytes of a lump's directory entry are loaded as one word; a shorter name (a prefix of
// the tables) byte by byte.
constexpr uint64_t lump_name_bytes(std::string_view name) {
    uint64_t word = 0;
    if (!std::is_constant_evaluated() && name.size() >= LUMP_NAME_LENGTH) {
        static_assert(sizeof word == LUMP_NAME_LENGTH);
        std::memcpy(&word, name.data(), sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        return word;
    }
    for (size_t i = 0; i < name.size() && i < LUMP_NAME_LENGTH; ++i) {
        word |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    }
    return word;
}

constexpr uint64_t lump_name_word(std::string_view name) {
    constexpr uint64_t ONES = 0x0101010101010101u;
    constexpr uint64_t HIGH_BITS = 0x8080808080808080u;
    uint64_t word = lump_name_bytes(name);
    // The lowest byte the subtraction marks is the first NUL; marks above it may be false.
    uint64_t nul_bytes = (word - ONES) & ~word & HIGH_BITS;
    if (nul_bytes != 0) {
        uint64_t first_nul = nul_bytes & (~nul_bytes + 1);
        word &= (first_nul >> 7) - 1;
    }
    // Bytes from 'a' to 'z' lose 0x20; bytes above 127 stay as they are.
    uint64_t seven_bits = word & ~HIGH_BITS;
    uint64_t from_a = seven_bits + ONES * (0x80 - 'a');
    uint64_t past_z = seven_bits + ONES * (0x80 - 'z' - 1);
    uint64_t lower_case = from_a & ~past_z & ~word & HIGH_BITS;
    return word - (lower_case >> 2);
}

// The slot of a name's word, LUMP_INDEX_SLOTS when no prefix begins with its first two
// bytes. A byte below the base of its range wraps around to a large value, so one test
// refuses both ends of the range.
constexpr size_t lump_index_slot(uint64_t word) {
    size_t first = static_cast<size_t>(word & 0xFF) - 'A';
    size_t second = static_cast<size_t>(word >> 8 & 0xFF) - LUMP_INDEX_SECOND_BASE;
    if (first >= LUMP_INDEX_FIRST_BYTES || second >= LUMP_INDEX_SECOND_BYTES) {
        return LUMP_INDEX_SLOTS;
    }
    return first * LUMP_INDEX_SECOND_BYTES + second;
}

constexpr bool is_indexable_prefix(std::string_view prefix) {
    if (prefix.size() < 2 || prefix.size() > LUMP_NAME_LENGTH ||
        lump_index_slot(lump_name_word(prefix)) == LUMP_INDEX_SLOTS) {
        return false;
    }
    for (char c : prefix) {
        if (c == '\0' || ascii_upper(c) != c) {
            return false;
        }
    }
    return true;
}

// A counting sort by slot, which keeps the table order within each slot.
constexpr LumpIndex make_lump_index() {
    LumpIndex index{};
    size_t counts[LUMP_INDEX_SLOTS + 1] = {};
    for (const LumpGroup& group : LUMP_GROUPS) {
        for (std::string_view prefix : group.prefixes) {
            ++counts[lump_index_slot(lump_name_word(prefix))];
        }
    }
    size_t next[LUMP_INDEX_SLOTS + 1] = {};
    for (size_t slot = 0, start = 0; slot <= LUMP_INDEX_SLOTS; start += counts[slot], ++slot) {
        index.first[slot] = static_cast<uint8_t>(start);
        next[slot] = start;
    }
    for (size_t group = 0; group < std::size(LUMP_GROUPS); ++group) {
        for (std::string_view prefix : LUMP_GROUPS[group].prefixes) {
            uint64_t word = lump_name_word(prefix);
            uint64_t mask = prefix.size() == LUMP_NAME_LENGTH
                                ? ~uint64_t{0}
                                : (uint64_t{1} << (8 * prefix.size())) - 1;
            index.prefixes[next[lump_index_slot(word)]++] = {word, mask,
                                                             static_cast<uint8_t>(group)};
        }
    }
    return index;
}

constexpr bool every_prefix_indexable() {
    for (const LumpGroup& group : LUMP_GROUPS) {
        for (std::string_view prefix : group.prefixes) {
            if (!is_indexable_prefix(prefix)) {
                return false;
            }
        }
    }
    return true;
}

// A prefix shorter than two bytes, outside the ranges of the slots, or with a lower-case
// letter would be missed by the index.
static_assert(every_prefix_indexable());

inline constexpr LumpIndex LUMP_INDEX = make_lump_index();
static_assert(LUMP_INDEX.first[LUMP_INDEX_SLOTS] == LUMP_PREFIX_COUNT);

// The group of the first table entry that a lump name, given as its word, begins with;
// nullptr when it begins with none.
constexpr const LumpGroup* lump_group_of_word(uint64_t word) {
    size_t slot = lump_index_slot(word);
    if (slot == LUMP_INDEX_SLOTS) {
        return nullptr;
    }
    for (size_t i = LUMP_INDEX.first[slot]; i < LUMP_INDEX.first[slot + 1]; ++i) {
        const LumpPrefix& prefix = LUMP_INDEX.prefixes[i];
        if ((word & prefix.mask) == prefix.bytes) {
            return &LUMP_GROUPS[prefix.group];
        }
    }
    return nullptr;
}

// The same for a lump name as text.
constexpr const LumpGroup* lump_group_of(std::string_view name) {
    return lump_group_of_word(lump_name_word(name));
}
