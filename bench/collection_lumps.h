// The lump directories of a realistic collection: map sets with a few resources of their
// own, resource packs, and names of maps, sprites, sounds, music, markers and graphics in
// about the proportions real WADs have. The same seed always gives the same lumps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace collection {

// A small generator of its own, so that every machine writes the same collection.
struct Random {
    uint64_t state;
    uint64_t next() {
        state += 0x9E3779B97F4A7C15u;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int below(int limit) { return static_cast<int>(next() % static_cast<uint64_t>(limit)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
};

struct Entry {
    std::string name;
    uint32_t size;
    bool marker;
};

inline constexpr const char* LEVEL_LUMPS[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                              "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                              "REJECT", "BLOCKMAP"};
inline constexpr const char* GAME_SPRITES[] = {
    "TROO", "SARG", "POSS", "SPOS", "HEAD", "SKUL", "BOSS", "BOS2", "CPOS", "FATT", "PAIN",
    "SKEL", "VILE", "BSPI", "CYBR", "SPID", "PLAY", "BAL1", "MISL", "PUFF", "BLUD"};
inline constexpr const char* GRAPHICS[] = {"TITLEPIC", "INTERPIC", "CREDIT", "HELP1",    "M_DOOM",
                                           "M_NGAME",  "M_SKILL",  "STBAR",  "STARMS",   "WIMAP0",
                                           "CWILV00",  "WILV01",   "WIURH0", "BOSSBACK", "ENDPIC",
                                           "TEXTURE1", "TEXTURE2", "PNAMES", "DEHACKED", "MAPINFO",
                                           "ANIMATED", "SWITCHES", "ENDOOM", "SWTCH01",  "STFST01"};
inline constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char NAME_CHARACTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

inline std::string random_word(Random& random, int low, int high, const char* characters) {
    int length = random.between(low, high);
    std::string word;
    size_t count = std::char_traits<char>::length(characters);
    for (int i = 0; i < length; ++i) {
        word += characters[random.below(static_cast<int>(count))];
    }
    return word;
}

inline void add(std::vector<Entry>& lumps, std::string name, uint32_t size) {
    name.resize(std::min<size_t>(name.size(), 8));
    lumps.push_back({name, size, false});
}

inline void add_marker(std::vector<Entry>& lumps, const char* name) {
    lumps.push_back({name, 0, true});
}

inline void add_map(std::vector<Entry>& lumps, Random& random, int number) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "MAP%02d", number);
    add_marker(lumps, marker);
    for (const char* level : LEVEL_LUMPS) {
        add(lumps, level, static_cast<uint32_t>(random.between(200, 60000)));
    }
}

// A frame name: a prefix of four, a frame letter, a rotation, sometimes a mirrored frame.
inline std::string sprite_frame(Random& random, const std::string& prefix) {
    std::string frame =
        prefix + LETTERS[random.below(8)] + static_cast<char>('0' + random.below(9));
    if (random.chance(30)) {
        frame += LETTERS[random.below(8)];
        frame += static_cast<char>('0' + random.between(1, 8));
    }
    return frame;
}

inline void add_sprites(std::vector<Entry>& lumps, Random& random, int count) {
    add_marker(lumps, "S_START");
    std::string prefix;
    for (int i = 0; i < count; ++i) {
        if (i % 24 == 0) {
            prefix = random.chance(60) ? GAME_SPRITES[random.below(std::size(GAME_SPRITES))]
                                       : random_word(random, 4, 4, LETTERS);
        }
        add(lumps, sprite_frame(random, prefix), static_cast<uint32_t>(random.between(300, 9000)));
    }
    add_marker(lumps, "S_END");
}

inline void add_named_block(std::vector<Entry>& lumps, Random& random, int count, const char* start,
                            const char* end, int low, int high) {
    add_marker(lumps, start);
    for (int i = 0; i < count; ++i) {
        add(lumps, random_word(random, 4, 8, NAME_CHARACTERS),
            static_cast<uint32_t>(random.between(low, high)));
    }
    add_marker(lumps, end);
}

inline void add_sounds(std::vector<Entry>& lumps, Random& random, int count) {
    for (int i = 0; i < count; ++i) {
        const char* prefix = random.chance(80) ? "DS" : "DP";
        add(lumps, prefix + random_word(random, 3, 6, LETTERS),
            static_cast<uint32_t>(random.between(500, 40000)));
    }
}

inline void add_music(std::vector<Entry>& lumps, Random& random, int count) {
    for (int i = 0; i < count; ++i) {
        add(lumps, "D_" + random_word(random, 4, 6, LETTERS),
            static_cast<uint32_t>(random.between(5000, 90000)));
    }
}

// About the mix of a real collection: most WADs are map sets with a few resources of their
// own, large ones add resource packs, and the largest are mostly graphics and sounds.
inline std::vector<Entry> make_lumps(Random& random, int target) {
    std::vector<Entry> lumps;
    int maps = std::clamp(target * random.between(20, 90) / 100 / 11, target >= 11 ? 1 : 0, 99);
    int first = random.chance(10) ? random.between(1, 20) : 1;
    for (int map = first; map < first + maps && map <= 99; ++map) {
        add_map(lumps, random, map);
    }
    int rest = std::max(target - static_cast<int>(lumps.size()), 0);
    if (random.chance(5)) {
        add(lumps, "PLAYPAL", 10752);
        add(lumps, "COLORMAP", 8704);
    }
    if (random.chance(4)) {
        add(lumps, "DEMO1", 20000);
    }
    int sprites = rest * random.between(10, 35) / 100;
    int flats = rest * random.between(5, 15) / 100;
    int sounds = rest * random.between(5, 20) / 100;
    int music = std::min(rest * random.between(1, 5) / 100, 99);
    int graphics = std::min(rest / 10, static_cast<int>(std::size(GRAPHICS)));
    if (sprites > 0) {
        add_sprites(lumps, random, sprites);
    }
    if (flats > 0) {
        add_named_block(lumps, random, flats, "F_START", "F_END", 4096, 4096);
    }
    add_sounds(lumps, random, sounds);
    add_music(lumps, random, music);
    for (int i = 0; i < graphics; ++i) {
        add(lumps, GRAPHICS[i], static_cast<uint32_t>(random.between(1000, 64000)));
    }
    int patches = target - static_cast<int>(lumps.size()) - 2;
    if (patches > 0) {
        add_named_block(lumps, random, patches, "P_START", "P_END", 500, 30000);
    }
    return lumps;
}

inline void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The lump directory of a WAD whose data, of the lumps' sizes, lies between the header and
// the directory, as real WADs have it; directory_offset receives where it starts.
inline std::string lump_directory(const std::vector<Entry>& lumps, uint32_t* directory_offset) {
    std::string directory;
    uint32_t position = 12;
    for (const Entry& lump : lumps) {
        // Tools disagree on markers: some point them at the next lump, some at nothing.
        put_u32(directory, lump.marker && lump.name.size() < 6 ? 0 : position);
        put_u32(directory, lump.size);
        std::string name = lump.name;
        name.resize(8, '\0');
        directory += name;
        position += lump.size;
    }
    *directory_offset = position;
    return directory;
}

inline std::string wad_header(size_t lump_count, uint32_t directory_offset) {
    std::string header = "PWAD";
    put_u32(header, static_cast<uint32_t>(lump_count));
    put_u32(header, directory_offset);
    return header;
}

} // namespace collection
