/*
 * Reuses a directory's listing and looked-up entries while device, inode and modification time all
 * match a fresh fstat; otherwise the visit is emptied and filled anew.
 */
#include "platform/dos/directory_visit.h"

#include "platform/dos/host_listing.h"

namespace {

constexpr size_t VISIT_ROOM_KEPT = 256;

} // namespace

bool visit_for_search(DirectoryVisit& visit, int dir_fd) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) {
        return false;
    }
    if (visit.valid && visit.inode == info.st_ino && visit.device == info.st_dev &&
        same_time(visit.modified, info.st_mtim)) {
        return true;
    }
    end_visit(visit);
    // Taken before the names are read, so the settling test below does not count the time the
    // listing took.
    timespec looked_at = settle_clock();
    visit.listing = listing_now(dir_fd, info);
    if (visit.listing == nullptr) {
        return false;
    }
    visit.looked_up.resize(visit.listing->entries.size());
    // An unsettled directory still serves this search, but the next one reads it again and
    // find_in_visit refuses it.
    visit.valid = has_settled(info, looked_at);
    visit.device = info.st_dev;
    visit.inode = info.st_ino;
    visit.modified = info.st_mtim;
    return true;
}

bool find_in_visit(const DirectoryVisit& visit, std::string_view name, DosNamedEntry& found) {
    // On a miss, found.dos_name has still been overwritten.
    if (!visit.valid || !dos_upper_name(name, found.dos_name)) {
        return false;
    }
    const DosNamedEntry* entry = find_in_listing(*visit.listing, found.dos_name);
    if (entry != nullptr) {
        found = *entry;
    }
    return entry != nullptr;
}

// A scan visits many small directories in turn: the room of one's entries is kept for the
// next, not that of a large one.
void end_visit(DirectoryVisit& visit) {
    // Moved out first, since the reset below would free it.
    std::vector<VisitedEntry> room = std::move(visit.looked_up);
    visit = DirectoryVisit{};
    // After 300 entries the capacity exceeds 256, so the memory is freed.
    if (room.capacity() <= VISIT_ROOM_KEPT) {
        room.clear();
        visit.looked_up = std::move(room);
    }
}
