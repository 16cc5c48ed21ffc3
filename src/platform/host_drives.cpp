#include "platform/host_drives.h"

#include "platform/dos_names.h"
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <string_view>
#include <vector>

namespace {

constexpr int HOST_DRIVE_COUNT = 26;
constexpr int HOST_DEFAULT_DRIVE = 3; // C:
// The longest current directory DOS gives a program: drive, colon, backslash and path.
constexpr size_t HOST_DOS_PATH_LIMIT = 255;
// Searches a program leaves unfinished are dropped, oldest first, beyond this many.
constexpr size_t HOST_SEARCH_LIMIT = 64;
// Naming a large directory of long names costs more than opening one of its files, so the
// most recent namings are kept: enough for every directory a configuration can list, so
// that a scan of a deep tree does not name each parent again for every child it enters.
constexpr size_t HOST_LISTING_LIMIT = 512;
// A directory changed in the same clock tick as it was read would keep its modification
// time, so only a listing read this long after the last change is kept.
constexpr time_t HOST_LISTING_SETTLE_SECONDS = 2;

// One directory below a drive's root: the host's name for it and the DOS name it was
// reached by.
struct PathStep {
    std::string host_name;
    std::string dos_name;
};

struct HostDrive {
    bool mapped = false;
    std::string root; // canonical host path
    std::vector<PathStep> current;
};

struct HostSearch {
    int16_t id = 0;
    std::vector<DosFindData> matches;
};

// The DOS names of a directory as they were when its modification time was last seen.
struct CachedListing {
    std::string dir;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::vector<DosNamedEntry> entries;
};

struct HostMachine {
    HostDrive drives[HOST_DRIVE_COUNT];
    int current_drive = HOST_DEFAULT_DRIVE;
    std::deque<HostSearch> searches;
    int16_t next_search_id = 0;
    std::deque<CachedListing> listings;
};

HostMachine machine;

// ---------------------------------------------------------------------------------------
// Host paths

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

std::string join_host(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
}

std::string host_dir_of(const HostDrive& drive, const std::vector<PathStep>& steps) {
    std::string path = drive.root;
    for (const PathStep& step : steps) {
        path = join_host(path, step.host_name);
    }
    return path;
}

bool canonical_path(const std::string& path, std::string& out) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) {
        return false;
    }
    out = buffer;
    return true;
}

bool lies_below(const std::string& path, const std::string& root) {
    if (path == root || root == "/") {
        return true;
    }
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

bool inside_mapped_drive(const std::string& real_path) {
    return std::any_of(
        std::begin(machine.drives), std::end(machine.drives),
        [&](const HostDrive& drive) { return drive.mapped && lies_below(real_path, drive.root); });
}

// ---------------------------------------------------------------------------------------
// Directory entries as DOS sees them

enum HostEntryKind : uint8_t {
    HOST_ENTRY_HIDDEN, // not a regular file or directory, or a link leaving the drives
    HOST_ENTRY_FILE,
    HOST_ENTRY_DIRECTORY,
};

HostEntryKind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) {
        return HOST_ENTRY_FILE;
    }
    return S_ISDIR(mode) ? HOST_ENTRY_DIRECTORY : HOST_ENTRY_HIDDEN;
}

HostEntryKind entry_kind(const std::string& path, unsigned char type) {
    if (type == DT_REG) {
        return HOST_ENTRY_FILE;
    }
    if (type == DT_DIR) {
        return HOST_ENTRY_DIRECTORY;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return HOST_ENTRY_HIDDEN;
    }
    if (!S_ISLNK(info.st_mode)) {
        return kind_of_mode(info.st_mode);
    }
    std::string target;
    if (!canonical_path(path, target) || !inside_mapped_drive(target) ||
        stat(target.c_str(), &info) != 0) {
        return HOST_ENTRY_HIDDEN;
    }
    return kind_of_mode(info.st_mode);
}

bool is_dot_entry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Every entry the host lists takes part in the naming, in the host's order, since the
// emulator numbers the aliases in that order; those DOS does not see are left out after.
bool read_listing(const std::string& dir, std::vector<DosNamedEntry>& entries) {
    entries.clear();
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) {
        return false;
    }
    std::vector<HostEntryKind> kinds;
    while (const dirent* entry = readdir(handle)) {
        if (is_dot_entry(entry->d_name)) {
            continue;
        }
        HostEntryKind kind = entry_kind(join_host(dir, entry->d_name), entry->d_type);
        entries.push_back(DosNamedEntry{entry->d_name, {}, kind == HOST_ENTRY_DIRECTORY});
        kinds.push_back(kind);
    }
    closedir(handle);
    assign_dos_names(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].reachable = entries[i].reachable && kinds[i] != HOST_ENTRY_HIDDEN;
    }
    std::erase_if(entries, [](const DosNamedEntry& entry) { return !entry.reachable; });
    return true;
}

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const CachedListing* cached_listing(const std::string& dir, const struct stat& info) {
    for (const CachedListing& listing : machine.listings) {
        // The numbers first: they tell hundreds of listings apart faster than the paths.
        if (listing.inode == info.st_ino && listing.device == info.st_dev && listing.dir == dir &&
            same_time(listing.modified, info.st_mtim)) {
            return &listing;
        }
    }
    return nullptr;
}

void remember_listing(const std::string& dir, const struct stat& info, time_t read_at,
                      const std::vector<DosNamedEntry>& entries) {
    if (read_at - info.st_mtim.tv_sec < HOST_LISTING_SETTLE_SECONDS) {
        return;
    }
    std::erase_if(machine.listings, [&](const CachedListing& old) { return old.dir == dir; });
    machine.listings.push_back({dir, info.st_dev, info.st_ino, info.st_mtim, entries});
    if (machine.listings.size() > HOST_LISTING_LIMIT) {
        machine.listings.pop_front();
    }
}

// Every entry of a host directory that DOS sees, with its DOS name, in the host's order.
bool list_directory(const std::string& dir, std::vector<DosNamedEntry>& entries) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) {
        entries.clear();
        return false;
    }
    if (const CachedListing* listing = cached_listing(dir, info)) {
        entries = listing->entries;
        return true;
    }
    time_t read_at = std::time(nullptr);
    if (!read_listing(dir, entries)) {
        return false;
    }
    remember_listing(dir, info, read_at, entries);
    return true;
}

// Looks found.dos_name up among entries; found becomes the entry.
bool find_in_listing(const std::vector<DosNamedEntry>& entries, DosNamedEntry& found) {
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const DosNamedEntry& e) {
        return std::strcmp(e.dos_name, found.dos_name) == 0;
    });
    if (entry == entries.end()) {
        return false;
    }
    found = *entry;
    return true;
}

// The host entry a DOS name stands for. A name that is its own DOS name is found without
// naming the whole directory when one host name alone matches it; an alias, or a name
// that several host names match, needs every name of the directory.
bool find_plain_name(const std::string& dir, std::string_view dos_name, DosNamedEntry& found) {
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) {
        return false;
    }
    // Every host name the emulator would read as this name, a final dot or not, whatever
    // its kind: with two of them the first listed takes the name.
    std::string with_dot = std::string(dos_name) + ".";
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(handle)) {
        if (same_ignoring_case(entry->d_name, dos_name) ||
            same_ignoring_case(entry->d_name, with_dot)) {
            candidates.push_back(entry->d_name);
        }
    }
    closedir(handle);
    if (candidates.size() != 1) {
        return false;
    }
    HostEntryKind kind = entry_kind(join_host(dir, candidates.front()), DT_UNKNOWN);
    found.host_name = candidates.front();
    found.is_directory = kind == HOST_ENTRY_DIRECTORY;
    return kind != HOST_ENTRY_HIDDEN;
}

bool find_entry(const std::string& dir, std::string_view component, DosNamedEntry& found) {
    if (!dos_upper_name(component, found.dos_name)) {
        return false;
    }
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) {
        return false;
    }
    if (const CachedListing* listing = cached_listing(dir, info)) {
        return find_in_listing(listing->entries, found);
    }
    // A directory that has settled is named once and kept: a scan walks through the same
    // parents again for every directory below them.
    if (std::time(nullptr) - info.st_mtim.tv_sec >= HOST_LISTING_SETTLE_SECONDS) {
        std::vector<DosNamedEntry> entries;
        return list_directory(dir, entries) && find_in_listing(entries, found);
    }
    if (std::strchr(found.dos_name, '~') == nullptr &&
        find_plain_name(dir, found.dos_name, found)) {
        return true;
    }
    std::vector<DosNamedEntry> entries;
    return list_directory(dir, entries) && find_in_listing(entries, found);
}

// ---------------------------------------------------------------------------------------
// DOS paths

struct DosPath {
    int drive = 0;
    bool absolute = false;
    std::vector<std::string> components; // empty ones (doubled backslashes) left out
};

HostDrive* mapped_drive(int drive) {
    if (drive < 1 || drive > HOST_DRIVE_COUNT || !machine.drives[drive - 1].mapped) {
        return nullptr;
    }
    return &machine.drives[drive - 1];
}

bool split_dos_path(const char* text, DosPath& path) {
    std::string_view rest = text;
    path.drive = machine.current_drive;
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = upper(rest[0]);
        if (letter < 'A' || letter > 'Z') {
            return false;
        }
        path.drive = letter - 'A' + 1;
        rest.remove_prefix(2);
    }
    path.absolute = !rest.empty() && is_separator(rest[0]);
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !is_separator(rest[end])) {
            ++end;
        }
        if (end > 0) {
            path.components.emplace_back(rest.substr(0, end));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return mapped_drive(path.drive) != nullptr;
}

// Takes one step from a directory: ".", "..", or into a subdirectory. Above the root
// ".." fails, so that no path leaves its drive.
bool step_into(const HostDrive& drive, std::vector<PathStep>& steps, const std::string& name) {
    if (name == ".") {
        return true;
    }
    if (name == "..") {
        if (steps.empty()) {
            return false;
        }
        steps.pop_back();
        return true;
    }
    DosNamedEntry found;
    if (!find_entry(host_dir_of(drive, steps), name, found) || !found.is_directory) {
        return false;
    }
    steps.push_back({found.host_name, found.dos_name});
    return true;
}

// Walks the first count components of a path, each of which must be a directory.
bool walk_directories(const DosPath& path, size_t count, std::vector<PathStep>& steps) {
    const HostDrive& drive = *mapped_drive(path.drive);
    steps = path.absolute ? std::vector<PathStep>{} : drive.current;
    for (size_t i = 0; i < count; ++i) {
        if (!step_into(drive, steps, path.components[i])) {
            return false;
        }
    }
    return true;
}

bool owner_may_write(const std::string& host) {
    struct stat info;
    return stat(host.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) != 0;
}

// Resolves a path; when the last component names nothing, target names what would be
// made there.
bool resolve_path(const char* dos_path, HostPath& target) {
    DosPath path;
    if (dos_path == nullptr || !split_dos_path(dos_path, path)) {
        return false;
    }
    const HostDrive& drive = *mapped_drive(path.drive);
    std::vector<PathStep> steps;
    size_t count = path.components.size();
    const std::string last = count > 0 ? path.components.back() : ".";
    if (last == "." || last == "..") {
        if (!walk_directories(path, count, steps)) {
            return false;
        }
        target.host = host_dir_of(drive, steps);
        target.exists = true;
        target.is_directory = true;
        return true;
    }
    if (!walk_directories(path, count - 1, steps)) {
        return false;
    }
    std::string directory = host_dir_of(drive, steps);
    DosNamedEntry found;
    target.exists = find_entry(directory, last, found);
    if (!target.exists && found.dos_name[0] == '\0') {
        return false;
    }
    target.host = join_host(directory, target.exists ? found.host_name : found.dos_name);
    target.is_directory = target.exists && found.is_directory;
    return true;
}

std::string dos_text_of(int drive, const std::vector<PathStep>& steps) {
    std::string text(1, static_cast<char>('A' + drive - 1));
    text += ":\\";
    for (size_t i = 0; i < steps.size(); ++i) {
        text += (i > 0 ? "\\" : "") + steps[i].dos_name;
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// Start

bool parse_drive_pair(std::string_view pair, const std::string& host_cwd, std::string& error) {
    size_t equals = pair.find('=');
    char letter = pair.empty() ? '\0' : upper(pair[0]);
    if (equals != 1 || letter < 'A' || letter > 'Z') {
        error = "VELMORA_DRIVES: \"" + std::string(pair) + "\" is no LETTER=HOSTDIR pair";
        return false;
    }
    HostDrive& drive = machine.drives[letter - 'A'];
    std::string dir(pair.substr(2));
    if (drive.mapped) {
        error = std::string("VELMORA_DRIVES: drive ") + letter + " is given twice";
        return false;
    }
    if (dir.empty()) {
        error = std::string("VELMORA_DRIVES: drive ") + letter + " has no directory";
        return false;
    }
    if (dir[0] != '/') {
        dir = join_host(host_cwd, dir);
    }
    struct stat info;
    if (!canonical_path(dir, drive.root) || stat(drive.root.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        error = "VELMORA_DRIVES: directory " + dir + " does not exist";
        return false;
    }
    drive.mapped = true;
    return true;
}

bool map_drives(std::string_view setting, const std::string& host_cwd, std::string& error) {
    while (!setting.empty()) {
        size_t end = std::min(setting.find(';'), setting.size());
        std::string_view pair = setting.substr(0, end);
        if (!pair.empty() && !parse_drive_pair(pair, host_cwd, error)) {
            return false;
        }
        setting.remove_prefix(std::min(end + 1, setting.size()));
    }
    if (std::none_of(std::begin(machine.drives), std::end(machine.drives),
                     [](const HostDrive& drive) { return drive.mapped; })) {
        error = "VELMORA_DRIVES: no drive is given";
        return false;
    }
    return true;
}

int drive_holding(const std::string& host_dir) {
    int best = 0;
    size_t best_length = 0;
    for (int i = 0; i < HOST_DRIVE_COUNT; ++i) {
        const HostDrive& drive = machine.drives[i];
        if (drive.mapped && lies_below(host_dir, drive.root) &&
            (best == 0 || drive.root.size() > best_length)) {
            best = i + 1;
            best_length = drive.root.size();
        }
    }
    return best;
}

// The DOS names of the directories from a drive's root down to host_dir.
bool steps_to(const HostDrive& drive, const std::string& host_dir, std::vector<PathStep>& steps) {
    std::string_view rest = host_dir;
    rest.remove_prefix(std::min(drive.root.size(), rest.size()));
    std::string dir = drive.root;
    std::vector<DosNamedEntry> entries;
    while (!rest.empty()) {
        rest.remove_prefix(rest[0] == '/' ? 1 : 0);
        std::string name(rest.substr(0, rest.find('/')));
        rest.remove_prefix(name.size());
        list_directory(dir, entries);
        auto named = std::find_if(entries.begin(), entries.end(),
                                  [&](const DosNamedEntry& e) { return e.host_name == name; });
        if (named == entries.end()) {
            return false;
        }
        steps.push_back({name, named->dos_name});
        dir = join_host(dir, name);
    }
    return true;
}

bool select_start_directory(const std::string& host_cwd, std::string& error) {
    std::string real_cwd;
    int drive = canonical_path(host_cwd, real_cwd) ? drive_holding(real_cwd) : 0;
    if (drive == 0) {
        error = "VELMORA_DRIVES: the current directory " + host_cwd + " lies on no drive";
        return false;
    }
    HostDrive& start = machine.drives[drive - 1];
    if (!steps_to(start, real_cwd, start.current)) {
        error = "VELMORA_DRIVES: the current directory " + host_cwd + " cannot be read";
        return false;
    }
    if (dos_text_of(drive, start.current).size() > HOST_DOS_PATH_LIMIT) {
        error =
            "VELMORA_DRIVES: the current directory " + host_cwd + " lies deeper than DOS can name";
        return false;
    }
    machine.current_drive = drive;
    return true;
}

bool read_host_cwd(std::string& host_cwd, std::string& error) {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        error = "VELMORA_DRIVES: the host's current directory cannot be read";
        return false;
    }
    host_cwd = buffer;
    return true;
}

// ---------------------------------------------------------------------------------------
// Directory search

struct SearchPattern {
    std::string directory; // a DOS path, empty for the current directory
    std::string name;
};

SearchPattern split_pattern(const char* pattern) {
    std::string_view text = pattern;
    size_t cut = text.find_last_of("\\/");
    if (cut == std::string_view::npos) {
        cut = (text.size() >= 2 && text[1] == ':') ? 1 : std::string_view::npos;
    }
    if (cut == std::string_view::npos) {
        return {"", std::string(text)};
    }
    return {std::string(text.substr(0, cut + 1)), std::string(text.substr(cut + 1))};
}

uint32_t dos_file_size(off_t size) {
    constexpr off_t largest = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::clamp<off_t>(size, 0, largest));
}

// dir_fd is the directory opened for looking up its entries, or -1: a look-up by name
// within it spares the host the walk along the whole path for every entry.
bool describe_entry(const std::string& dir, int dir_fd, const DosNamedEntry& entry,
                    DosFindData& data) {
    struct stat info;
    int looked_up = dir_fd >= 0 ? fstatat(dir_fd, entry.host_name.c_str(), &info, 0)
                                : stat(join_host(dir, entry.host_name).c_str(), &info);
    if (looked_up != 0) {
        return false;
    }
    data = DosFindData{};
    std::snprintf(data.name, sizeof data.name, "%s", entry.dos_name);
    if (entry.is_directory) {
        data.attributes = DOS_ATTR_DIRECTORY;
        return true;
    }
    data.attributes = DOS_ATTR_ARCHIVE;
    if ((info.st_mode & S_IWUSR) == 0) {
        data.attributes |= DOS_ATTR_READ_ONLY;
    }
    data.size = dos_file_size(info.st_size);
    return true;
}

std::vector<DosFindData> search_matches(const char* pattern, uint8_t attribute_mask) {
    std::vector<DosFindData> matches;
    SearchPattern parts = split_pattern(pattern);
    HostPath dir;
    std::vector<DosNamedEntry> entries;
    if (!resolve_path(parts.directory.c_str(), dir) || !dir.exists || !dir.is_directory ||
        !list_directory(dir.host, entries)) {
        return matches;
    }
    int dir_fd = -1;
    for (const DosNamedEntry& entry : entries) {
        bool wanted = !entry.is_directory || (attribute_mask & DOS_ATTR_DIRECTORY) != 0;
        if (!wanted || !dos_pattern_matches(parts.name, entry.dos_name)) {
            continue;
        }
        if (dir_fd < 0) {
            dir_fd = open(dir.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        DosFindData data;
        if (describe_entry(dir.host, dir_fd, entry, data)) {
            matches.push_back(data);
        }
    }
    if (dir_fd >= 0) {
        close(dir_fd);
    }
    std::sort(matches.begin(), matches.end(), [](const DosFindData& a, const DosFindData& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    return matches;
}

HostSearch* search_with_id(int16_t id) {
    for (HostSearch& search : machine.searches) {
        if (search.id == id) {
            return &search;
        }
    }
    return nullptr;
}

void forget_search(int16_t id) {
    std::erase_if(machine.searches, [id](const HostSearch& search) { return search.id == id; });
}

int16_t new_search_id() {
    int16_t id = machine.next_search_id;
    machine.next_search_id =
        static_cast<int16_t>(id == std::numeric_limits<int16_t>::max() ? 0 : id + 1);
    return id;
}

void hand_out_match(HostSearch& search, int16_t position, DosFindData* found) {
    *found = search.matches[static_cast<size_t>(position)];
    found->search = search.id;
    found->position = static_cast<int16_t>(position + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Start

bool host_drives_start(const char* drives_setting, std::string& error) {
    dos_close_all();
    machine = HostMachine{};
    // A write past a file size limit then fails like a full disk instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string host_cwd;
    if (!read_host_cwd(host_cwd, error)) {
        return false;
    }
    std::string setting = drives_setting != nullptr ? drives_setting : "C=" + host_cwd;
    if (!map_drives(setting, host_cwd, error) || !select_start_directory(host_cwd, error)) {
        machine = HostMachine{};
        return false;
    }
    return true;
}

bool host_find_path(const char* dos_path, HostPath& found) {
    found = HostPath{};
    return resolve_path(dos_path, found) && found.exists;
}

bool host_target_path(const char* dos_path, HostPath& target) {
    target = HostPath{};
    if (!resolve_path(dos_path, target)) {
        return false;
    }
    target.read_only = target.exists && !target.is_directory && !owner_may_write(target.host);
    return true;
}

// ---------------------------------------------------------------------------------------
// Drives and directories

int dos_get_drive() {
    return machine.current_drive;
}

void dos_set_drive(int drive) {
    if (mapped_drive(drive) != nullptr) {
        machine.current_drive = drive;
    }
}

bool dos_get_current_dir(int drive, char* out, size_t size) {
    int number = drive == 0 ? machine.current_drive : drive;
    const HostDrive* host = mapped_drive(number);
    if (host == nullptr || out == nullptr) {
        return false;
    }
    std::string text = dos_text_of(number, host->current);
    if (text.size() + 1 > size) {
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool dos_change_dir(const char* path) {
    DosPath parts;
    if (path == nullptr || path[0] == '\0' || !split_dos_path(path, parts)) {
        return false;
    }
    std::vector<PathStep> steps;
    if (!walk_directories(parts, parts.components.size(), steps)) {
        return false;
    }
    mapped_drive(parts.drive)->current = steps;
    return true;
}

bool dos_find_first(const char* pattern, uint8_t attribute_mask, DosFindData* found) {
    if (pattern == nullptr || found == nullptr) {
        return false;
    }
    HostSearch search;
    search.matches = search_matches(pattern, attribute_mask);
    if (search.matches.empty()) {
        return false;
    }
    forget_search(machine.next_search_id);
    search.id = new_search_id();
    machine.searches.push_back(search);
    if (machine.searches.size() > HOST_SEARCH_LIMIT) {
        machine.searches.pop_front();
    }
    hand_out_match(machine.searches.back(), 0, found);
    return true;
}

bool dos_find_next(DosFindData* found) {
    if (found == nullptr) {
        return false;
    }
    HostSearch* search = search_with_id(found->search);
    if (search == nullptr) {
        return false;
    }
    if (found->position < 0 || static_cast<size_t>(found->position) >= search->matches.size()) {
        forget_search(found->search);
        return false;
    }
    hand_out_match(*search, found->position, found);
    return true;
}

bool dos_set_attributes(const char* path, uint8_t attributes) {
    HostPath target;
    if ((attributes & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) != 0 ||
        !host_find_path(path, target)) {
        return false;
    }
    if (target.is_directory) {
        // A read-only directory means nothing to DOS; its host permissions stay.
        return true;
    }
    struct stat info;
    if (stat(target.host.c_str(), &info) != 0) {
        return false;
    }
    mode_t mode = info.st_mode & 07777;
    mode = (attributes & DOS_ATTR_READ_ONLY) != 0 ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    return chmod(target.host.c_str(), mode) == 0;
}

bool dos_delete(const char* path) {
    HostPath target;
    if (!host_target_path(path, target) || !target.exists || target.is_directory ||
        target.read_only) {
        return false;
    }
    return unlink(target.host.c_str()) == 0;
}

bool host_drive_root(int drive, std::string& root) {
    const HostDrive* host = mapped_drive(drive);
    if (host == nullptr) {
        return false;
    }
    root = host->root;
    return true;
}
