/*
 * Finds which entries of a directory listing a DOS search takes, and describes them one at a time.
 * The pattern is split first, its name part then picks places in the listing without asking the
 * host, and each place handed out is looked up on the host only at that point. A visit's entry can
 * hold the result, so that later searches in the same visit need no further look.
 */
#include "platform/dos/search_matches.h"

#include "platform/dos/host_links.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

SearchPattern split_pattern(const char* pattern) {
    std::string_view text = pattern;
    size_t cut = text.find_last_of("\\/");
    if (cut == std::string_view::npos) {
        // Without a slash, a drive's colon is the cut: "C:*.WAD" gives "C:" and "*.WAD", while
        // "*.WAD" alone has an empty directory.
        cut = (text.size() >= 2 && text[1] == ':') ? 1 : std::string_view::npos;
    }
    if (cut == std::string_view::npos) {
        return {"", std::string(text)};
    }
    return {std::string(text.substr(0, cut + 1)), std::string(text.substr(cut + 1))};
}

namespace {

// The matches of a small directory take one allocation; a large one's grow as they come.
constexpr size_t SEARCH_MATCHES_RESERVED = 256;

// DOS sizes have 32 bits, so a larger file shows 4,294,967,295 rather than a size that has wrapped
// round to a small one.
uint32_t dos_file_size(uint64_t size) {
    constexpr uint64_t largest = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::min(size, largest));
}

uint64_t birth_of(const struct statx& info) {
    // The mask tells which fields the host filled in; without this bit the birth time means
    // nothing.
    if ((info.stx_mask & STATX_BTIME) == 0) {
        return 0;
    }
    return static_cast<uint64_t>(info.stx_btime.tv_sec) * 1000000000u + info.stx_btime.tv_nsec;
}

} // namespace

bool stat_entry(int dir_fd, const char* name, EntryLook& look) {
    struct statx found;
    if (statx(dir_fd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &found) != 0) {
        return false;
    }
    look.mode = found.stx_mode;
    look.size = found.stx_size;
    look.birth = birth_of(found);
    return true;
}

namespace {

// A file is looked up without following a link; only a link is followed, to its target.
// The identity is the entry's own, a link's or a file's.
bool describe_file(int dir_fd, const DosNamedEntry& entry, SearchMatch& match) {
    EntryLook look;
    if (!stat_entry(dir_fd, entry.host_name.c_str(), look)) {
        return false;
    }
    match.file = {entry.device, entry.inode, look.birth};
    if (S_ISLNK(look.mode)) {
        LinkTarget target;
        struct stat info;
        // The target is looked at without following a further link, so one that has become a link
        // by now fails the regular file test below.
        if (!resolve_link(dir_fd, entry.host_name, target) || target.is_directory ||
            fstatat(target.dir.fd, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return false;
        }
        look.mode = info.st_mode;
        look.size = static_cast<uint64_t>(info.st_size);
    }
    if (!S_ISREG(look.mode)) {
        return false;
    }
    DosFindData& data = match.data;
    data.attributes = DOS_ATTR_ARCHIVE;
    // Only the owner's write permission counts, whoever runs the program.
    if ((look.mode & S_IWUSR) == 0) {
        data.attributes |= DOS_ATTR_READ_ONLY;
    }
    data.size = dos_file_size(look.size);
    return true;
}

// A directory's entry type is all a search needs of it.
bool describe_entry(int dir_fd, const DosNamedEntry& entry, SearchMatch& match) {
    // The scratch match is used again for entry after entry, so nothing of the last one may
    // remain.
    match = SearchMatch{};
    static_assert(sizeof match.data.name == sizeof entry.dos_name);
    std::memcpy(match.data.name, entry.dos_name, sizeof match.data.name);
    if (entry.is_directory) {
        match.data.attributes = DOS_ATTR_DIRECTORY;
        return true;
    }
    return describe_file(dir_fd, entry, match);
}

} // namespace

std::vector<uint32_t> matching_entries(const DosListing& listing, const SearchPattern& parts,
                                       uint8_t attribute_mask) {
    DosPattern pattern = dos_pattern(parts.name);
    bool directories_wanted = (attribute_mask & DOS_ATTR_DIRECTORY) != 0;
    std::vector<uint32_t> matches;
    matches.reserve(std::min(listing.by_name.size(), SEARCH_MATCHES_RESERVED));
    for (uint32_t i : listing.by_name) {
        // The mask can only add directories; files are taken whatever it says. The same place
        // serves entries and fcb_names.
        if ((directories_wanted || !listing.entries[i].is_directory) &&
            dos_pattern_matches(pattern, listing.fcb_names[i])) {
            matches.push_back(i);
        }
    }
    return matches;
}

const SearchMatch* describe_match(int dir_fd, const DosNamedEntry& entry, VisitedEntry* seen,
                                  SearchMatch& scratch) {
    if (seen == nullptr) {
        return describe_entry(dir_fd, entry, scratch) ? &scratch : nullptr;
    }
    // A failure is remembered as well, so an entry that was gone stays gone for this visit. A
    // result in scratch lasts only until scratch is used again.
    if (!seen->described) {
        seen->present = describe_entry(dir_fd, entry, seen->match);
        seen->described = true;
    }
    return seen->present ? &seen->match : nullptr;
}
