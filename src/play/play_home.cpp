/*
 * Keeps a home directory for the launcher and hands its drive map over in the VELMORA_DRIVES
 * environment variable. The map is a vector of drives shared by the helpers: its first element is
 * C:, the home itself, and the rest mirror the drives file. Entering the home reads that file,
 * changes the current directory and sets the variable. Adding directories resolves their names
 * first, then enters the home, and for each one maps a drive, starts the DOS drives, asks them for
 * the DOS path and writes it to the configuration. Helpers that fail return false with a message
 * in error, which ends the run.
 */
#include "play/play_home.h"

#include "platform/dos/host_drives.h"
#include "platform/platform.h"
#include "play/host_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// This name and the next begin with a slash because they are appended straight to a directory;
// CONFIG_NAME has none, since it is also looked up as a bare file name.
const char* const HOME_NAME = "/velmora2";
const char* const DRIVES_FILE = "/velmora-play.drives";
const char* const CONFIG_NAME = "VELMORA2.CFG";
constexpr char HOME_DRIVE = 'C';
// D to Y leaves room for 22 added drives; the message in map_directory spells this range out and
// has to follow a change here.
constexpr char FIRST_ADDED_DRIVE = 'D';
constexpr char LAST_ADDED_DRIVE = 'Y'; // DOSBox keeps Z: for itself
constexpr int ADD_FAILED = 2;

// Roots are compared as text by lies_below and cut off as text by dos_path_of, so a root other
// than "/" must have no slash at its end.
struct MappedDrive {
    char letter;
    std::string root; // canonical host directory
};

// The :: is needed: without it the call would find this function again, through the conversion to
// std::string, and never end.
bool same_ignoring_case(const std::string& first, const std::string& second) {
    return first.size() == second.size() && ::same_ignoring_case(first.c_str(), second.c_str());
}

// DOS matches names without regard to case; a name with a directory in it is taken as
// there, since the player wrote it for the drives they have.
bool config_in_current_dir(const std::string& name) {
    if (name.find_first_of("\\/:") != std::string::npos) {
        return true;
    }
    std::error_code failed;
    // A directory that cannot be opened gives an empty range, so the answer is then false.
    for (const fs::directory_entry& entry : fs::directory_iterator(".", failed)) {
        if (same_ignoring_case(entry.path().filename().string(), name)) {
            return true;
        }
    }
    return false;
}

// Resolves links and dot parts, which needs the path to exist; "" stands for any failure, and
// resolve_dirs tests for it.
std::string canonical_host(const std::string& path) {
    std::error_code failed;
    fs::path found = fs::canonical(path, failed);
    return failed ? "" : found.string();
}

std::string drives_file() {
    return play_home_dir() + DRIVES_FILE;
}

// The home's drives: C: the home, then those of the drives file, "LETTER=HOSTDIR" a line.
bool read_drives(std::vector<MappedDrive>& drives, std::string& error) {
    // The home must exist by now, or its root would be ""; both callers run make_home first.
    drives = {{HOME_DRIVE, canonical_host(play_home_dir())}};
    // A drives file that is not there yet is no error: the loop reads nothing and C: remains the
    // one drive.
    std::ifstream in(drives_file());
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        std::error_code failed;
        // The length is tested first, so that line[1] and the directory after it exist; the
        // shortest good line is like "D=/".
        if (line.size() < 3 || line[1] != '=' || !fs::is_directory(line.substr(2), failed)) {
            error = "the line \"" + line + "\" of " + drives_file() +
                    " maps no drive to a directory that exists";
            return false;
        }
        // The letter is stored as a capital because free_letter compares it with the capitals D to
        // Y.
        drives.push_back({ascii_upper(line[0]), line.substr(2)});
    }
    return true;
}

// Two drives give "C=/data/velmora2;D=/srv/wads". Nothing escapes the semicolon, which is why
// map_directory refuses a directory with one in its name.
std::string drives_setting(const std::vector<MappedDrive>& drives) {
    std::string setting;
    for (const MappedDrive& drive : drives) {
        setting += (setting.empty() ? "" : ";") + std::string(1, drive.letter) + "=" + drive.root;
    }
    return setting;
}

bool make_home(std::string& error) {
    std::error_code failed;
    fs::create_directories(play_home_dir(), failed);
    // An existing home is no failure. The chdir holds for the whole process, so relative names
    // from the player have to be resolved before this.
    if (failed || chdir(play_home_dir().c_str()) != 0) {
        error = "cannot make or enter the launcher's home " + play_home_dir();
        return false;
    }
    return true;
}

// Starts the drives in the home, with the setting in the environment for the launcher.
bool start_home_drives(const std::vector<MappedDrive>& drives, std::string& error) {
    std::string setting = drives_setting(drives);
    // The 1 lets setenv replace an earlier value, which matters because add_one comes here once
    // for each directory, with a map that may have grown.
    setenv("VELMORA_DRIVES", setting.c_str(), 1);
    return host_drives_start(setting.c_str(), error);
}

// With HOME=/home/u, "~/maps" becomes "/home/u/maps"; "~other/maps" stays as written.
std::string expanded_home(const std::string& dir) {
    if (dir == "~" || dir.rfind("~/", 0) == 0) {
        return env_or_empty("HOME") + dir.substr(1);
    }
    return dir;
}

// The slash test keeps /srv/wads2 from counting as below /srv/wads: the character at index 9 is
// "2". The root "/" already ends in its slash, so it is let through on its own.
bool lies_below(const std::string& path, const std::string& root) {
    return path == root || (path.rfind(root, 0) == 0 && (root == "/" || path[root.size()] == '/'));
}

// The drive whose root holds the directory, the nearest one when several do.
const MappedDrive* drive_holding(const std::vector<MappedDrive>& drives, const std::string& dir) {
    const MappedDrive* holder = nullptr;
    for (const MappedDrive& drive : drives) {
        // The longest root is the nearest: with C: at /srv and D: at /srv/wads, /srv/wads/x goes
        // to D:. The result points into the vector, so it must not be kept across a push_back.
        if (lies_below(dir, drive.root) &&
            (holder == nullptr || drive.root.size() > holder->root.size())) {
            holder = &drive;
        }
    }
    return holder;
}

// Gives the lowest letter not in use, so D and F taken yields E; 0 means that none is left.
char free_letter(const std::vector<MappedDrive>& drives) {
    for (char letter = FIRST_ADDED_DRIVE; letter <= LAST_ADDED_DRIVE; ++letter) {
        bool taken = false;
        for (const MappedDrive& drive : drives) {
            taken = taken || drive.letter == letter;
        }
        if (!taken) {
            return letter;
        }
    }
    return 0;
}

// The DOS name by which the directory's entry host_name is reached, found as the page
// finds names: a search of the DOS directory, each match looked up on the host.
bool dos_name_in(const std::string& dos_dir, const std::string& host_dir, std::string& dos_name) {
    DosFindData found;
    // dos_dir has to end in a backslash, since the pattern and the candidate names are simply
    // appended to it.
    std::string pattern = dos_dir + "*.*";
    const uint8_t mask = DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
    for (bool more = dos_find_first(pattern.c_str(), mask, &found); more;
         more = dos_find_next(&found)) {
        HostPath path;
        std::string candidate = dos_dir + found.name;
        // Entries are recognised by the host directory they lead to, not by their spelling,
        // because a DOS name may be a shortened form of the host name.
        if ((found.attributes & DOS_ATTR_DIRECTORY) != 0 &&
            host_find_path(candidate.c_str(), path) && canonical_host(path.host) == host_dir) {
            dos_name = found.name;
            return true;
        }
    }
    return false;
}

// The DOS path of a host directory on the drive that holds it, "D:\MYMAPS~1\".
bool dos_path_of(const MappedDrive& drive, const std::string& host_dir, std::string& dos_path,
                 std::string& error) {
    dos_path = std::string(1, drive.letter) + ":\\";
    std::string host = drive.root;
    std::string rest = host_dir.substr(drive.root.size());
    std::istringstream names(rest);
    for (std::string name; std::getline(names, name, '/');) {
        // The slash at the start of rest yields an empty first name, as /doom/maps splits into "",
        // "doom" and "maps".
        if (name.empty()) {
            continue;
        }
        host += (host == "/" ? "" : "/") + name;
        std::string dos_name;
        if (!dos_name_in(dos_path, host, dos_name)) {
            error = host + " has no DOS name on drive " + dos_path.substr(0, 2) + " (" +
                    drive.root + "): DOS cannot reach it by any name";
            return false;
        }
        dos_path += dos_name + "\\";
    }
    if (dos_path.size() > 3) {
        dos_path.pop_back(); // only a root keeps its backslash
    }
    return true;
}

std::string dos_line(const std::string& text) {
    return text + "\r\n";
}

// Appends the line to the home's configuration, keeping what is there: a final Ctrl-Z
// (DOS's end of text) stays last, a last line without its end gets one.
bool add_config_line(const std::string& line, bool& added, std::string& error) {
    std::string path = play_home_dir() + "/" + CONFIG_NAME;
    // A missing configuration reads as empty text, so the file is then created with this one line.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = text.find(DOS_END_OF_TEXT);
    // The tail is the end mark and whatever follows it; it is set aside here and put back after
    // the new line.
    std::string tail = end == std::string::npos ? "" : text.substr(end);
    text = text.substr(0, end);
    std::istringstream lines(text);
    added = true;
    for (std::string old; std::getline(lines, old);) {
        // Dropping the carriage return lets lines ending in CR LF and in LF alone both match;
        // otherwise a line must agree in full, spaces included, but for case.
        if (!old.empty() && old.back() == '\r') {
            old.pop_back();
        }
        added = added && !same_ignoring_case(old, line);
    }
    if (!added) {
        return true;
    }
    if (!text.empty() && text.back() != '\n') {
        text += "\r\n";
    }
    // The new text goes to a file beside the old one and is renamed over it, so a failed write
    // leaves the player's configuration whole.
    std::string fresh = path + ".velmora-play-new";
    if (!write_text_file(fresh, text + dos_line(line) + tail) ||
        std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool write_drives(const std::vector<MappedDrive>& drives, std::string& error) {
    std::string text;
    // Starts at 1 because read_drives supplies C: by itself; writing it too would list it twice at
    // the next read.
    for (size_t i = 1; i < drives.size(); ++i) {
        text += std::string(1, drives[i].letter) + "=" + drives[i].root + "\n";
    }
    if (!write_text_file(drives_file(), text)) {
        error = "cannot write " + drives_file();
        return false;
    }
    return true;
}

// A drive for the directory when none holds it; says which.
bool map_directory(std::vector<MappedDrive>& drives, const std::string& dir, std::string& error) {
    // The home counts as well, so a directory below it is reached through C: and takes no letter.
    if (drive_holding(drives, dir) != nullptr) {
        return true;
    }
    char letter = free_letter(drives);
    if (letter == 0) {
        error = "no drive letter is left for " + dir + " (D: to Y: are mapped)";
        return false;
    }
    if (dir.find(';') != std::string::npos) {
        error = "cannot map " + dir + ": VELMORA_DRIVES cannot hold a name with \";\"";
        return false;
    }
    drives.push_back({letter, dir});
    std::cout << "velmora-play: drive " << letter << ": is now " << dir << std::endl;
    return write_drives(drives, error);
}

// The host directories as given, taken from the current directory before the home is.
bool resolve_dirs(const std::vector<std::string>& given, std::vector<std::string>& dirs,
                  std::string& error) {
    for (const std::string& name : given) {
        std::string dir = canonical_host(expanded_home(name));
        std::error_code failed;
        // The second test is needed because canonical_host also succeeds for a plain file. One bad
        // name ends the run before anything is written.
        if (dir.empty() || !fs::is_directory(dir, failed)) {
            error = name + ": no such directory";
            return false;
        }
        dirs.push_back(dir);
    }
    return true;
}

bool add_one(std::vector<MappedDrive>& drives, const std::string& dir, std::string& error) {
    std::string dos_path;
    // The order matters: map_directory ensures that some drive holds the directory, so
    // drive_holding is not null when dereferenced, and the drives must be running before
    // dos_path_of searches them.
    if (!map_directory(drives, dir, error) || !start_home_drives(drives, error) ||
        !dos_path_of(*drive_holding(drives, dir), dir, dos_path, error)) {
        return false;
    }
    std::string line = "WADDIR " + dos_path + " /S";
    bool added = false;
    if (!add_config_line(line, added, error)) {
        return false;
    }
    std::cout << "velmora-play: " << dir << " is " << dos_path << "; " << CONFIG_NAME << " in "
              << play_home_dir() << (added ? " now has " : " has already ") << line << std::endl;
    return true;
}

} // namespace

LauncherConfig launcher_config(const std::vector<std::string>& launcher_args) {
    LauncherConfig config = {CONFIG_NAME, false};
    for (const std::string& arg : launcher_args) {
        // A later +NAME replaces an earlier one, and a lone "+" is passed over, as it names
        // nothing.
        if (arg.size() > 1 && arg[0] == '+') {
            config = {arg.substr(1), true};
        }
    }
    return config;
}

std::string env_or_empty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string xdg_data_home() {
    std::string data = env_or_empty("XDG_DATA_HOME");
    // A relative value is to be ignored, as the base directory rules say.
    if (!data.empty() && data[0] == '/') {
        return data;
    }
    return env_or_empty("HOME") + "/.local/share";
}

std::string play_home_dir() {
    return xdg_data_home() + HOME_NAME;
}

bool enter_play_home(const std::vector<std::string>& launcher_args, std::string& error) {
    // getenv is asked directly because env_or_empty cannot tell an empty variable from one not
    // set; here an empty one still counts as set.
    if (std::getenv("VELMORA_DRIVES") != nullptr ||
        config_in_current_dir(launcher_config(launcher_args).name)) {
        return true;
    }
    std::vector<MappedDrive> drives;
    if (!make_home(error) || !read_drives(drives, error)) {
        return false;
    }
    std::string setting = drives_setting(drives);
    setenv("VELMORA_DRIVES", setting.c_str(), 1);
    std::cerr << "velmora-play: no " << launcher_config(launcher_args).name
              << " here and no VELMORA_DRIVES: playing from the launcher's home, C: is "
              << play_home_dir() << std::endl;
    if (!is_file(play_home_dir() + "/" + CONFIG_NAME)) {
        std::cerr << "velmora-play: it names no WAD directory yet; velmora-play --add-wads DIR "
                     "adds yours"
                  << std::endl;
    }
    return true;
}

int add_wad_dirs(const std::vector<std::string>& dirs) {
    bool drives_set = std::getenv("VELMORA_DRIVES") != nullptr; // before the home sets it
    std::vector<MappedDrive> drives;
    std::vector<std::string> host_dirs;
    std::string error;
    bool done =
        resolve_dirs(dirs, host_dirs, error) && make_home(error) && read_drives(drives, error);
    // Each directory is finished, with its files written, before the next begins, so a failure at
    // the third leaves the first two added.
    for (size_t i = 0; done && i < host_dirs.size(); ++i) {
        done = add_one(drives, host_dirs[i], error);
    }
    if (!done) {
        std::cerr << "velmora-play: " << error << std::endl;
        return ADD_FAILED;
    }
    if (drives_set) {
        std::cout << "velmora-play: VELMORA_DRIVES is set, so velmora-play plays from its drives "
                     "until it is unset, not from the home"
                  << std::endl;
    }
    return 0;
}
