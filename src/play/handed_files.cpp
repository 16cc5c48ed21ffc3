#include "play/handed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A link in the file's place is followed only when it leads to a file inside the drives.
int open_found_file(HostEntry& found) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = openat(found.target_fd, found.target_name.c_str(), flags);
    if (fd < 0 && errno == ELOOP && host_follow_link(found)) {
        fd = openat(found.target_fd, found.target_name.c_str(), flags);
    }
    return fd;
}

bool is_regular_file(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::vector<int> HandedFiles::descriptors() const {
    std::vector<int> numbers;
    for (const HostFd& file : open) {
        numbers.push_back(file.fd);
    }
    return numbers;
}

bool hand_drive_file(HandedFiles& files, const std::string& dos_path, std::string& handed) {
    HostEntry found;
    if (!host_find_entry(dos_path.c_str(), found) || found.is_directory) {
        return false;
    }
    HostFd opened(open_found_file(found));
    if (opened.fd < 0 && found.found_in_visit) {
        // The directory changed since its search: look again.
        host_entries_changed();
        if (!host_find_entry(dos_path.c_str(), found) || found.is_directory) {
            return false;
        }
        opened = HostFd(open_found_file(found));
    }
    if (opened.fd < 0 || !is_regular_file(opened.fd)) {
        return false;
    }
    // One directory for each file, so that files of the same name stay apart.
    std::string dir = files.dir + "/" + std::to_string(files.open.size() + 1);
    handed = dir + "/" + found.target_name;
    std::string target = "/proc/self/fd/" + std::to_string(opened.fd);
    if (mkdir(dir.c_str(), S_IRWXU) != 0 || symlink(target.c_str(), handed.c_str()) != 0) {
        return false;
    }
    files.open.push_back(std::move(opened));
    return true;
}
