// Small WAD files for tests, written to the host.
#pragma once

#include "wad_bytes.h"

#include <filesystem>
#include <string>
#include <vector>

void write_wad(const std::filesystem::path& path, const std::vector<Lump>& lumps,
               const std::string& identification = "PWAD");

// Lumps of a map MAPnn: the marker and its level lumps.
std::vector<Lump> map_lumps(int map_number);

// Map map_number of an IWAD on the host, lump by lump (its marker and the level lumps that
// follow it), the marker renamed to MAPnn of as_map. Empty when the IWAD has no such map.
std::vector<LumpWithData> map_from_iwad(const std::filesystem::path& iwad, int map_number,
                                        int as_map);
