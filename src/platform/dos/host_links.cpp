#include "platform/dos/host_links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace {

// More parents than any host path can have: the climb from a link's target towards a
// drive's root gives up beyond this.
constexpr int HOST_CLIMB_LIMIT = PATH_MAX / 2;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// Climbs from a directory through its parents; true when a drive's root is met before
// the host's root.
bool directory_inside_drive(int dir_fd) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) {
        return false;
    }
    HostFd climbed;
    int at = dir_fd;
    for (int depth = 0; depth < HOST_CLIMB_LIMIT; ++depth) {
        if (host_is_drive_root(info)) {
            return true;
        }
        HostFd parent(openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat parent_info;
        if (parent.fd < 0 || fstat(parent.fd, &parent_info) != 0 || same_file(parent_info, info)) {
            return false;
        }
        climbed = std::move(parent);
        at = climbed.fd;
        info = parent_info;
    }
    return false;
}

// Where the host has the object a handle is open on now.
bool handle_path(int fd, std::string& host) {
    char path[PATH_MAX];
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(proc.c_str(), path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    host.assign(path, static_cast<size_t>(length));
    return true;
}

namespace {

// The directory holding the file that `file` is open on, and the file's name there, both
// checked against the handle: the host's path of the handle only says where to look.
bool locate_file(const HostFd& file, const struct stat& info, LinkTarget& target) {
    std::string host;
    if (!handle_path(file.fd, host)) {
        return false;
    }
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    target.name = host.substr(slash + 1);
    target.dir = HostFd(
        open(slash == 0 ? "/" : host.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat listed;
    return target.dir.fd >= 0 &&
           fstatat(target.dir.fd, target.name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(listed, info) && directory_inside_drive(target.dir.fd);
}

} // namespace

bool resolve_link(int dir_fd, const std::string& name, LinkTarget& target) {
    HostFd reached(openat(dir_fd, name.c_str(), O_PATH | O_CLOEXEC));
    struct stat info;
    if (reached.fd < 0 || fstat(reached.fd, &info) != 0) {
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        target.is_directory = true;
        target.name = ".";
        target.dir = std::move(reached);
        return directory_inside_drive(target.dir.fd);
    }
    target.is_directory = false;
    return S_ISREG(info.st_mode) && locate_file(reached, info, target);
}

// Opens a subdirectory of dir_fd by its host name, through a link only to a directory
// inside the drives. It is opened to be read where the host lets it, so that its listing
// is read through the handle itself; a directory one may enter but not read (or any other
// refusal) is opened as before, only to stand for it.
HostFd open_directory(int dir_fd, const std::string& name, bool* through_link) {
    HostFd opened(openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.fd < 0 && errno != ENOTDIR && errno != ELOOP && errno != ENOENT) {
        opened =
            HostFd(openat(dir_fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    bool is_link = opened.fd < 0 && (errno == ENOTDIR || errno == ELOOP);
    if (through_link != nullptr) {
        *through_link = is_link;
    }
    if (!is_link) {
        return opened;
    }
    LinkTarget target;
    if (!resolve_link(dir_fd, name, target) || !target.is_directory) {
        return HostFd();
    }
    return std::move(target.dir);
}
