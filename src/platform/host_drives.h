// The drives of the machine: host directories mapped as DOS drives, the current drive and
// the current directory of each, and DOS paths resolved to host paths.
#pragma once

#include <string>

// Maps the drives of drives_setting (the VELMORA_DRIVES value, "C=/home/pat/dos;D=wads";
// nullptr when unset: drive C is the host's current directory) and starts a fresh machine:
// the current drive is the one holding the host's current directory, open streams and
// searches are forgotten. False with a one-line message in error on a bad setting.
bool host_drives_start(const char* drives_setting, std::string& error);

// A DOS path resolved to the host.
struct HostPath {
    std::string host; // the host path, through any link on the way
    bool exists = false;
    bool is_directory = false;
    bool read_only = false; // no write permission for the owner; host_target_path only
};

// Resolves a DOS path to an existing file or directory. Only what is to be written or
// deleted needs read_only, so this leaves it false.
bool host_find_path(const char* dos_path, HostPath& found);

// Resolves a DOS path whose directory exists; the file itself may be missing, in which
// case host names the file to be made (false when its name is no DOS name).
bool host_target_path(const char* dos_path, HostPath& target);

// The host directory a drive maps (its root); false for a drive that is not mapped.
bool host_drive_root(int drive, std::string& root);
