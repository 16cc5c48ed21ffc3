#include "platform/dos/host_drives.h"

#include "platform/dos/directory_visit.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_links.h"
#include "platform/dos/host_listing.h"
#include "platform/dos/kept_directories.h"
#include "platform/dos/path_hints.h"
#include "platform/dos/search_matches.h"
#include "platform/host/quit_signals.h"
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

HostFd& HostFd::operator=(HostFd&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) {
            close(fd);
        }
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

HostFd::~HostFd() {
    if (fd >= 0) {
        close(fd);
    }
}

namespace {

constexpr int HOST_DRIVE_COUNT = 26;
constexpr int HOST_DEFAULT_DRIVE = 3; // C:
// The longest current directory DOS gives a program: drive, colon, backslash and path.
constexpr size_t HOST_DOS_PATH_LIMIT = 255;
// Room for the components of a path as deep as most, in one allocation.
constexpr size_t HOST_PATH_COMPONENTS_RESERVED = 8;
// Searches a program leaves unfinished are dropped, oldest first, beyond this many.
constexpr size_t HOST_SEARCH_LIMIT = 64;
// The files a run gives an identity: a full list and its notes.
constexpr size_t HOST_EXPECTED_FILES = 2048;

// One directory below a drive's root: the host's name for it and the DOS name it was
// reached by.
struct PathStep {
    std::string host_name;
    std::string dos_name;

    // Made in place by a walk's step, which takes the host name it found.
    PathStep(std::string host, const char* dos) : host_name(std::move(host)), dos_name(dos) {}
};

// A step a walk took into a subdirectory, kept so that a later walk leaving the same
// directory by the same name, while that directory shows no change, takes it again
// without looking the name up: the directory left as its fstat showed it (one whose
// times had both settled then, so that any change of its names since shows in them), the
// name as the walk was given it, and where the step led. The handle is taken again only
// once an fstat of it has shown it to be the directory the entry is itself (its inode
// the listing's), never one a link leads to, since a link's target may move while the
// link stays.
struct TakenStep {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    uint64_t name_words[2] = {}; // the name's bytes, zeros after
    uint64_t entry_device = 0;
    uint64_t entry_inode = 0;
    bool confirmed = false;
    PathStep step{std::string(), ""};
    // Held only while the kept directories hold it too: the steps add no open handles to
    // theirs, whose number is kept within the host's limit of open files.
    std::weak_ptr<const HostFd> handle;
};

struct HostDrive {
    bool mapped = false;
    std::string root; // canonical host path
    HostFd root_fd;
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<PathStep> current;
    SharedFd current_fd; // the current directory's handle; none while it is the root
    DirectoryVisit visit;
    int current_step = -1; // the taken step that led to the current directory; -1 for none
};

// A search keeps the names of its directory as they were when it began, and its own handle
// of that directory, since the program may change directory before it goes on. Each match
// is looked at on the host when it is handed out.
struct HostSearch {
    int16_t id = 0;
    int dir_fd = -1;
    SharedFd dir_shared;   // holds dir_fd, unless that is a drive's root
    int visited_drive = 0; // the drive whose current directory it searched; 0 for another
    ListingView listing;
    std::vector<uint32_t> matches; // places in the listing
};

// A file's identity (0: a free slot) and a part of the file's numbers, so that looking a
// file up reads the list of files only for the slot that is likely its own.
struct IdentitySlot {
    uint32_t identity = 0;
    uint32_t tag = 0;
};

struct HostMachine {
    HostDrive drives[HOST_DRIVE_COUNT];
    int current_drive = HOST_DEFAULT_DRIVE;
    std::deque<HostSearch> searches;
    int16_t next_search_id = 0;
    // The files given an identity in this run: identity n is files[n - 1]. The slots find
    // a file's identity by its hash, at most half of them used.
    std::vector<HostFileId> files;
    std::vector<IdentitySlot> identity_slots;
    // The steps walks took, each in the slot its directory and name pick: a scan walks from
    // the root to each directory in turn, through the parents of those before.
    std::vector<TakenStep> taken_steps;
};

HostMachine machine;

// ---------------------------------------------------------------------------------------
// Host names

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

std::string join_host(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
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

// ---------------------------------------------------------------------------------------
// The drives' roots, where the climb of host_links.cpp stops.

} // namespace

bool host_is_drive_root(const struct stat& info) {
    return std::any_of(
        std::begin(machine.drives), std::end(machine.drives), [&](const HostDrive& drive) {
            return drive.mapped && drive.device == info.st_dev && drive.inode == info.st_ino;
        });
}

namespace {} // namespace

namespace {

// ---------------------------------------------------------------------------------------
// DOS paths

struct DosPath {
    int drive = 0;
    bool absolute = false;
    // Views into the path's text, empty ones (doubled backslashes) left out.
    std::vector<std::string_view> components;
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
        path.drive = drive_number(rest[0]);
        if (path.drive == 0) {
            return false;
        }
        rest.remove_prefix(2);
    }
    path.absolute = !rest.empty() && is_separator(rest[0]);
    if (rest.find_first_not_of("\\/") != std::string_view::npos) {
        path.components.reserve(HOST_PATH_COMPONENTS_RESERVED);
    }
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

int current_handle(const HostDrive& drive) {
    return drive.current_fd != nullptr ? drive.current_fd->fd : drive.root_fd.fd;
}

// A directory reached by a walk: its DOS steps from the root and its handle, held here
// (alone or shared) or lent by the drive.
struct WalkedDir {
    std::vector<PathStep> steps;
    int fd = -1;
    HostFd held;
    SharedFd shared;
    int taken_step = -1; // the slot of the taken step that led here; -1 for none
};

void hold_directory(WalkedDir& dir, HostFd opened) {
    dir.shared = nullptr;
    dir.held = std::move(opened);
    dir.fd = dir.held.fd;
}

void share_directory(WalkedDir& dir, SharedFd handle) {
    dir.held = HostFd();
    dir.shared = std::move(handle);
    dir.fd = dir.shared->fd;
}

// What a step takes from the directory it leaves: its fstat, and the settle clock read
// after it, before any look at the directory's entries.
struct StepFrom {
    struct stat info;
    timespec looked_at;
};

bool look_at(const WalkedDir& dir, StepFrom& from) {
    if (fstat(dir.fd, &from.info) != 0) {
        return false;
    }
    from.looked_at = settle_clock();
    return true;
}

// Steps into the subdirectory host_name of the walked one, through a kept handle where one
// still leads there.
bool enter_subdirectory(WalkedDir& dir, const StepFrom& from, const std::string& host_name,
                        const std::optional<struct stat>& look = std::nullopt) {
    SharedFd next = subdirectory(dir.fd, from.info, from.looked_at, host_name, look);
    if (next == nullptr) {
        return false;
    }
    share_directory(dir, std::move(next));
    return true;
}

// Opens the directory of dir.steps again from the drive's root, by the host names the
// steps were reached by.
bool reopen_steps(const HostDrive& drive, WalkedDir& dir) {
    dir.held = HostFd();
    dir.shared = nullptr;
    dir.fd = drive.root_fd.fd;
    dir.taken_step = -1;
    return std::all_of(dir.steps.begin(), dir.steps.end(), [&](const PathStep& step) {
        StepFrom from;
        return look_at(dir, from) && enter_subdirectory(dir, from, step.host_name);
    });
}

// Room for the steps into the subdirectories of a large configuration's parents; each
// holds a handle, so they are few against the host's limit of open files.
constexpr size_t TAKEN_STEP_SLOTS = 256;

// The name of a step as two words, when it is short enough to be a DOS name.
bool step_name_words(std::string_view name, uint64_t (&words)[2]) {
    if (name.size() >= sizeof words) {
        return false;
    }
    words[0] = words[1] = 0;
    std::memcpy(words, name.data(), name.size());
    return true;
}

size_t taken_step_slot(const struct stat& info, const uint64_t (&words)[2]) {
    uint64_t hash =
        (info.st_ino * 0x9E3779B97F4A7C15ULL ^ info.st_dev ^ words[0]) * 0xBF58476D1CE4E5B9ULL ^
        words[1];
    hash = (hash ^ (hash >> 29)) * 0x94D049BB133111EBULL;
    return static_cast<size_t>(hash >> 32) & (TAKEN_STEP_SLOTS - 1);
}

// An fstat of a handle a step led to, showing the directory the entry is itself, confirms
// the step.
void confirm_step(int slot, const SharedFd& handle, dev_t device, ino_t inode) {
    if (slot < 0 || static_cast<size_t>(slot) >= machine.taken_steps.size()) {
        return;
    }
    TakenStep& step = machine.taken_steps[static_cast<size_t>(slot)];
    if (handle != nullptr && step.handle.lock() == handle && step.entry_device == device &&
        step.entry_inode == inode) {
        step.confirmed = true;
    }
}

// Takes a step taken before when it left this directory, unchanged since, by the same
// name.
bool take_step_again(WalkedDir& dir, const StepFrom& from, std::string_view name) {
    uint64_t words[2];
    if (machine.taken_steps.empty() || !step_name_words(name, words)) {
        return false;
    }
    size_t slot = taken_step_slot(from.info, words);
    const TakenStep& step = machine.taken_steps[slot];
    const struct stat& info = from.info;
    if (!step.confirmed || step.inode != info.st_ino || step.device != info.st_dev ||
        step.name_words[0] != words[0] || step.name_words[1] != words[1] ||
        !same_time(step.modified, info.st_mtim) || !same_time(step.changed, info.st_ctim)) {
        return false;
    }
    SharedFd handle = step.handle.lock();
    if (handle == nullptr) {
        return false;
    }
    share_directory(dir, std::move(handle));
    dir.steps.push_back(step.step);
    dir.taken_step = static_cast<int>(slot);
    return true;
}

// Keeps the step just taken into a subdirectory, where the directory it left had settled.
void keep_step(WalkedDir& dir, const StepFrom& from, std::string_view name,
               const DosNamedEntry& found) {
    dir.taken_step = -1;
    TakenStep step;
    if (!step_name_words(name, step.name_words) || !has_settled_wholly(from.info, from.looked_at)) {
        return;
    }
    step.device = from.info.st_dev;
    step.inode = from.info.st_ino;
    step.modified = from.info.st_mtim;
    step.changed = from.info.st_ctim;
    step.entry_device = found.device;
    step.entry_inode = found.inode;
    step.step = dir.steps.back();
    step.handle = dir.shared;
    if (machine.taken_steps.empty()) {
        machine.taken_steps.resize(TAKEN_STEP_SLOTS);
    }
    size_t slot = taken_step_slot(from.info, step.name_words);
    machine.taken_steps[slot] = std::move(step);
    dir.taken_step = static_cast<int>(slot);
}

// Takes one step from a directory: ".", "..", or into a subdirectory. Above the root
// ".." fails, so that no path leaves its drive.
bool step_into(const HostDrive& drive, WalkedDir& dir, std::string_view name) {
    if (name == ".") {
        return true;
    }
    if (name == "..") {
        if (dir.steps.empty()) {
            return false;
        }
        dir.steps.pop_back();
        return reopen_steps(drive, dir);
    }
    StepFrom from;
    if (!look_at(dir, from)) {
        return false;
    }
    confirm_step(dir.taken_step, dir.shared, from.info.st_dev, from.info.st_ino);
    if (take_step_again(dir, from, name)) {
        return true;
    }
    DosNamedEntry found;
    std::optional<struct stat> look;
    if (!find_entry(dir.fd, from.info, name, found, &look) || !found.is_directory ||
        !enter_subdirectory(dir, from, found.host_name, look)) {
        return false;
    }
    dir.steps.emplace_back(std::move(found.host_name), found.dos_name);
    keep_step(dir, from, name, found);
    return true;
}

// Walks the first count components of a path, each of which must be a directory.
bool walk_directories(const DosPath& path, size_t count, WalkedDir& dir) {
    const HostDrive& drive = *mapped_drive(path.drive);
    dir.held = HostFd();
    dir.shared = nullptr;
    if (path.absolute) {
        dir.steps.clear();
        dir.fd = drive.root_fd.fd;
        dir.taken_step = -1;
    } else {
        dir.steps = drive.current;
        dir.shared = drive.current_fd;
        dir.fd = current_handle(drive);
        dir.taken_step = drive.current_step;
    }
    dir.steps.reserve(dir.steps.size() + count);
    for (size_t i = 0; i < count; ++i) {
        if (!step_into(drive, dir, path.components[i])) {
            return false;
        }
    }
    return true;
}

// The entry's directory becomes the walked one; what it leads to is the entry itself.
void place_entry(WalkedDir& dir, const std::string& name, HostEntry& entry) {
    entry.dir_held = std::move(dir.held);
    entry.dir_shared = std::move(dir.shared);
    entry.dir_fd = dir.fd;
    entry.name = name;
    entry.target_fd = entry.dir_fd;
    entry.target_name = name;
}

// A file entry that is a link gets its target: the file inside the drives it leads to.
bool follow_file_link(HostEntry& entry) {
    if (!entry.exists || entry.is_directory) {
        return true;
    }
    if (!entry.looked) {
        if (fstatat(entry.dir_fd, entry.name.c_str(), &entry.look, AT_SYMLINK_NOFOLLOW) != 0) {
            return false;
        }
        entry.looked = true;
    }
    if (!S_ISLNK(entry.look.st_mode)) {
        return true;
    }
    LinkTarget target;
    entry.looked = false;
    if (!resolve_link(entry.dir_fd, entry.name, target) || target.is_directory) {
        return false;
    }
    entry.target_held = std::move(target.dir);
    entry.target_fd = entry.target_held.fd;
    entry.target_name = target.name;
    return true;
}

// A name in a drive's current directory, found among the names of the drive's visit: the
// directory needs no walk and no look. False for any other path, or a name the visit does
// not hold.
bool resolve_in_visit(std::string_view name, HostEntry& entry) {
    int drive_number_of_path = machine.current_drive;
    if (name.size() >= 2 && name[1] == ':') {
        drive_number_of_path = drive_number(name[0]);
        name.remove_prefix(2);
    }
    const HostDrive* drive = mapped_drive(drive_number_of_path);
    DosNamedEntry found;
    if (drive == nullptr || name.empty() || name == "." || name == ".." ||
        std::any_of(name.begin(), name.end(), is_separator) ||
        !find_in_visit(drive->visit, name, found)) {
        return false;
    }
    WalkedDir dir;
    dir.shared = drive->current_fd;
    dir.fd = current_handle(*drive);
    place_entry(dir, found.host_name, entry);
    entry.found_in_visit = true;
    entry.exists = true;
    entry.is_directory = found.is_directory;
    return true;
}

// Resolves a path; when the last component names nothing, the entry names what would be
// made there. A name in the current directory may be looked up among the names of the
// visit (for reading: an open that fails looks again); what is written, deleted or
// changed is always looked up afresh.
bool resolve_path(const char* dos_path, HostEntry& entry, bool from_visit) {
    if (dos_path != nullptr && from_visit && resolve_in_visit(dos_path, entry)) {
        return true;
    }
    DosPath path;
    if (dos_path == nullptr || !split_dos_path(dos_path, path)) {
        return false;
    }
    WalkedDir dir;
    size_t count = path.components.size();
    const std::string last(count > 0 ? path.components.back() : ".");
    if (last == "." || last == "..") {
        if (!walk_directories(path, count, dir)) {
            return false;
        }
        place_entry(dir, ".", entry);
        entry.exists = true;
        entry.is_directory = true;
        return true;
    }
    if (!walk_directories(path, count - 1, dir)) {
        return false;
    }
    DosNamedEntry found;
    struct stat info;
    std::optional<struct stat> look;
    entry.exists = fstat(dir.fd, &info) == 0 && find_entry(dir.fd, info, last, found, &look);
    if (!entry.exists && found.dos_name[0] == '\0') {
        return false;
    }
    place_entry(dir, entry.exists ? found.host_name : std::string(found.dos_name), entry);
    entry.is_directory = entry.exists && found.is_directory;
    entry.looked = entry.exists && look.has_value();
    if (entry.looked) {
        entry.look = *look;
    }
    return true;
}

bool owner_may_write(const HostEntry& entry) {
    struct stat info;
    return host_target_look(entry, info) && (info.st_mode & S_IWUSR) != 0;
}

std::string dos_path_text(int drive, const std::vector<PathStep>& steps) {
    std::string text(1, drive_letter(drive));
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
    int number = pair.empty() ? 0 : drive_number(pair[0]);
    char letter = drive_letter(number);
    if (equals != 1 || number == 0) {
        error = "VELMORA_DRIVES: \"" + std::string(pair) + "\" is no LETTER=HOSTDIR pair";
        return false;
    }
    HostDrive& drive = machine.drives[number - 1];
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
    if (canonical_path(dir, drive.root)) {
        drive.root_fd = HostFd(open(drive.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (drive.root_fd.fd < 0 || fstat(drive.root_fd.fd, &info) != 0) {
        error = "VELMORA_DRIVES: directory " + dir + " does not exist";
        return false;
    }
    drive.device = info.st_dev;
    drive.inode = info.st_ino;
    drive.mapped = true;
    learn_file_system(drive.root_fd.fd, info.st_dev);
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

// The DOS names of the directories from a drive's root down to host_dir, and the handle
// of host_dir.
bool steps_to(HostDrive& drive, const std::string& host_dir) {
    std::string_view rest = host_dir;
    rest.remove_prefix(std::min(drive.root.size(), rest.size()));
    WalkedDir dir;
    dir.fd = drive.root_fd.fd;
    while (!rest.empty()) {
        rest.remove_prefix(rest[0] == '/' ? 1 : 0);
        std::string name(rest.substr(0, rest.find('/')));
        rest.remove_prefix(name.size());
        ListingView listing = list_directory(dir.fd);
        if (listing == nullptr) {
            return false;
        }
        const std::vector<DosNamedEntry>& entries = listing->entries;
        auto named = std::find_if(entries.begin(), entries.end(),
                                  [&](const DosNamedEntry& e) { return e.host_name == name; });
        HostFd next = named == entries.end() ? HostFd() : open_directory(dir.fd, name);
        if (next.fd < 0) {
            return false;
        }
        dir.steps.push_back({name, named->dos_name});
        hold_directory(dir, std::move(next));
    }
    drive.current = std::move(dir.steps);
    if (dir.held.fd >= 0) {
        drive.current_fd = std::make_shared<const HostFd>(std::move(dir.held));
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
    if (!steps_to(machine.drives[drive - 1], real_cwd)) {
        error = "VELMORA_DRIVES: the current directory " + host_cwd + " cannot be read";
        return false;
    }
    if (dos_path_text(drive, machine.drives[drive - 1].current).size() > HOST_DOS_PATH_LIMIT) {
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

// The directory a DOS path names, reached by a walk through each of its names.
bool open_dos_directory(const char* dos_path, WalkedDir& dir) {
    DosPath path;
    return dos_path != nullptr && split_dos_path(dos_path, path) &&
           walk_directories(path, path.components.size(), dir);
}

// A search of another directory than the current one of the current drive.
bool search_elsewhere(const SearchPattern& parts, HostSearch& search) {
    WalkedDir dir;
    if (!open_dos_directory(parts.directory.c_str(), dir) ||
        (search.listing = list_directory(dir.fd)) == nullptr) {
        return false;
    }
    search.dir_fd = dir.fd;
    search.dir_shared = dir.held.fd >= 0 ? std::make_shared<const HostFd>(std::move(dir.held))
                                         : std::move(dir.shared);
    return true;
}

bool search_current(HostSearch& search) {
    HostDrive* drive = mapped_drive(machine.current_drive);
    if (drive == nullptr || !visit_for_search(drive->visit, current_handle(*drive))) {
        return false;
    }
    confirm_step(drive->current_step, drive->current_fd, drive->visit.device, drive->visit.inode);
    search.dir_fd = current_handle(*drive);
    search.dir_shared = drive->current_fd;
    search.visited_drive = machine.current_drive;
    search.listing = drive->visit.listing;
    return true;
}

// The search's matches, not yet looked at: none when its directory cannot be read.
HostSearch search_matches(const char* pattern, uint8_t attribute_mask) {
    HostSearch search;
    SearchPattern parts = split_pattern(pattern);
    if (parts.directory.empty() ? search_current(search) : search_elsewhere(parts, search)) {
        search.matches = matching_entries(*search.listing, parts, attribute_mask);
    }
    return search;
}

// Where the visit of the searched directory keeps what its entries were looked up as: only
// while the visit holds the names the search holds.
VisitedEntry* visited_entry(const HostSearch& search, uint32_t entry) {
    HostDrive* drive = mapped_drive(search.visited_drive);
    if (drive == nullptr || drive->visit.listing != search.listing ||
        drive->visit.looked_up.size() <= entry) {
        return nullptr;
    }
    return &drive->visit.looked_up[entry];
}

// Hands out the first match from position on that the host still holds, passing over the
// files unlooked at when only directories are wanted; false when none is left.
bool hand_out_match(HostSearch& search, size_t position, bool directories_only,
                    DosFindData* found) {
    for (; position < search.matches.size(); ++position) {
        uint32_t entry = search.matches[position];
        const DosNamedEntry& named = search.listing->entries[entry];
        if (directories_only && !named.is_directory) {
            continue;
        }
        SearchMatch scratch;
        const SearchMatch* match =
            describe_match(search.dir_fd, named, visited_entry(search, entry), scratch);
        if (match == nullptr) {
            continue;
        }
        *found = match->data;
        if ((match->data.attributes & DOS_ATTR_DIRECTORY) == 0) {
            found->identity = host_identity_of(match->file);
        }
        found->search = search.id;
        found->position = static_cast<int16_t>(position + 1);
        return true;
    }
    return false;
}

// The search a program goes on with, or ends, is nearly always its latest. No two
// searches kept have the same number.
std::deque<HostSearch>::iterator search_place(int16_t id) {
    std::deque<HostSearch>& searches = machine.searches;
    if (!searches.empty() && searches.back().id == id) {
        return searches.end() - 1;
    }
    auto found = std::find_if(searches.rbegin(), searches.rend(),
                              [id](const HostSearch& search) { return search.id == id; });
    return found == searches.rend() ? searches.end() : std::prev(found.base());
}

HostSearch* search_with_id(int16_t id) {
    auto place = search_place(id);
    return place == machine.searches.end() ? nullptr : &*place;
}

void forget_search(int16_t id) {
    auto place = search_place(id);
    if (place != machine.searches.end()) {
        machine.searches.erase(place);
    }
}

int16_t new_search_id() {
    int16_t id = machine.next_search_id;
    machine.next_search_id =
        static_cast<int16_t>(id == std::numeric_limits<int16_t>::max() ? 0 : id + 1);
    return id;
}

bool find_next_match(DosFindData* found, bool directories_only) {
    if (found == nullptr) {
        return false;
    }
    HostSearch* search = search_with_id(found->search);
    if (search == nullptr) {
        return false;
    }
    if (found->position < 0 ||
        !hand_out_match(*search, static_cast<size_t>(found->position), directories_only, found)) {
        forget_search(found->search);
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Start

bool host_drives_start(const char* drives_setting, std::string& error) {
    dos_close_all();
    machine = HostMachine{};
    forget_listings();
    forget_kept_directories();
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
        forget_listings();
        forget_kept_directories();
        return false;
    }
    return true;
}

bool host_find_entry(const char* dos_path, HostEntry& found) {
    found = HostEntry{};
    return resolve_path(dos_path, found, true) && found.exists;
}

int host_open_file(const char* dos_path, int (*open_found)(HostEntry& found), HostEntry& found) {
    if (!host_find_entry(dos_path, found) || found.is_directory) {
        return -1;
    }
    int fd = open_found(found);
    if (fd >= 0 || !found.found_in_visit) {
        return fd;
    }
    host_entries_changed();
    if (!host_find_entry(dos_path, found) || found.is_directory) {
        return -1;
    }
    return open_found(found);
}

bool host_target_entry(const char* dos_path, HostEntry& target) {
    target = HostEntry{};
    if (!resolve_path(dos_path, target, false) || !follow_file_link(target)) {
        return false;
    }
    target.read_only = target.exists && !target.is_directory && !owner_may_write(target);
    return true;
}

bool host_follow_link(HostEntry& entry) {
    entry.looked = false;
    return follow_file_link(entry);
}

bool host_target_look(const HostEntry& entry, struct stat& info) {
    if (entry.looked) {
        info = entry.look;
        return true;
    }
    return fstatat(entry.target_fd, entry.target_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

ListingView host_list_directory(int dir_fd) {
    return list_directory(dir_fd);
}

void host_entries_changed() {
    for (HostDrive& drive : machine.drives) {
        end_visit(drive.visit);
    }
}

// ---------------------------------------------------------------------------------------
// Drives and directories

int dos_get_drive() {
    return machine.current_drive;
}

void dos_set_drive(int drive) {
    if (mapped_drive(drive) != nullptr) {
        machine.current_drive = drive;
    } else {
        path_hint_missing_drive(drive);
    }
}

bool dos_get_current_dir(int drive, char* out, size_t size) {
    int number = drive == 0 ? machine.current_drive : drive;
    const HostDrive* host = mapped_drive(number);
    if (host == nullptr || out == nullptr) {
        return false;
    }
    std::string text = dos_path_text(number, host->current);
    if (text.size() + 1 > size) {
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool dos_change_dir(const char* path) {
    quit_signals_act();
    DosPath parts;
    if (path == nullptr || path[0] == '\0' || !split_dos_path(path, parts)) {
        return false;
    }
    WalkedDir dir;
    if (!walk_directories(parts, parts.components.size(), dir)) {
        path_hint_missing_directory(path);
        return false;
    }
    path_hint_forget();
    HostDrive& drive = *mapped_drive(parts.drive);
    end_visit(drive.visit);
    drive.current = std::move(dir.steps);
    drive.current_step = dir.taken_step;
    if (dir.held.fd >= 0) {
        drive.current_fd = std::make_shared<const HostFd>(std::move(dir.held));
    } else if (dir.shared != nullptr) {
        drive.current_fd = std::move(dir.shared);
    } else if (dir.fd == drive.root_fd.fd) {
        drive.current_fd = nullptr;
    }
    return true;
}

bool dos_find_first(const char* pattern, uint8_t attribute_mask, DosFindData* found) {
    quit_signals_act();
    if (pattern == nullptr || found == nullptr) {
        return false;
    }
    HostSearch search = search_matches(pattern, attribute_mask);
    DosFindData first;
    if (!hand_out_match(search, 0, false, &first)) {
        return false;
    }
    forget_search(machine.next_search_id);
    search.id = new_search_id();
    first.search = search.id;
    machine.searches.push_back(std::move(search));
    if (machine.searches.size() > HOST_SEARCH_LIMIT) {
        machine.searches.pop_front();
    }
    *found = first;
    return true;
}

bool dos_find_next(DosFindData* found) {
    return find_next_match(found, false);
}

bool dos_find_next_directory(DosFindData* found) {
    return find_next_match(found, true);
}

mode_t with_owner_write(mode_t mode, bool writable) {
    mode &= 07777;
    return writable ? (mode | S_IWUSR) : (mode & ~S_IWUSR);
}

// The mode is changed on the file opened, never on a name a link could turn elsewhere. A
// file its owner may not read is changed by name, refusing a link in its place.
bool set_owner_write(const HostEntry& file, bool writable) {
    const char* name = file.target_name.c_str();
    HostFd opened(openat(file.target_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (opened.fd < 0) {
        return errno == EACCES && fstatat(file.target_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(info.st_mode) &&
               fchmodat(file.target_fd, name, with_owner_write(info.st_mode, writable),
                        AT_SYMLINK_NOFOLLOW) == 0;
    }
    return fstat(opened.fd, &info) == 0 && S_ISREG(info.st_mode) &&
           fchmod(opened.fd, with_owner_write(info.st_mode, writable)) == 0;
}

bool dos_set_attributes(const char* path, uint8_t attributes) {
    HostEntry target;
    if ((attributes & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) != 0 ||
        !host_target_entry(path, target) || !target.exists) {
        return false;
    }
    if (target.is_directory) {
        // A read-only directory means nothing to DOS; its host permissions stay.
        return true;
    }
    bool changed = set_owner_write(target, (attributes & DOS_ATTR_READ_ONLY) == 0);
    host_entries_changed();
    return changed;
}

bool dos_delete(const char* path) {
    HostEntry target;
    if (!host_target_entry(path, target) || !target.exists || target.is_directory ||
        target.read_only) {
        return false;
    }
    bool deleted = unlinkat(target.dir_fd, target.name.c_str(), 0) == 0;
    host_entries_changed();
    return deleted;
}

bool host_find_path(const char* dos_path, HostPath& found) {
    found = HostPath{};
    HostEntry entry;
    std::string dir;
    if (!host_find_entry(dos_path, entry) || !follow_file_link(entry) ||
        !handle_path(entry.target_fd, dir)) {
        return false;
    }
    found.host = entry.target_name == "." ? dir : join_host(dir, entry.target_name);
    found.is_directory = entry.is_directory;
    return true;
}

bool host_drive_root(int drive, std::string& root) {
    const HostDrive* host = mapped_drive(drive);
    if (host == nullptr) {
        return false;
    }
    root = host->root;
    return true;
}

// ---------------------------------------------------------------------------------------
// Files by identity

namespace {

// Inodes and birth times of one directory's files run in near sequence, so every bit is
// mixed into the low ones that pick the slot: without it they fill long runs of
// neighbouring slots, which a look-up must pass.
size_t file_hash(const HostFileId& file) {
    uint64_t hash =
        file.inode * 0x9E3779B97F4A7C15ULL ^ file.birth ^ (file.device << 40 | file.device >> 24);
    hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ULL;
    hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<size_t>(hash ^ (hash >> 31));
}

uint32_t file_tag(const HostFileId& file) {
    return static_cast<uint32_t>(file.inode ^ file.birth ^ file.device);
}

IdentitySlot& identity_slot(const HostFileId& file) {
    std::vector<IdentitySlot>& slots = machine.identity_slots;
    size_t mask = slots.size() - 1;
    size_t at = file_hash(file) & mask;
    uint32_t tag = file_tag(file);
    while (slots[at].identity != 0 &&
           !(slots[at].tag == tag && machine.files[slots[at].identity - 1] == file)) {
        at = (at + 1) & mask;
    }
    return slots[at];
}

void grow_identity_slots() {
    size_t size = std::max(HOST_EXPECTED_FILES, machine.identity_slots.size() * 2);
    machine.identity_slots.assign(size, IdentitySlot{});
    for (size_t i = 0; i < machine.files.size(); ++i) {
        identity_slot(machine.files[i]) = {static_cast<uint32_t>(i + 1),
                                           file_tag(machine.files[i])};
    }
}

} // namespace

uint32_t host_identity_of(const HostFileId& file) {
    if (machine.files.size() * 2 >= machine.identity_slots.size()) {
        grow_identity_slots();
    }
    IdentitySlot& slot = identity_slot(file);
    if (slot.identity == 0) {
        machine.files.push_back(file);
        slot = {static_cast<uint32_t>(machine.files.size()), file_tag(file)};
    }
    return slot.identity;
}

bool host_file_of_identity(uint32_t identity, HostFileId& file) {
    if (identity == 0 || identity > machine.files.size()) {
        return false;
    }
    file = machine.files[identity - 1];
    return true;
}

namespace {

// The DOS name of the file among entries, empty when it is none of them.
bool is_file(int dir_fd, const DosNamedEntry& entry, const HostFileId& file) {
    EntryLook look;
    return entry.inode == file.inode && entry.device == file.device && !entry.is_directory &&
           stat_entry(dir_fd, entry.host_name.c_str(), look) && look.birth == file.birth;
}

void name_of_file(int dir_fd, const std::vector<DosNamedEntry>& entries, uint32_t identity,
                  char (&name)[sizeof DosFindData::name]) {
    name[0] = '\0';
    HostFileId file;
    if (!host_file_of_identity(identity, file)) {
        return;
    }
    for (const DosNamedEntry& entry : entries) {
        if (is_file(dir_fd, entry, file)) {
            static_assert(sizeof name == sizeof entry.dos_name);
            std::memcpy(name, entry.dos_name, sizeof name);
            return;
        }
    }
}

} // namespace

bool host_entry_is(int dir_fd, const DosNamedEntry& entry, uint32_t identity) {
    HostFileId file;
    return host_file_of_identity(identity, file) && is_file(dir_fd, entry, file);
}

bool dos_file_names_now(const char* directory, const uint32_t* identities, int count,
                        char (*names)[sizeof DosFindData::name]) {
    quit_signals_act();
    for (int i = 0; i < count; ++i) {
        names[i][0] = '\0';
    }
    WalkedDir dir;
    struct stat info;
    if (directory == nullptr || !open_dos_directory(directory, dir) || fstat(dir.fd, &info) != 0) {
        return false;
    }
    ListingView listing = listing_now(dir.fd, info);
    if (listing == nullptr) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        name_of_file(dir.fd, listing->entries, identities[i], names[i]);
    }
    return true;
}

bool dos_file_may_lie_in(const char* directory, uint32_t identity) {
    HostFileId file;
    WalkedDir dir;
    struct stat info;
    return directory != nullptr && host_file_of_identity(identity, file) &&
           open_dos_directory(directory, dir) && fstat(dir.fd, &info) == 0 &&
           info.st_dev == file.device;
}

bool dos_file_name_now(const char* directory, uint32_t identity,
                       char (&name)[sizeof DosFindData::name]) {
    return dos_file_names_now(directory, &identity, 1, &name) && name[0] != '\0';
}
