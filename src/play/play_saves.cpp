#include "play/play_saves.h"

#include "play/play_home.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

const char* const SAVES_DIR = "/saves/";
constexpr size_t NAMES_MAX = 120; // the names' part of a directory name, well below 255

// Each port's own switch for the directory of its saved games.
const struct {
    const char* port;
    const char* save_switch;
} SAVE_SWITCHES[] = {{"chocolate-doom", "-savedir"},
                     {"crispy-doom", "-savedir"},
                     {"dsda-doom", "-save"},
                     {"prboom-plus", "-save"}};

// A name a shell and a file manager show as it is.
std::string plain_name(const std::string& name) {
    std::string plain;
    for (char c : name) {
        bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
        plain += kept ? c : '_';
    }
    return plain;
}

// FNV-1a, 32 bits: the same set gives the same name on every run.
uint32_t set_hash(const std::vector<std::string>& files) {
    uint32_t hash = 2166136261u;
    for (const std::string& file : files) {
        for (char c : file + '\n') {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
    }
    return hash;
}

std::string canonical_or_same(const std::string& path) {
    std::error_code failed;
    fs::path found = fs::canonical(path, failed);
    return failed ? path : found.string();
}

// The port as installed: Debian's "doom" and "boom" are links to the port they choose.
const char* save_switch_of(const std::string& port) {
    std::string name = fs::path(canonical_or_same(port)).filename().string();
    for (const auto& entry : SAVE_SWITCHES) {
        if (name == entry.port) {
            return entry.save_switch;
        }
    }
    return nullptr;
}

} // namespace

std::string save_dir_of_set(const std::string& iwad, const std::vector<std::string>& wad_files) {
    std::vector<std::string> set;
    for (const std::string& file : wad_files.empty() ? std::vector<std::string>{iwad} : wad_files) {
        set.push_back(canonical_or_same(file));
    }
    std::string names;
    for (const std::string& file : set) {
        names += (names.empty() ? "" : "+") + plain_name(fs::path(file).filename().string());
    }
    char hash[16];
    std::snprintf(hash, sizeof hash, "-%08x", set_hash(set));
    return play_home_dir() + SAVES_DIR + names.substr(0, NAMES_MAX) + hash;
}

void add_save_switches(const std::string& port, const std::string& iwad,
                       const std::vector<std::string>& wad_files, std::vector<std::string>& args) {
    const char* save_switch = save_switch_of(port);
    if (save_switch == nullptr) {
        std::cerr << "velmora-play: " << fs::path(port).filename().string()
                  << " has no save directory switch known here; it saves where it always does"
                  << std::endl;
        return;
    }
    std::string dir = save_dir_of_set(iwad, wad_files);
    std::error_code failed;
    fs::create_directories(dir, failed);
    args.insert(args.end(), {save_switch, dir});
    std::cerr << "velmora-play: the saves of this set of WADs are in " << dir << std::endl;
}
