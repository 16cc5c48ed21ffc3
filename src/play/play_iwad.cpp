/*
 * Finds an IWAD for the source port and checks that it can serve as DOOM II. An explicit file
 * comes first, then the one from the game directory, then the places named by the environment and
 * the system. The first candidate goes to take, which runs iwad_fault on it, and that verdict ends
 * the search: a faulty file is reported and not passed over for another. The checks read the
 * header, then the lump directory it points to.
 */
#include "play/play_iwad.h"

#include "platform/platform.h"
#include "play/host_process.h"
#include "play/play_home.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// In each place, the game's own IWAD before Freedoom's.
const char* const IWAD_NAMES[] = {"doom2.wad", "freedoom2.wad"};
const char* const SYSTEM_PLACES[] = {"/usr/local/share/games/doom", "/usr/share/games/doom",
                                     "/usr/share/doom"};
// The header is four bytes of type, the lump count at offset 4 and the directory's offset at 8;
// each directory entry keeps the lump's name in its last eight bytes.
constexpr size_t WAD_HEADER_SIZE = 12;
constexpr size_t LUMP_ENTRY_SIZE = 16;
constexpr size_t LUMP_NAME_SIZE = 8;

struct IwadPlace {
    std::string label; // the setting it comes from, or "" for a directory of its own
    std::string path;
};

// DOOMWADPATH holds directories, or IWAD files themselves, separated by colons.
std::vector<IwadPlace> host_places() {
    std::vector<IwadPlace> places;
    if (!env_or_empty("DOOMWADDIR").empty()) {
        places.push_back({"DOOMWADDIR", env_or_empty("DOOMWADDIR")});
    }
    std::string path = env_or_empty("DOOMWADPATH");
    // "/a::/b" gives "/a" and "/b": the empty part between the colons has end equal to start and
    // is skipped. After the last part find returns npos, which min cuts to the length, and the
    // loop ends.
    for (size_t start = 0; start < path.size();) {
        size_t end = std::min(path.find(':', start), path.size());
        if (end > start) {
            places.push_back({"DOOMWADPATH", path.substr(start, end - start)});
        }
        start = end + 1;
    }
    places.push_back({"", xdg_data_home() + "/games/doom"});
    for (const char* dir : SYSTEM_PLACES) {
        places.push_back({"", dir});
    }
    return places;
}

std::string place_text(const IwadPlace& place) {
    return place.label.empty() ? place.path : place.label + " " + place.path;
}

bool is_iwad_name(const std::string& name, const char* iwad_name) {
    return same_ignoring_case(name.c_str(), iwad_name);
}

// The file of the place with the name, in any case; the first in byte order when the
// case tells several apart. A place that is a file is taken when its name is the one.
std::string file_in_place(const IwadPlace& place, const char* iwad_name) {
    std::error_code failed;
    if (fs::is_regular_file(place.path, failed)) {
        return is_iwad_name(fs::path(place.path).filename().string(), iwad_name) ? place.path : "";
    }
    std::vector<std::string> matches;
    // A place that does not exist gives an empty range, so host_places may list directories
    // without checking them.
    for (const fs::directory_entry& entry : fs::directory_iterator(place.path, failed)) {
        if (is_iwad_name(entry.path().filename().string(), iwad_name) &&
            is_file(entry.path().string())) {
            matches.push_back(entry.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting makes the choice repeatable, with DOOM2.WAD
    // before doom2.wad.
    std::sort(matches.begin(), matches.end());
    return matches.empty() ? "" : matches.front();
}

// WAD numbers are little-endian, so the highest byte is taken first: 10 02 00 00 in hex gives
// 0x210, or 528. The cast keeps a byte above 127 from being sign-extended where char is signed.
uint32_t u32_at(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool holds_map01(std::ifstream& in, uint32_t count) {
    std::string entry(LUMP_ENTRY_SIZE, '\0');
    // Short names are padded with zeros to eight bytes. The explicit length keeps those zeros, so
    // that MAP01 matches and MAP010 does not.
    const std::string wanted("MAP01\0\0\0", LUMP_NAME_SIZE);
    // The stream must already stand at the lump directory. Reading an entry at a time means that a
    // huge count claims no memory, and a short read ends the loop.
    for (uint32_t i = 0; i < count && in.read(entry.data(), LUMP_ENTRY_SIZE); ++i) {
        if (entry.compare(LUMP_ENTRY_SIZE - LUMP_NAME_SIZE, LUMP_NAME_SIZE, wanted) == 0) {
            return true;
        }
    }
    return false;
}

std::string no_iwad_message(const std::string& game_dir_text) {
    std::string text = "no IWAD: looked for ";
    if (!game_dir_text.empty()) {
        text += "DOOM2.WAD in the game directory " + game_dir_text + ", then ";
    }
    text += "doom2.wad and freedoom2.wad in";
    std::vector<IwadPlace> places = host_places();
    for (size_t i = 0; i < places.size(); ++i) {
        text += (i == 0 ? " " : ", ") + place_text(places[i]);
    }
    return text + "; sudo apt install freedoom, or give --iwad=FILE";
}

// found is written only on success; on failure just error changes.
bool take(const std::string& file, const std::string& place, IwadFound& found, std::string& error) {
    std::string fault = iwad_fault(file);
    if (!fault.empty()) {
        error = "the IWAD " + file + " (" + place + ") " + fault;
        return false;
    }
    found = {file, place};
    return true;
}

} // namespace

std::string iwad_fault(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(WAD_HEADER_SIZE, '\0');
    if (!is_file(file) || !in.read(header.data(), WAD_HEADER_SIZE)) {
        return is_file(file) ? "is too short for a WAD" : "is no file";
    }
    if (header.compare(0, 4, "IWAD") != 0) {
        return "is no IWAD: its header is not \"IWAD\"";
    }
    std::error_code failed;
    uintmax_t size = fs::file_size(file, failed);
    // The sum is done in 64 bits, since a count of 0x10000000 times 16 would wrap to 0 in 32. With
    // the directory at 1000 and 10 lumps, the file must have at least 1160 bytes.
    uint64_t end = u32_at(header, 8) + uint64_t{u32_at(header, 4)} * LUMP_ENTRY_SIZE;
    // The seek is more than a check: it puts the stream where holds_map01 starts reading.
    if (failed || end > size || !in.seekg(u32_at(header, 8))) {
        return "is no IWAD: its lump directory lies outside the file";
    }
    if (!holds_map01(in, u32_at(header, 4))) {
        return "is no IWAD of DOOM II: it holds no MAP01";
    }
    return "";
}

bool search_iwad(const std::string& given, const std::string& game_dir_file,
                 const std::string& game_dir_text, IwadFound& found, std::string& error) {
    if (!given.empty()) {
        return take(given, "--iwad", found, error);
    }
    if (!game_dir_file.empty()) {
        return take(game_dir_file, "the game directory", found, error);
    }
    // Places are the outer loop, so freedoom2.wad in DOOMWADDIR wins over doom2.wad in a system
    // directory.
    for (const IwadPlace& place : host_places()) {
        for (const char* name : IWAD_NAMES) {
            std::string file = file_in_place(place, name);
            if (!file.empty()) {
                return take(file, place_text(place), found, error);
            }
        }
    }
    // game_dir_text serves only this message; it has no part in the search.
    error = no_iwad_message(game_dir_text);
    return false;
}
