// The DOS names of host directories: each directory listed in the host's order and named as
// the emulator names it, the listings of directories that have settled kept and used again
// while their modification time stays, and a DOS name looked up in its directory.
#pragma once

#include "platform/dos/dos_names.h"

#include <sys/stat.h>

#include <ctime>
#include <string_view>
#include <vector>

// The directory was last changed long enough ago that a change in the same clock tick as
// a reading would have shown in its modification time.
bool has_settled(const struct stat& info);

bool same_time(const timespec& a, const timespec& b);

// The directory's entries as it holds them now: the kept listing when the directory has
// not changed since, else a fresh one read into scratch. nullptr when it cannot be read.
const std::vector<DosNamedEntry>* listing_now(int dir_fd, const struct stat& info,
                                              std::vector<DosNamedEntry>& scratch);

// Every entry of a host directory that DOS sees, with its DOS name, in the host's order;
// list_directory_as for a directory whose fstat the caller holds.
bool list_directory_as(int dir_fd, const struct stat& info, std::vector<DosNamedEntry>& entries);
bool list_directory(int dir_fd, std::vector<DosNamedEntry>& entries);

// Looks found.dos_name up among entries; found becomes the entry.
bool find_in_listing(const std::vector<DosNamedEntry>& entries, DosNamedEntry& found);

// The entry of dir_fd that a path component names, read as DOS reads it.
bool find_entry(int dir_fd, std::string_view component, DosNamedEntry& found);

// Drops every kept listing, for a fresh machine.
void forget_listings();
