#include "platform/dos/kept_directories.h"

#include "platform/dos/host_links.h"
#include "platform/dos/host_listing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Enough for the parents of every directory a configuration lists, and few enough to
// leave the program's own files and the page's directories room among the host's limit
// of open files (1,024 by default).
constexpr size_t KEPT_DIRECTORY_LIMIT = 256;

struct KeptKey {
    dev_t parent_device = 0;
    ino_t parent_inode = 0;
    std::string host_name;
};

// A key looked for without copying the name: every walk step looks its directory up here.
struct KeptKeyView {
    dev_t parent_device = 0;
    ino_t parent_inode = 0;
    std::string_view host_name;
};

KeptKeyView view_of(const KeptKey& key) {
    return {key.parent_device, key.parent_inode, key.host_name};
}

// Names are mixed in eight bytes at a time: most are one or two words.
struct KeptKeyHash {
    using is_transparent = void;

    size_t operator()(const KeptKeyView& key) const {
        uint64_t hash = key.parent_inode * 0x9E3779B97F4A7C15ULL ^ key.parent_device;
        std::string_view name = key.host_name;
        for (size_t at = 0; at < name.size(); at += sizeof(uint64_t)) {
            uint64_t word = 0;
            std::memcpy(&word, name.data() + at, std::min(sizeof word, name.size() - at));
            hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
            hash ^= hash >> 31;
        }
        return static_cast<size_t>(hash ^ name.size());
    }
    size_t operator()(const KeptKey& key) const { return (*this)(view_of(key)); }
};

struct KeptKeyEqual {
    using is_transparent = void;

    static bool same(const KeptKeyView& a, const KeptKeyView& b) {
        return a.parent_inode == b.parent_inode && a.parent_device == b.parent_device &&
               a.host_name == b.host_name;
    }
    bool operator()(const KeptKey& a, const KeptKey& b) const {
        return same(view_of(a), view_of(b));
    }
    bool operator()(const KeptKeyView& a, const KeptKey& b) const { return same(a, view_of(b)); }
    bool operator()(const KeptKey& a, const KeptKeyView& b) const { return same(view_of(a), b); }
};

struct KeptDirectory {
    SharedFd fd;
    // The parent's times when the entry was last seen to lead to the handle's directory,
    // and whether they were a while old then.
    timespec parent_modified{};
    timespec parent_changed{};
    bool parent_settled = false;
    // The directory itself, looked at only when the parent's entry is to be compared with it.
    bool identified = false;
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t last_use = 0;
};

// Every walk step looks its directory up here; the table has room for every handle from
// the start, so that a look-up passes few other handles' places.
struct KeptDirectories {
    std::unordered_map<KeptKey, KeptDirectory, KeptKeyHash, KeptKeyEqual> handles;
    uint64_t uses = 0;

    KeptDirectories() { handles.reserve(KEPT_DIRECTORY_LIMIT); }
};

KeptDirectories kept;

void note_parent(KeptDirectory& directory, const struct stat& parent, const timespec& looked_at) {
    directory.parent_modified = parent.st_mtim;
    directory.parent_changed = parent.st_ctim;
    directory.parent_settled = has_settled_wholly(parent, looked_at);
}

bool parent_unchanged(const KeptDirectory& directory, const struct stat& parent) {
    return directory.parent_settled && same_time(directory.parent_modified, parent.st_mtim) &&
           same_time(directory.parent_changed, parent.st_ctim);
}

// Whether the parent's entry is now the directory the handle holds. The handle keeps its
// directory alive, so no other file can have been given its inode meanwhile.
bool entry_is_kept(int parent_fd, const std::string& host_name, KeptDirectory& directory,
                   const std::optional<struct stat>& look) {
    struct stat entry;
    if (look.has_value()) {
        entry = *look;
    } else if (fstatat(parent_fd, host_name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    struct stat own;
    if (!directory.identified && fstat(directory.fd->fd, &own) == 0) {
        directory.identified = true;
        directory.device = own.st_dev;
        directory.inode = own.st_ino;
    }
    return directory.identified && S_ISDIR(entry.st_mode) && entry.st_dev == directory.device &&
           entry.st_ino == directory.inode;
}

void forget_least_used() {
    auto least = std::min_element(
        kept.handles.begin(), kept.handles.end(),
        [](const auto& a, const auto& b) { return a.second.last_use < b.second.last_use; });
    kept.handles.erase(least);
}

SharedFd keep(const KeptKeyView& key, HostFd opened, const struct stat& parent,
              const timespec& looked_at) {
    if (kept.handles.size() >= KEPT_DIRECTORY_LIMIT) {
        forget_least_used();
    }
    KeptDirectory& directory =
        kept.handles[{key.parent_device, key.parent_inode, std::string(key.host_name)}];
    directory.fd = std::make_shared<const HostFd>(std::move(opened));
    note_parent(directory, parent, looked_at);
    directory.last_use = ++kept.uses;
    return directory.fd;
}

} // namespace

SharedFd subdirectory(int parent_fd, const struct stat& parent, const timespec& looked_at,
                      const std::string& host_name, const std::optional<struct stat>& look) {
    KeptKeyView key{parent.st_dev, parent.st_ino, host_name};
    auto found = kept.handles.find(key);
    if (found != kept.handles.end()) {
        KeptDirectory& directory = found->second;
        if (parent_unchanged(directory, parent) ||
            entry_is_kept(parent_fd, host_name, directory, look)) {
            note_parent(directory, parent, looked_at);
            directory.last_use = ++kept.uses;
            return directory.fd;
        }
        kept.handles.erase(found);
    }
    bool through_link = false;
    HostFd opened = open_directory(parent_fd, host_name, &through_link);
    if (opened.fd < 0) {
        return nullptr;
    }
    if (through_link) {
        return std::make_shared<const HostFd>(std::move(opened));
    }
    return keep(key, std::move(opened), parent, looked_at);
}

void forget_kept_directories() {
    kept = KeptDirectories{};
}
