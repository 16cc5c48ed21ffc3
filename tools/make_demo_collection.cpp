// Writes a small demo collection: a few WAD files (header and lump directory only) in a
// tree of directories, and a configuration file that names them.
//
//     make_demo_collection DIR
//
// DIR becomes drive C: of the demo; VELMORA2.CFG is written at its top.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DemoWad {
    const char* path;
    std::vector<std::string> lumps;
};

std::vector<std::string> map(int number) {
    char marker[8];
    std::snprintf(marker, sizeof marker, "MAP%02d", number);
    return {marker, "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Map markers carry no data; every other lump points just past the header.
std::string wad_bytes(const std::vector<std::string>& lumps) {
    std::string out = "PWAD";
    put_u32(out, static_cast<uint32_t>(lumps.size()));
    put_u32(out, 12);
    for (const std::string& name : lumps) {
        bool marker = name.rfind("MAP", 0) == 0;
        put_u32(out, marker ? 0 : 12);
        put_u32(out, 0);
        std::string padded = name.substr(0, 8);
        padded.resize(8, '\0');
        out += padded;
    }
    return out;
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

constexpr char CONFIG[] = "# The demo collection of Velmora2\r\n"
                          "WADDIR WADS /S\r\n"
                          "AUTOINCLUDE WADS\\CASTLE.WAD\r\n"
                          "SORTFILES NAME\r\n"
                          "SETSKILL 4\r\n"
                          "ADDSWITCHES -NOJOY\r\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_collection DIR\n");
        return 2;
    }
    fs::path root = argv[1];
    const std::vector<DemoWad> wads = {
        {"WADS/CASTLE.WAD", join({map(1), map(2), map(3), map(5), {"DSPISTOL", "D_RUNNIN"}})},
        {"WADS/TUNES.WAD", {"D_RUNNIN", "D_STALKS", "D_COUNTD"}},
        {"WADS/Sound Pack.wad", {"DSPISTOL", "DPPISTOL", "DSSHOTGN"}},
        {"WADS/LEVELS/HELL.WAD", join({map(7), map(8), {"TROOA1", "BOSSBACK"}})},
        {"WADS/LEVELS/ARENA.WAD", join({map(1), {"PLAYPAL", "COLORMAP"}})},
        {"WADS/LEVELS/OLD/GFX.WAD", {"TITLEPIC", "INTERPIC", "S_START"}},
    };
    for (const DemoWad& wad : wads) {
        write(root / wad.path, wad_bytes(wad.lumps));
    }
    write(root / "VELMORA2.CFG", CONFIG);
    std::printf("demo collection written to %s\n", root.c_str());
    return 0;
}
