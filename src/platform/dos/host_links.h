// Links on the drives: each name is opened on its own without following a link; a link is
// followed by the host in one step and the handle it reaches is then checked to lie inside
// a drive, by climbing its parents to a drive's root.
#pragma once

#include "platform/dos/host_drives.h"

#include <sys/stat.h>

#include <string>

// True when the directory is one of the drives' roots (the drive table's answer).
bool host_is_drive_root(const struct stat& info);

// Climbs from a directory through its parents; true when a drive's root is met before
// the host's root.
bool directory_inside_drive(int dir_fd);

// What a link leads to, when that lies inside a drive: a directory's own handle (name
// "."), or a file as the handle of its directory and its name there.
struct LinkTarget {
    HostFd dir;
    std::string name;
    bool is_directory = false;
};

// Where the host has the object a handle is open on now.
bool handle_path(int fd, std::string& host);

// What the link `name` in dir_fd leads to, when that is a directory or a regular file
// inside the drives.
bool resolve_link(int dir_fd, const std::string& name, LinkTarget& target);

// Opens a subdirectory of dir_fd by its host name, through a link only to a directory
// inside the drives; *through_link, when given, tells whether it went through one.
HostFd open_directory(int dir_fd, const std::string& name, bool* through_link = nullptr);
