// The DOS names of host directories: each directory listed in the host's order and named as
// the emulator names it, the listings of directories that have settled kept and used again
// while their modification time stays, and a DOS name looked up in its directory.
#pragma once

#include "platform/dos/dos_names.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The host's clock as the file systems read it to stamp a change (its coarse reading).
timespec settle_clock();

// Notes the file system of a drive's root (dir_fd, on device): whether it stamps changes
// with that clock to the nanosecond. Forgotten with the listings.
void learn_file_system(int dir_fd, dev_t device);

// The directory was last changed long enough before looked_at, the settle clock read
// before a look at the directory, that any change after the look shows in its
// modification time: a time before that reading on a file system of a drive's root that
// stamps changes to the nanosecond, else two seconds before it, since a change in the same
// clock tick as a reading may leave the time as it was.
bool has_settled(const struct stat& info, const timespec& looked_at);

// The same for both its times: its status time changes with its names as well, and no
// program can set it back.
bool has_settled_wholly(const struct stat& info, const timespec& looked_at);

inline bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The DOS names of one directory: its entries in the host's order, their places in the
// byte order of their names, by which a name is looked up and a search gives its matches,
// and their names laid out for matching. A listing names no two entries alike.
struct DosListing {
    std::vector<DosNamedEntry> entries;
    std::vector<uint32_t> by_name;
    std::vector<DosFcbName> fcb_names; // one for each entry
};

// A listing is shared: the kept ones are handed out without a copy, and stay whole while
// a holder uses one that a newer listing has replaced.
using ListingView = std::shared_ptr<const DosListing>;

// The directory's entries as it holds them now: the kept listing when the directory has
// not changed since, else a fresh one. nullptr when it cannot be read.
ListingView listing_now(int dir_fd, const struct stat& info);

// Every entry of a host directory that DOS sees, with its DOS name, in the host's order.
ListingView list_directory(int dir_fd);

// The entry of the listing with that upper-case DOS name, zeros after it as dos_upper_name
// gives it; nullptr when none has it.
const DosNamedEntry* find_in_listing(const DosListing& listing,
                                     const char (&dos_name)[DOS_NAME_SIZE]);

// The entry of dir_fd, whose fstat is info, that a path component names, read as DOS
// reads it. *plain, when the directory has not settled and the name was told from the
// host's names without naming them all, gets the entry's own look (no link followed), as
// it was taken then.
bool find_entry(int dir_fd, const struct stat& info, std::string_view component,
                DosNamedEntry& found, std::optional<struct stat>* plain = nullptr);

// Drops every kept listing, for a fresh machine.
void forget_listings();
