#include "platform/dos/directory_visit.h"

#include "platform/dos/host_listing.h"

bool visit_for_search(DirectoryVisit& visit, int dir_fd) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) {
        return false;
    }
    if (visit.valid && visit.inode == info.st_ino && visit.device == info.st_dev &&
        same_time(visit.modified, info.st_mtim)) {
        return true;
    }
    visit = DirectoryVisit{};
    timespec looked_at = settle_clock();
    visit.listing = listing_now(dir_fd, info);
    if (visit.listing == nullptr) {
        return false;
    }
    visit.looked_up.resize(visit.listing->entries.size());
    visit.valid = has_settled(info, looked_at);
    visit.device = info.st_dev;
    visit.inode = info.st_ino;
    visit.modified = info.st_mtim;
    return true;
}

bool find_in_visit(const DirectoryVisit& visit, std::string_view name, DosNamedEntry& found) {
    if (!visit.valid || !dos_upper_name(name, found.dos_name)) {
        return false;
    }
    const DosNamedEntry* entry = find_in_listing(*visit.listing, found.dos_name);
    if (entry != nullptr) {
        found = *entry;
    }
    return entry != nullptr;
}

void end_visit(DirectoryVisit& visit) {
    visit = DirectoryVisit{};
}
