/*
 * Connects the in-memory WAD functions to files on the host, through write_file and read_file.
 */
#include "support/wad_builder.h"

#include "support/test_machine.h"

#include <cstdio>
#include <cstring>

void write_wad(const std::filesystem::path& path, const std::vector<Lump>& lumps,
               const std::string& identification) {
    write_file(path, make_wad(lumps, identification));
}

std::vector<Lump> map_lumps(int map_number) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "MAP%02d", map_number);
    // Five level lumps follow the marker, fewer than the ten map_of_wad requires, so it finds no
    // map in a WAD of these alone.
    return {{marker, 0}, {"THINGS"}, {"LINEDEFS"}, {"SIDEDEFS"}, {"VERTEXES"}, {"SECTORS"}};
}

std::vector<LumpWithData> map_from_iwad(const std::filesystem::path& iwad, int map_number,
                                        int as_map) {
    return map_of_wad(read_file(iwad), map_number, as_map);
}
