#include "platform/dos/host_listing.h"

#include "platform/dos/host_links.h"
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Naming a large directory of long names costs more than opening one of its files, so the
// most recent namings are kept: enough for every directory a configuration can list, so
// that a scan of a deep tree does not name each parent again for every child it enters.
constexpr size_t HOST_LISTING_LIMIT = 512;
// A directory changed in the same clock tick as it was read would keep its modification
// time, so where the ticks are not known to be the host clock's, only a listing read this
// long after the last change is kept.
constexpr time_t HOST_LISTING_SETTLE_SECONDS = 2;
// Directory entries are read in pieces of this size, a few hundred names each.
constexpr size_t HOST_DIRENT_BUFFER_SIZE = 32768;

struct DirectoryKey {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const DirectoryKey&) const = default;
};

struct DirectoryKeyHash {
    size_t operator()(const DirectoryKey& key) const {
        return static_cast<size_t>(key.inode * 0x9E3779B97F4A7C15ULL ^ key.device);
    }
};

// The DOS names of a directory as they were when its modification time was last seen.
struct CachedListing {
    timespec modified{};
    ListingView listing;
    uint64_t kept_as = 0; // its place in the order of keeping
};

// Every walk step looks its directory up here, so the listings are found by directory;
// the oldest kept goes first. The table has room for them all from the start: a look-up
// then passes few other listings' places.
struct KeptListings {
    std::unordered_map<DirectoryKey, CachedListing, DirectoryKeyHash> by_directory;
    std::deque<std::pair<DirectoryKey, uint64_t>> order;
    uint64_t kept = 0;

    KeptListings() { by_directory.reserve(HOST_LISTING_LIMIT + 1); }
};

KeptListings listings;

// The devices of the drives' roots whose file system stamps a change with the host's clock
// as it reads at that moment, to the nanosecond: the local ones listed below. A network
// file system takes its times from another clock, a FUSE one from its program.
std::vector<dev_t> stamping_devices;

bool stamps_from_host_clock(const struct statfs& info) {
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3; with small inodes only whole seconds
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A change after a look at a directory is stamped no earlier than the host's clock read
// before the look: a time before that reading cannot be the stamp of a later change, where
// the stamp is the clock's reading to the nanosecond (a stamp with no nanoseconds is one
// of whole seconds, or one set by a program). Elsewhere a change in the same clock tick as
// the last one may leave the time as it was, so the time must be two seconds old.
bool time_has_settled(dev_t device, const timespec& time, const timespec& looked_at) {
    if (looked_at.tv_sec - time.tv_sec >= HOST_LISTING_SETTLE_SECONDS) {
        return true;
    }
    bool stamped_now =
        time.tv_nsec != 0 && std::find(stamping_devices.begin(), stamping_devices.end(), device) !=
                                 stamping_devices.end();
    return stamped_now && (time.tv_sec < looked_at.tv_sec ||
                           (time.tv_sec == looked_at.tv_sec && time.tv_nsec < looked_at.tv_nsec));
}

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

HostEntryKind entry_kind(int dir_fd, const char* name, unsigned char type) {
    if (type == DT_REG) {
        return HOST_ENTRY_FILE;
    }
    if (type == DT_DIR) {
        return HOST_ENTRY_DIRECTORY;
    }
    struct stat info;
    if (type != DT_LNK) {
        if (fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return HOST_ENTRY_HIDDEN;
        }
        if (!S_ISLNK(info.st_mode)) {
            return kind_of_mode(info.st_mode);
        }
    }
    LinkTarget target;
    if (!resolve_link(dir_fd, name, target)) {
        return HOST_ENTRY_HIDDEN;
    }
    return target.is_directory ? HOST_ENTRY_DIRECTORY : HOST_ENTRY_FILE;
}

bool is_dot_entry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Whether a directory handle, by its number, has been read through: its place in the
// directory is then past its start, and it is rewound before it is read again. A number
// closed and given to another handle keeps its mark, which costs only a rewind not needed.
// Room for the numbers of the host's default limit of open files is made at once.
constexpr size_t READ_THROUGH_ROOM = 1024;

std::vector<uint8_t> read_through;

bool was_read_through(int fd) {
    return static_cast<size_t>(fd) < read_through.size() && read_through[fd] != 0;
}

void mark_read_through(int fd) {
    if (static_cast<size_t>(fd) >= read_through.size()) {
        read_through.resize(std::max(READ_THROUGH_ROOM, 2 * static_cast<size_t>(fd)));
    }
    read_through[fd] = 1;
}

enum DirectoryRead : uint8_t { READ_WHOLE, READ_FAILED, READ_REFUSED };

// Reads a readable handle of a directory from its place to its end; READ_REFUSED when the
// handle only stands for its directory and cannot be read at all.
template <typename Take> DirectoryRead read_from(int fd, Take& take) {
    alignas(dirent64) char buffer[HOST_DIRENT_BUFFER_SIZE];
    ssize_t got = 0;
    bool first = true;
    while ((got = getdents64(fd, buffer, sizeof buffer)) > 0) {
        first = false;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            if (!is_dot_entry(entry->d_name)) {
                take(*entry);
            }
            at += entry->d_reclen;
        }
    }
    if (got == 0) {
        return READ_WHOLE;
    }
    return first && errno == EBADF ? READ_REFUSED : READ_FAILED;
}

// Reads a directory through its handle from its first entry; each entry is passed to take.
// A handle that stands only for its directory (a drive's root, a link's target, one that
// may not be read) is read through a handle of "." opened for the listing.
template <typename Take> bool read_entries(int dir_fd, Take take) {
    if (!was_read_through(dir_fd) || lseek(dir_fd, 0, SEEK_SET) == 0) {
        DirectoryRead read = read_from(dir_fd, take);
        if (read != READ_REFUSED) {
            mark_read_through(dir_fd);
            return read == READ_WHOLE;
        }
    }
    HostFd readable(openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.fd >= 0 && read_from(readable.fd, take) == READ_WHOLE;
}

// The places of the entries in byte order of their names, by keys of the names' bytes,
// since a directory may hold many thousands. The keys' room is kept for the next listing.
void order_by_name(DosListing& listing) {
    struct Keyed {
        DosNameKey key;
        uint32_t index;
    };
    static std::vector<Keyed> keys;
    keys.resize(listing.entries.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = {padded_name_key(listing.entries[i].dos_name), static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    listing.by_name.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        listing.by_name[i] = keys[i].index;
    }
}

// What the host lists of a directory, gathered before the entries are made: their number is
// known then, and a large directory's entries are made once, where they stay.
struct HostNames {
    std::string text; // the names, each with its terminator
    struct Listed {
        uint32_t name_at;
        uint32_t name_length;
        HostEntryKind kind;
        ino_t inode;
    };
    std::vector<Listed> listed;
};

bool read_host_names(int dir_fd, HostNames& names) {
    names.text.clear();
    names.listed.clear();
    return read_entries(dir_fd, [&](const dirent64& entry) {
        size_t length = std::strlen(entry.d_name);
        names.listed.push_back({static_cast<uint32_t>(names.text.size()),
                                static_cast<uint32_t>(length),
                                entry_kind(dir_fd, entry.d_name, entry.d_type), entry.d_ino});
        names.text.append(entry.d_name, length + 1);
    });
}

// Every entry the host lists takes part in the naming, in the host's order, since the
// emulator numbers the aliases in that order; those DOS does not see are left out after.
bool read_listing(int dir_fd, const struct stat& info, DosListing& listing) {
    // Kept for the next listing: the entries copy the names.
    static HostNames names;
    if (!read_host_names(dir_fd, names)) {
        return false;
    }
    std::vector<DosNamedEntry>& entries = listing.entries;
    entries.resize(names.listed.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const HostNames::Listed& listed = names.listed[i];
        entries[i].host_name.assign(names.text, listed.name_at, listed.name_length);
        entries[i].is_directory = listed.kind == HOST_ENTRY_DIRECTORY;
        entries[i].device = info.st_dev;
        entries[i].inode = listed.inode;
    }
    assign_dos_names(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].reachable = entries[i].reachable && names.listed[i].kind != HOST_ENTRY_HIDDEN;
    }
    std::erase_if(entries, [](const DosNamedEntry& entry) { return !entry.reachable; });
    // Kept listings of large directories add up: none holds more room than its entries.
    entries.shrink_to_fit();
    order_by_name(listing);
    listing.fcb_names.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        listing.fcb_names[i] = dos_fcb_name(entries[i].dos_name);
    }
    return true;
}

const CachedListing* cached_listing(const struct stat& info) {
    auto found = listings.by_directory.find({info.st_dev, info.st_ino});
    if (found == listings.by_directory.end() || !same_time(found->second.modified, info.st_mtim)) {
        return nullptr;
    }
    return &found->second;
}

// A listing kept again replaces the directory's older one, whose place in the order then
// stands for nothing.
void forget_oldest_listing() {
    while (!listings.order.empty()) {
        auto [key, kept_as] = listings.order.front();
        listings.order.pop_front();
        auto found = listings.by_directory.find(key);
        if (found != listings.by_directory.end() && found->second.kept_as == kept_as) {
            listings.by_directory.erase(found);
            return;
        }
    }
}

void remember_listing(const struct stat& info, const timespec& read_at,
                      const ListingView& listing) {
    if (!has_settled(info, read_at)) {
        return;
    }
    DirectoryKey key{info.st_dev, info.st_ino};
    listings.by_directory[key] = {info.st_mtim, listing, ++listings.kept};
    listings.order.emplace_back(key, listings.kept);
    if (listings.by_directory.size() > HOST_LISTING_LIMIT) {
        forget_oldest_listing();
    }
    // Places that stand for nothing are dropped before they outnumber the listings.
    if (listings.order.size() > 2 * HOST_LISTING_LIMIT) {
        std::erase_if(listings.order, [](const std::pair<DirectoryKey, uint64_t>& place) {
            auto found = listings.by_directory.find(place.first);
            return found == listings.by_directory.end() || found->second.kept_as != place.second;
        });
    }
}

} // namespace

ListingView listing_now(int dir_fd, const struct stat& info) {
    if (const CachedListing* cached = cached_listing(info)) {
        return cached->listing;
    }
    timespec read_at = settle_clock();
    auto listing = std::make_shared<DosListing>();
    if (!read_listing(dir_fd, info, *listing)) {
        return nullptr;
    }
    remember_listing(info, read_at, listing);
    return listing;
}

namespace {

// The host entry a DOS name stands for. A name that is its own DOS name is found without
// naming the whole directory when one host name alone matches it; an alias, or a name
// that several host names match, needs every name of the directory.
bool find_plain_name(int dir_fd, std::string_view dos_name, DosNamedEntry& found,
                     struct stat& look) {
    // Every host name the emulator would read as this name, a final dot or not, whatever
    // its kind: with two of them the first listed takes the name.
    std::string with_dot = std::string(dos_name) + ".";
    std::vector<std::string> candidates;
    bool read = read_entries(dir_fd, [&](const dirent64& entry) {
        if (same_ignoring_case(entry.d_name, dos_name) ||
            same_ignoring_case(entry.d_name, with_dot)) {
            candidates.push_back(entry.d_name);
        }
    });
    if (!read || candidates.size() != 1 ||
        fstatat(dir_fd, candidates.front().c_str(), &look, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    HostEntryKind kind = S_ISLNK(look.st_mode)
                             ? entry_kind(dir_fd, candidates.front().c_str(), DT_LNK)
                             : kind_of_mode(look.st_mode);
    found.host_name = candidates.front();
    found.is_directory = kind == HOST_ENTRY_DIRECTORY;
    return kind != HOST_ENTRY_HIDDEN;
}

} // namespace

timespec settle_clock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

void learn_file_system(int dir_fd, dev_t device) {
    struct statfs info;
    if (fstatfs(dir_fd, &info) == 0 && stamps_from_host_clock(info) &&
        std::find(stamping_devices.begin(), stamping_devices.end(), device) ==
            stamping_devices.end()) {
        stamping_devices.push_back(device);
    }
}

bool has_settled(const struct stat& info, const timespec& looked_at) {
    return time_has_settled(info.st_dev, info.st_mtim, looked_at);
}

bool has_settled_wholly(const struct stat& info, const timespec& looked_at) {
    return time_has_settled(info.st_dev, info.st_mtim, looked_at) &&
           time_has_settled(info.st_dev, info.st_ctim, looked_at);
}

ListingView list_directory(int dir_fd) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) {
        return nullptr;
    }
    return listing_now(dir_fd, info);
}

// The keys order as strcmp does, both by unsigned bytes.
const DosNamedEntry* find_in_listing(const DosListing& listing,
                                     const char (&dos_name)[DOS_NAME_SIZE]) {
    DosNameKey key = padded_name_key(dos_name);
    auto key_at = [&](uint32_t index) { return padded_name_key(listing.entries[index].dos_name); };
    auto place = std::lower_bound(
        listing.by_name.begin(), listing.by_name.end(), key,
        [&](uint32_t index, const DosNameKey& wanted) { return key_at(index) < wanted; });
    if (place == listing.by_name.end() || key_at(*place) != key) {
        return nullptr;
    }
    return &listing.entries[*place];
}

bool find_entry(int dir_fd, const struct stat& info, std::string_view component,
                DosNamedEntry& found, std::optional<struct stat>* plain) {
    if (!dos_upper_name(component, found.dos_name)) {
        return false;
    }
    // A directory that has settled is named once and kept: a scan walks through the same
    // parents again for every directory below them. One still changing is named whole only
    // for an alias, or a name that several host names match.
    const CachedListing* cached = cached_listing(info);
    bool named_whole = cached != nullptr || has_settled(info, settle_clock());
    struct stat look;
    if (!named_whole && std::strchr(found.dos_name, '~') == nullptr &&
        find_plain_name(dir_fd, found.dos_name, found, look)) {
        if (plain != nullptr) {
            *plain = look;
        }
        return true;
    }
    ListingView fresh = cached != nullptr ? nullptr : listing_now(dir_fd, info);
    const DosListing* listing = cached != nullptr ? cached->listing.get() : fresh.get();
    const DosNamedEntry* entry =
        listing == nullptr ? nullptr : find_in_listing(*listing, found.dos_name);
    if (entry == nullptr) {
        return false;
    }
    found = *entry;
    return true;
}

void forget_listings() {
    listings = KeptListings{};
    stamping_devices.clear();
}
