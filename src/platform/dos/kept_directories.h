// Handles of the subdirectories walks have opened, kept for the run, so that a walk through
// the same parents again opens nothing. A kept handle is handed out only where an open of
// the name now would reach the same directory: its parent shows no change of its names
// since the handle was opened (both its times as they were, and those settled then),
// or the parent's entry of that name is now the directory the handle holds. A link is
// never kept: where it leads is looked at again on every walk, as its target may move.
#pragma once

#include "platform/dos/host_drives.h"

#include <sys/stat.h>

#include <optional>
#include <string>

// The subdirectory host_name of parent_fd, whose fstat is parent, as open_directory opens
// it. looked_at is the settle clock read after that fstat, before any look at the entry;
// look, when given, is the entry's own look (no link followed), taken since. nullptr when
// it cannot be opened.
SharedFd subdirectory(int parent_fd, const struct stat& parent, const timespec& looked_at,
                      const std::string& host_name, const std::optional<struct stat>& look);

// Closes every kept handle, for a fresh machine.
void forget_kept_directories();
