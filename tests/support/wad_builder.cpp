#include "support/wad_builder.h"

#include "support/test_machine.h"

#include <cstdio>

namespace {

void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

std::string make_wad(const std::vector<Lump>& lumps, const std::string& identification) {
    std::string out = identification.substr(0, 4);
    out.resize(4, ' ');
    put_u32(out, static_cast<uint32_t>(lumps.size()));
    put_u32(out, 12);
    for (const Lump& lump : lumps) {
        put_u32(out, lump.offset);
        put_u32(out, lump.size);
        std::string name = lump.name.substr(0, 8);
        name.resize(8, '\0');
        out += name;
    }
    return out;
}

void write_wad(const std::filesystem::path& path, const std::vector<Lump>& lumps,
               const std::string& identification) {
    write_file(path, make_wad(lumps, identification));
}

std::vector<Lump> map_lumps(int map_number) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "MAP%02d", map_number);
    return {{marker, 0}, {"THINGS"}, {"LINEDEFS"}, {"SIDEDEFS"}, {"VERTEXES"}, {"SECTORS"}};
}
