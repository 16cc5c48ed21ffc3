/*
 * Builds and reads WAD files as byte strings in memory: a 12-byte header, then 16-byte directory
 * entries of offset, size and name, and the lump data. make_wad_with_data works out the offsets,
 * lets make_wad lay down header and directory, and appends the data in the same order. The readers
 * take the directory's place from the header, so it need not follow it directly.
 */
#include "wad_bytes.h"

#include <cstdio>
#include <cstring>

namespace {

void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 0x0102 is stored as 02 01 00 00.
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

std::string make_wad(const std::vector<Lump>& lumps, const std::string& identification) {
    std::string out = identification.substr(0, 4);
    // A short identification is filled with spaces, so the header keeps its 12 bytes.
    out.resize(4, ' ');
    put_u32(out, static_cast<uint32_t>(lumps.size()));
    put_u32(out, 12);
    for (const Lump& lump : lumps) {
        put_u32(out, lump.offset);
        put_u32(out, lump.size);
        std::string name = lump.name.substr(0, 8);
        // A name of eight characters fills the field and has no terminating zero.
        name.resize(8, '\0');
        out += name;
    }
    return out;
}

std::string make_wad_with_data(const std::vector<LumpWithData>& lumps,
                               const std::string& identification) {
    std::vector<Lump> directory;
    // Data starts behind the directory: with two lumps at 12 + 32 = 44, so sizes 5 and 3 give
    // offsets 44 and 49.
    uint32_t offset = static_cast<uint32_t>(12 + 16 * lumps.size());
    for (const LumpWithData& lump : lumps) {
        uint32_t size = static_cast<uint32_t>(lump.data.size());
        directory.push_back({lump.name, size == 0 ? 0 : offset, size});
        offset += size;
    }
    std::string out = make_wad(directory, identification);
    for (const LumpWithData& lump : lumps) {
        out += lump.data;
    }
    return out;
}

namespace {

uint32_t get_u32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and overwrite the higher
        // bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// The level lumps that follow a map marker, in the order the game expects them.
constexpr size_t MAP_LUMP_COUNT = 10;

} // namespace

std::vector<LumpWithData> map_of_wad(const std::string& bytes, int map_number, int as_map) {
    if (bytes.size() < 12) {
        return {};
    }
    char marker[16];
    std::snprintf(marker, sizeof marker, "MAP%02d", map_number);
    uint32_t count = get_u32(bytes, 4);
    uint32_t directory = get_u32(bytes, 8);
    // Written as a sum because count - MAP_LUMP_COUNT would wrap for a small count. With 11
    // entries only i = 0 is tried.
    for (uint32_t i = 0; i + MAP_LUMP_COUNT < count; ++i) {
        size_t entry = directory + 16 * static_cast<size_t>(i);
        // The terminating zero is compared too, so "MAP01" does not match a lump named "MAP010".
        if (bytes.compare(entry + 8, std::strlen(marker) + 1, marker, std::strlen(marker) + 1) !=
            0) {
            continue;
        }
        std::vector<LumpWithData> lumps;
        for (uint32_t j = i; j <= i + MAP_LUMP_COUNT; ++j) {
            size_t at = directory + 16 * static_cast<size_t>(j);
            std::string name = bytes.substr(at + 8, 8);
            // Without a zero, find gives npos and all eight characters stay.
            name = name.substr(0, name.find('\0'));
            lumps.push_back({name, bytes.substr(get_u32(bytes, at), get_u32(bytes, at + 4))});
        }
        std::snprintf(marker, sizeof marker, "MAP%02d", as_map);
        lumps.front().name = marker;
        return lumps;
    }
    return {};
}

bool lump_of_wad(const std::string& bytes, const std::string& name, std::string& data) {
    if (bytes.size() < 12) {
        return false;
    }
    std::string padded = name.substr(0, 8);
    padded.resize(8, '\0');
    uint32_t count = get_u32(bytes, 4);
    uint32_t directory = get_u32(bytes, 8);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = directory + 16 * static_cast<size_t>(i);
        // Entries reaching past the end of the bytes are skipped. The first match wins, and data
        // stays untouched when there is none.
        if (at + 16 <= bytes.size() && bytes.compare(at + 8, 8, padded) == 0) {
            data = bytes.substr(get_u32(bytes, at), get_u32(bytes, at + 4));
            return true;
        }
    }
    return false;
}
