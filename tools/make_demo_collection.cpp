// Writes a small demo collection: a few WAD files in a tree of directories, and a
// configuration file that names them. With Freedoom installed, the maps and other lumps
// are Freedoom's, so that a source port plays the chosen WADs; without it they are names
// only, enough for the launcher.
//
//     make_demo_collection DIR
//
// DIR becomes drive C: of the demo; VELMORA2.CFG is written at its top.
#include "wad_bytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

struct DemoWad {
    const char* path;
    std::vector<int> maps;          // Freedoom's maps 1, 2, ... as these numbers
    std::vector<std::string> lumps; // lumps taken from Freedoom by name
};

std::string read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A map marker and the level lumps after it, of Freedoom's map number as the demo's map.
void add_map(const std::string& freedoom, int number, int as_map,
             std::vector<LumpWithData>& lumps) {
    std::vector<LumpWithData> map = map_of_wad(freedoom, number, as_map);
    if (map.empty()) {
        char marker[8];
        std::snprintf(marker, sizeof marker, "MAP%02d", as_map);
        for (const std::string& name : std::vector<std::string>{
                 marker, "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
            map.push_back({name, ""});
        }
    }
    lumps.insert(lumps.end(), map.begin(), map.end());
}

std::string wad_bytes(const DemoWad& wad, const std::string& freedoom) {
    std::vector<LumpWithData> lumps;
    for (size_t i = 0; i < wad.maps.size(); ++i) {
        add_map(freedoom, static_cast<int>(i) + 1, wad.maps[i], lumps);
    }
    for (const std::string& name : wad.lumps) {
        std::string data;
        lump_of_wad(freedoom, name, data);
        lumps.push_back({name, data});
    }
    return make_wad_with_data(lumps);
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
    std::string freedoom = read_bytes(FREEDOOM2);
    const std::vector<DemoWad> wads = {
        {"WADS/CASTLE.WAD", {1, 2, 3, 5}, {"DSPISTOL", "D_RUNNIN"}},
        {"WADS/TUNES.WAD", {}, {"D_RUNNIN", "D_STALKS", "D_COUNTD"}},
        {"WADS/Sound Pack.wad", {}, {"DSPISTOL", "DPPISTOL", "DSSHOTGN"}},
        {"WADS/LEVELS/HELL.WAD", {7, 8}, {"TROOA1", "BOSSBACK"}},
        {"WADS/LEVELS/ARENA.WAD", {1}, {"PLAYPAL", "COLORMAP"}},
        {"WADS/LEVELS/OLD/GFX.WAD", {}, {"TITLEPIC", "INTERPIC", "S_START"}},
    };
    for (const DemoWad& wad : wads) {
        write(root / wad.path, wad_bytes(wad, freedoom));
    }
    write(root / "VELMORA2.CFG", CONFIG);
    std::printf("demo collection written to %s%s\n", root.c_str(),
                freedoom.empty() ? " (without Freedoom: its maps are names only)" : "");
    return 0;
}
