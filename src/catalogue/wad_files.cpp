/*
 * Keeps the file name of a record in step with the file it stands for, found by its identity in
 * the record's directory. wad_directory_path builds the path that the other functions search, and
 * a name found there goes through take_name, which renews the short name with it. follow_wad_file
 * serves one record, follow_wad_files a stretch of program_state.wads, one directory at a time.
 * name_is_free_or_own only looks and changes no record.
 */
#include "catalogue/wad_files.h"

#include "driver/program_state.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void take_name(WadRecord* wad, const char (&name)[sizeof DosFindData::name]) {
    // An unchanged name needs no work; a changed one must renew short_name too, which is cut from
    // file_name.
    if (std::strcmp(name, wad->file_name) != 0) {
        static_assert(sizeof wad->file_name >= sizeof name);
        std::memcpy(wad->file_name, name, sizeof name);
        derive_short_name(wad);
    }
}

} // namespace

bool wad_directory_path(const WadRecord& wad, char* out, size_t size) {
    // Drive 0 stands for the start drive: with start_drive 3, 'A' + 3 - 1 gives C.
    int drive = wad.drive != 0 ? wad.drive : program_state.start_drive;
    int length =
        std::snprintf(out, size, "%c:%s", static_cast<char>('A' + drive - 1), wad.directory);
    // snprintf returns the length the whole text needed, so a path that was cut counts as a
    // failure.
    return length > 0 && static_cast<size_t>(length) < size;
}

bool follow_wad_file(WadRecord* wad) {
    if (wad->file_identity == 0) {
        return true;
    }
    char directory[PATH_TEXT_SIZE + 2];
    char name[sizeof DosFindData::name];
    if (!wad_directory_path(*wad, directory, sizeof directory) ||
        !dos_file_name_now(directory, wad->file_identity, name)) {
        return false;
    }
    take_name(wad, name);
    return true;
}

namespace {

bool same_directory(const WadRecord& first, const WadRecord& second) {
    return first.drive == second.drive && std::strcmp(first.directory, second.directory) == 0;
}

// The records of one directory, from and to (past the last), with one look at it.
void follow_in_directory(int from, int to) {
    const WadList& wads = program_state.wads;
    // Both arrays hold one page, so to - from must not exceed WADS_PER_PAGE; follow_wad_files
    // keeps its runs within that.
    uint32_t identities[WADS_PER_PAGE];
    char names[WADS_PER_PAGE][sizeof DosFindData::name];
    char directory[PATH_TEXT_SIZE + 2];
    for (int i = from; i < to; ++i) {
        identities[i - from] = wads.items[i]->file_identity;
    }
    if (!wad_directory_path(*wads.items[from], directory, sizeof directory)) {
        return;
    }
    dos_file_names_now(directory, identities, to - from, names);
    for (int i = from; i < to; ++i) {
        // An empty name means none was found for the identity, and the record keeps its last one.
        if (wads.items[i]->file_identity != 0 && names[i - from][0] != '\0') {
            take_name(wads.items[i], names[i - from]);
        }
    }
}

} // namespace

// Neighbours in the list mostly share a directory: each run of them, up to a page, is named
// with one look at the directory.
void follow_wad_files(int first, int count) {
    const WadList& wads = program_state.wads;
    int end = std::min(first + count, static_cast<int>(wads.count));
    for (int from = first; from < end;) {
        int to = from + 1;
        while (to < end && to - from < WADS_PER_PAGE &&
               same_directory(*wads.items[from], *wads.items[to])) {
            ++to;
        }
        follow_in_directory(from, to);
        from = to;
    }
}

bool name_is_free_or_own(const WadRecord& wad, uint32_t identity) {
    char directory[PATH_TEXT_SIZE + 2];
    char path[sizeof directory + 1 + sizeof wad.file_name];
    if (!wad_directory_path(wad, directory, sizeof directory)) {
        return false;
    }
    std::snprintf(path, sizeof path, "%s\\%s", directory, wad.file_name);
    DosFindData found;
    // Hidden, system and read-only files occupy a name too, so the search has to include them.
    constexpr uint8_t ANY_FILE = DOS_ATTR_READ_ONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
    return !dos_find_first(path, ANY_FILE, &found) || found.identity == identity;
}
