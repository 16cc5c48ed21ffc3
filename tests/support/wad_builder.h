// Small WAD files for tests: a header and a lump directory, no lump data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Lump {
    std::string name;     // up to 8 bytes, NUL padded; longer names are cut
    uint32_t offset = 12; // data offset; 0 marks a lump without data
    uint32_t size = 0;
};

// The bytes of a WAD: identification, lump count, directory offset 12, the entries.
std::string make_wad(const std::vector<Lump>& lumps, const std::string& identification = "PWAD");

void write_wad(const std::filesystem::path& path, const std::vector<Lump>& lumps,
               const std::string& identification = "PWAD");

// Lumps of a map MAPnn: the marker and its level lumps.
std::vector<Lump> map_lumps(int map_number);

// A lump and its bytes, for WADs a program must be able to load.
struct LumpWithData {
    std::string name;
    std::string data;
};

// The bytes of a WAD with data: the header, the lump directory, then every lump's data.
std::string make_wad_with_data(const std::vector<LumpWithData>& lumps,
                               const std::string& identification = "PWAD");

// Map map_number of an IWAD on the host, lump by lump (its marker and the level lumps that
// follow it), the marker renamed to MAPnn of as_map. Empty when the IWAD has no such map.
std::vector<LumpWithData> map_from_iwad(const std::filesystem::path& iwad, int map_number,
                                        int as_map);
