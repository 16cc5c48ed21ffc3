#include "platform/dos/host_listing.h"

#include "platform/dos/host_links.h"
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Naming a large directory of long names costs more than opening one of its files, so the
// most recent namings are kept: enough for every directory a configuration can list, so
// that a scan of a deep tree does not name each parent again for every child it enters.
constexpr size_t HOST_LISTING_LIMIT = 512;
// A directory changed in the same clock tick as it was read would keep its modification
// time, so only a listing read this long after the last change is kept.
constexpr time_t HOST_LISTING_SETTLE_SECONDS = 2;
// Directory entries are read in pieces of this size, a few hundred names each.
constexpr size_t HOST_DIRENT_BUFFER_SIZE = 32768;

// The DOS names of a directory as they were when its modification time was last seen.
struct CachedListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    ListingView listing;
};

std::deque<CachedListing> listings;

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

// Reads a directory through its handle; each entry is passed to take.
template <typename Take> bool read_entries(int dir_fd, Take take) {
    HostFd readable(openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.fd < 0) {
        return false;
    }
    alignas(dirent64) char buffer[HOST_DIRENT_BUFFER_SIZE];
    ssize_t got = 0;
    while ((got = getdents64(readable.fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            if (!is_dot_entry(entry->d_name)) {
                take(*entry);
            }
            at += entry->d_reclen;
        }
    }
    return got == 0;
}

// The bytes of a name from the given place on, as one number that orders as the bytes do.
uint64_t name_key(const char (&name)[DOS_NAME_SIZE], size_t from) {
    uint64_t key = 0;
    for (size_t i = from; i < from + sizeof key; ++i) {
        key = key << 8 | (i < sizeof name ? static_cast<unsigned char>(name[i]) : 0u);
    }
    return key;
}

struct NameKey {
    uint64_t first;
    uint64_t second;

    bool operator<(const NameKey& other) const {
        return first != other.first ? first < other.first : second < other.second;
    }
};

// A name's bytes after its end are zero, so the keys order as the names do.
NameKey key_of(const char* dos_name) {
    char name[DOS_NAME_SIZE] = {};
    std::memcpy(name, dos_name, strnlen(dos_name, sizeof name - 1));
    return {name_key(name, 0), name_key(name, sizeof(uint64_t))};
}

// The places of the entries in byte order of their names, by keys of the names' bytes,
// since a directory may hold many thousands.
void order_by_name(DosListing& listing) {
    struct Keyed {
        NameKey key;
        uint32_t index;
    };
    std::vector<Keyed> keys(listing.entries.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = {key_of(listing.entries[i].dos_name), static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    listing.by_name.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        listing.by_name[i] = keys[i].index;
    }
}

// Every entry the host lists takes part in the naming, in the host's order, since the
// emulator numbers the aliases in that order; those DOS does not see are left out after.
bool read_listing(int dir_fd, const struct stat& info, DosListing& listing) {
    std::vector<DosNamedEntry>& entries = listing.entries;
    std::vector<HostEntryKind> kinds;
    bool read = read_entries(dir_fd, [&](const dirent64& entry) {
        HostEntryKind kind = entry_kind(dir_fd, entry.d_name, entry.d_type);
        entries.push_back(DosNamedEntry{entry.d_name, {}, kind == HOST_ENTRY_DIRECTORY});
        entries.back().inode = entry.d_ino;
        entries.back().device = info.st_dev;
        kinds.push_back(kind);
    });
    if (!read) {
        return false;
    }
    assign_dos_names(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].reachable = entries[i].reachable && kinds[i] != HOST_ENTRY_HIDDEN;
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
    for (const CachedListing& listing : listings) {
        if (listing.inode == info.st_ino && listing.device == info.st_dev &&
            same_time(listing.modified, info.st_mtim)) {
            return &listing;
        }
    }
    return nullptr;
}

void remember_listing(const struct stat& info, time_t read_at, const ListingView& listing) {
    if (read_at - info.st_mtim.tv_sec < HOST_LISTING_SETTLE_SECONDS) {
        return;
    }
    std::erase_if(listings, [&](const CachedListing& old) {
        return old.inode == info.st_ino && old.device == info.st_dev;
    });
    listings.push_back({info.st_dev, info.st_ino, info.st_mtim, listing});
    if (listings.size() > HOST_LISTING_LIMIT) {
        listings.pop_front();
    }
}

} // namespace

ListingView listing_now(int dir_fd, const struct stat& info) {
    if (const CachedListing* cached = cached_listing(info)) {
        return cached->listing;
    }
    time_t read_at = std::time(nullptr);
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

bool has_settled(const struct stat& info) {
    return std::time(nullptr) - info.st_mtim.tv_sec >= HOST_LISTING_SETTLE_SECONDS;
}

bool has_settled_wholly(const struct stat& info) {
    time_t now = std::time(nullptr);
    return now - info.st_mtim.tv_sec >= HOST_LISTING_SETTLE_SECONDS &&
           now - info.st_ctim.tv_sec >= HOST_LISTING_SETTLE_SECONDS;
}

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

ListingView list_directory(int dir_fd) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) {
        return nullptr;
    }
    return listing_now(dir_fd, info);
}

const DosNamedEntry* find_in_listing(const DosListing& listing, const char* dos_name) {
    NameKey key = key_of(dos_name);
    auto place = std::lower_bound(listing.by_name.begin(), listing.by_name.end(), key,
                                  [&](uint32_t index, const NameKey& k) {
                                      return key_of(listing.entries[index].dos_name) < k;
                                  });
    if (place == listing.by_name.end() ||
        std::strcmp(listing.entries[*place].dos_name, dos_name) != 0) {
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
    bool named_whole = cached_listing(info) != nullptr || has_settled(info);
    struct stat look;
    if (!named_whole && std::strchr(found.dos_name, '~') == nullptr &&
        find_plain_name(dir_fd, found.dos_name, found, look)) {
        if (plain != nullptr) {
            *plain = look;
        }
        return true;
    }
    ListingView listing = listing_now(dir_fd, info);
    const DosNamedEntry* entry =
        listing == nullptr ? nullptr : find_in_listing(*listing, found.dos_name);
    if (entry == nullptr) {
        return false;
    }
    found = *entry;
    return true;
}

void forget_listings() {
    listings.clear();
}
