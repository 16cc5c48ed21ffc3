// The bytes of WAD files: a header, a lump directory and the lumps' data, and the lumps
// of one map taken from another WAD. Shared by the demo collection and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Lump {
    std::string name;     // up to 8 bytes, NUL padded; longer names are cut
    uint32_t offset = 12; // data offset; 0 marks a lump without data
    uint32_t size = 0;
};

// The bytes of a WAD: identification, lump count, directory offset 12, the entries.
std::string make_wad(const std::vector<Lump>& lumps, const std::string& identification = "PWAD");

// A lump and its bytes, for WADs a program must be able to load.
struct LumpWithData {
    std::string name;
    std::string data;
};

// The bytes of a WAD with data: the header, the lump directory, then every lump's data.
std::string make_wad_with_data(const std::vector<LumpWithData>& lumps,
                               const std::string& identification = "PWAD");

// Map map_number of a WAD's bytes, lump by lump (its marker and the level lumps that
// follow it), the marker renamed to MAPnn of as_map. Empty when the WAD has no such map.
std::vector<LumpWithData> map_of_wad(const std::string& bytes, int map_number, int as_map);

// The data of the first lump of that name in a WAD's bytes; false when there is none.
bool lump_of_wad(const std::string& bytes, const std::string& name, std::string& data);
