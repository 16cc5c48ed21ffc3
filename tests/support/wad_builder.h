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
