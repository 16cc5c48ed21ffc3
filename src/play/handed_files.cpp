/*
 * Opens a drive's file, links a name to its descriptor and records it, so that a program started
 * later can inherit it.
 */
#include "play/handed_files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Asks the descriptor, not the path, so the answer holds for the very file opened.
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
    std::string name;
    HostFd opened(host_open_to_read(dos_path.c_str(), name));
    if (opened.fd < 0 || !is_regular_file(opened.fd)) {
        return false;
    }
    // One directory for each file, so that files of the same name stay apart.
    std::string dir = files.dir + "/" + std::to_string(files.open.size() + 1);
    handed = dir + "/" + name;
    // The link resolves in whichever process follows it, so the program must inherit the same
    // number: a first file opened as 5 is 1/NAME, leading to /proc/self/fd/5.
    std::string target = "/proc/self/fd/" + std::to_string(opened.fd);
    if (mkdir(dir.c_str(), S_IRWXU) != 0 || symlink(target.c_str(), handed.c_str()) != 0) {
        return false;
    }
    // Recorded only once its link exists, so a failed file adds no descriptor.
    files.open.push_back(std::move(opened));
    return true;
}
