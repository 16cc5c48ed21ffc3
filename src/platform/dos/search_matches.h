// The matches of a directory search: the entries of a listing that a DOS pattern and the
// attribute mask take, each described as DOS sees it (attributes, size, identity), in the
// byte order of their names.
#pragma once

#include "platform/dos/directory_visit.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_drives.h"
#include "platform/dos/host_listing.h"
#include "platform/platform.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

struct SearchPattern {
    std::string directory; // a DOS path, empty for the current directory
    std::string name;
};

// What a search needs of an entry itself, never of what a link leads to: its kind and
// permissions, its size, and the time it was made (0 when the host does not say).
struct EntryLook {
    mode_t mode = 0;
    uint64_t size = 0;
    uint64_t birth = 0;
};

bool stat_entry(int dir_fd, const char* name, EntryLook& look);

// Splits a search pattern into its directory (with its final backslash, or a drive and
// colon) and its name pattern.
SearchPattern split_pattern(const char* pattern);

// The places in the listing of the entries that the pattern and the mask take, in the byte
// order of their names. None is looked at on the host yet: a search describes a match only
// when it hands it out, since a scan whose list is full passes its files over.
std::vector<uint32_t> matching_entries(const DosListing& listing, const SearchPattern& parts,
                                       uint8_t attribute_mask);

// An entry of dir_fd's listing as DOS sees it now (attributes, size, identity); nullptr
// when the host holds no such file any more. The description is kept in seen, when not
// nullptr, for the visit, so each entry is described once; else in scratch.
const SearchMatch* describe_match(int dir_fd, const DosNamedEntry& entry, VisitedEntry* seen,
                                  SearchMatch& scratch);
