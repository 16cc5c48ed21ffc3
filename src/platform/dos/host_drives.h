// The drives of the machine: host directories mapped as DOS drives, the current drive and
// the current directory of each, and DOS paths resolved on the host.
//
// Every path is walked one name at a time from a drive's root through directory handles,
// and what is found is handed on as a handle and a name in it: a link swapped on the host
// between the look-up and the use can then lead nowhere outside the drives.
#pragma once

#include "platform/dos/dos_names.h"
#include "platform/dos/host_listing.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An open host descriptor, closed when its holder goes.
struct HostFd {
    int fd = -1;

    HostFd() = default;
    explicit HostFd(int opened) : fd(opened) {}
    HostFd(HostFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    HostFd& operator=(HostFd&& other) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;
    ~HostFd();
};

// A descriptor held by several: the drives' kept directory handles and those using one.
using SharedFd = std::shared_ptr<const HostFd>;

// Maps the drives of drives_setting (the VELMORA_DRIVES value, "C=/home/pat/dos;D=wads";
// nullptr when unset: drive C is the host's current directory) and starts a fresh machine:
// the current drive is the one holding the host's current directory, open streams and
// searches are forgotten. False with a one-line message in error on a bad setting.
bool host_drives_start(const char* drives_setting, std::string& error);

// A DOS path found on the host. The entry is `name` in the directory `dir_fd`; what it
// leads to is `target_name` in `target_fd` (the same unless the entry is a link to a file
// inside the drives). A handle is either held here (alone or shared) or, for a drive's
// root, lent by the drives, which keep their roots open while the machine runs.
struct HostEntry {
    int dir_fd = -1;
    HostFd dir_held;
    SharedFd dir_shared;
    std::string name; // "." when the path names a directory itself
    int target_fd = -1;
    HostFd target_held;
    std::string target_name;
    bool exists = false;
    bool is_directory = false;
    bool read_only = false; // no write permission for the owner; host_target_entry only
    // Found among the names the directory's last search saw, without looking at the
    // directory again (host_find_entry only); host_open_file looks again when its open
    // fails.
    bool found_in_visit = false;
    // The own look (no link followed) of target_name in target_fd, where the call that
    // found the entry took one: what the same call does next needs no look of its own.
    bool looked = false;
    struct stat look {};
};

// Finds the file (not a directory) a DOS path names and opens it with open_found, which
// gives a descriptor or -1. A name taken from the directory's last search is looked for
// again once when the open fails, since the directory may have changed since. -1 when
// there is no such file or it cannot be opened.
int host_open_file(const char* dos_path, int (*open_found)(HostEntry& found), HostEntry& found);

// Resolves a DOS path to an existing file or directory.
bool host_find_entry(const char* dos_path, HostEntry& found);

// Resolves a DOS path whose directory exists; the file itself may be missing, in which
// case name and target_name are the name of the file to be made (false when it is no DOS
// name).
bool host_target_entry(const char* dos_path, HostEntry& target);

// A file entry that is a link gets its target: the file inside the drives it leads to.
// False when it leads anywhere else. The entry is looked at again, as an open of it has
// just failed.
bool host_follow_link(HostEntry& entry);

// The own look (no link followed) of what an entry leads to: the one taken when it was
// found, else a fresh one.
bool host_target_look(const HostEntry& entry, struct stat& info);

// Every entry of the host directory dir_fd that DOS sees, with its DOS name, in the order
// the host lists them: the names a search of it gives. nullptr when it cannot be read.
ListingView host_list_directory(int dir_fd);

// Opens an existing file that a DOS path names, to read it, through its directory's handle
// (a link in its place only when it leads to a file inside the drives): the descriptor,
// close-on-exec, and the file's host name; -1 when there is no such file to open.
int host_open_to_read(const char* dos_path, std::string& host_name);

// The platform changed what a directory holds: names and sizes kept from it are looked at
// again.
void host_entries_changed();

// A DOS path as a host path, through any link on the way, for a program started on the
// host, which needs one. The platform itself never reaches a file by such a path.
struct HostPath {
    std::string host;
    bool is_directory = false;
};

// The host path of an existing file or directory.
bool host_find_path(const char* dos_path, HostPath& found);

// The host directory a drive maps (its root); false for a drive that is not mapped.
bool host_drive_root(int drive, std::string& root);

// A host file as the host tells files apart, and the identity the run gives it (the number
// DosFindData::identity and dos_file_name_now know it by): the same file always gets the
// same number, another file another.
struct HostFileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    // When the host made the file, in nanoseconds (0 where its file system keeps no such
    // time): a file made after another was deleted may be given the deleted one's inode.
    uint64_t birth = 0;

    bool operator==(const HostFileId&) const = default;
};

uint32_t host_identity_of(const HostFileId& file);

// False for a number no file was given.
bool host_file_of_identity(uint32_t identity, HostFileId& file);

// Whether an entry of the directory dir_fd is the file of an identity.
bool host_entry_is(int dir_fd, const DosNamedEntry& entry, uint32_t identity);
