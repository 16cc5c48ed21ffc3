// The files of the drives that velmora-play hands to a program on the host. Each is opened
// beneath its drive, as the machine finds it, and stays open for the program, which
// inherits the descriptor and reaches it through a name of the temporary directory that
// leads to /proc/self/fd/N: whatever is renamed or swapped on the drives meanwhile, the
// program reads the very file that was found. The name keeps the file's own last part, by
// which the ports tell a WAD from a lump, a patch or a demo.
#pragma once

#include "platform/host_drives.h"

#include <string>
#include <vector>

struct HandedFiles {
    std::string dir; // the temporary directory
    std::vector<HostFd> open;

    // The descriptors the program must inherit.
    std::vector<int> descriptors() const;
};

// Opens the file that a DOS path names from the current directory and gives the name to
// hand for it; false when the path names no file of the drives, or the name cannot be made.
bool hand_drive_file(HandedFiles& files, const std::string& dos_path, std::string& handed);
