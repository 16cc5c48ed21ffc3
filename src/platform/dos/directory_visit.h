// The visit of a drive's current directory: its names as its last search saw them, and the
// entries looked up since, kept until the program changes directory or changes a directory
// itself. The scan's open of each WAD found then needs no second look at the directory, and
// its second search no second look at the files. Only a directory that has settled is
// kept, as a listing is.
#pragma once

#include "platform/dos/dos_names.h"
#include "platform/dos/host_drives.h"
#include "platform/dos/host_listing.h"
#include "platform/platform.h"

#include <sys/stat.h>

#include <string_view>
#include <vector>

// A match of a search: what DOS is told of it, and for a file the host file it is. The
// file is given its identity only when the match is handed out, since a scan whose list is
// full takes no more matches of its searches.
struct SearchMatch {
    DosFindData data{};
    HostFileId file;
};

// One match of a search of the directory, looked up once per visit.
struct VisitedEntry {
    bool described = false;
    bool present = false; // still there when it was looked up
    SearchMatch match;
};

struct DirectoryVisit {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    ListingView listing;
    std::vector<VisitedEntry> looked_up; // one for each entry
};

// Begins the visit of dir_fd for a search, or renews it when the directory changed since:
// its names as the directory holds them now. False when it cannot be read.
bool visit_for_search(DirectoryVisit& visit, int dir_fd);

// Looks a name up among the names of a kept visit; false when there is none or the name is
// not among them.
bool find_in_visit(const DirectoryVisit& visit, std::string_view name, DosNamedEntry& found);

// The directory changed, or the program left it.
void end_visit(DirectoryVisit& visit);
