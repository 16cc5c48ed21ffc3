#include "driver/wad_scan.h"

#include "catalogue/wad_analyser.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstring>

namespace {

// Every kind of file a WAD may be: hidden and system files match only when asked for.
constexpr uint8_t WAD_FILE_MASK =
    DOS_ATTR_READ_ONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
constexpr uint8_t SUBDIRECTORY_MASK = WAD_FILE_MASK | DOS_ATTR_DIRECTORY;
constexpr uint32_t SMALLEST_WAD_SIZE = 12; // a WAD header

bool is_current_directory(const char* path) {
    return std::strcmp(path, ".") == 0;
}

// Enters the entry's drive; returns whether the drive was switched.
bool enter_drive(const WadDirRecord* entry) {
    if (entry->drive == 0) {
        return false;
    }
    dos_set_drive(entry->drive);
    if (dos_get_drive() != entry->drive) {
        fatal_exit(1, "ERROR - Drive of WADDIR does not exist\n");
    }
    return true;
}

bool is_listed_wad(const WadDirRecord* entry, const DosFindData& found) {
    if (is_current_directory(entry->path) && std::strcmp(found.name, "DOOM2.WAD") == 0) {
        return false;
    }
    return found.size >= SMALLEST_WAD_SIZE;
}

void add_wad(const WadDirRecord* entry, const DosFindData& found) {
    WadRecord* record = new_wad_record();
    copy_text(record->file_name, sizeof record->file_name, found.name);
    record->file_identity = found.identity;
    derive_short_name(record);
    record->drive = entry->drive;
    copy_text(record->directory, sizeof record->directory, entry->path);
    append_wad(record);
    if (program_state.rescan) {
        analyse_wad(static_cast<int16_t>(program_state.wads.count - 1), false);
    }
}

// The WADs of the current directory, while the list has room; the rest pass silently.
void collect_wads(const WadDirRecord* entry) {
    DosFindData found;
    bool more = dos_find_first("*.WAD", WAD_FILE_MASK, &found);
    while (more && program_state.wads.count < WAD_LIST_CAPACITY) {
        if (is_listed_wad(entry, found)) {
            add_wad(entry, found);
        }
        more = dos_find_next(&found);
    }
}

[[noreturn]] void too_many_directories() {
    fatal_exit(1, "ERROR - Too many WADDIR entries, max is %d\n", WAD_DIR_LIST_CAPACITY);
}

// False when the list of directories is full.
bool add_subdirectory(const WadDirRecord* parent, const char* name) {
    WadDirList& dirs = program_state.wad_dirs;
    if (dirs.count >= WAD_DIR_LIST_CAPACITY) {
        return false;
    }
    // Below a root the parent already ends in its backslash.
    size_t parent_length = std::strlen(parent->path);
    size_t separator_length = std::strcmp(parent->path, "\\") == 0 ? 0 : 1;
    size_t name_length = std::strlen(name);
    size_t length = parent_length + separator_length + name_length;
    if (length >= PATH_TEXT_SIZE) {
        return true; // no DOS path that long can be searched
    }
    WadDirRecord* record = new_wad_dir_record();
    record->drive = parent->drive;
    std::memcpy(record->path, parent->path, parent_length);
    record->path[parent_length] = '\\';
    std::memcpy(record->path + parent_length + separator_length, name, name_length + 1);
    record->recurse = 1;
    dirs.items[dirs.count++] = record;
    return true;
}

// A file "*.WAD" finds: its DOS name, which holds at most one dot, ends in that extension.
bool has_wad_extension(const char* name) {
    size_t length = std::strlen(name);
    return length >= 4 && std::memcmp(name + length - 4, ".WAD", 4) == 0;
}

// Once the list of WADs is full only the subdirectories are wanted, and the files between
// them are passed over without a look at each.
bool next_wad_or_subdirectory(DosFindData* found) {
    return program_state.wads.count < WAD_LIST_CAPACITY ? dos_find_next(found)
                                                        : dos_find_next_directory(found);
}

// One search of every name gives the WADs, in the order a search for "*.WAD" gives them
// (names come in byte order), and the subdirectories: each name of a large directory is
// searched once, not twice. As with a search of each kind in turn, every WAD is taken
// before a full list of directories ends the program.
void collect_wads_and_subdirectories(const WadDirRecord* entry) {
    DosFindData found;
    bool directories_fit = true;
    for (bool more = dos_find_first("*.*", SUBDIRECTORY_MASK, &found); more;
         more = next_wad_or_subdirectory(&found)) {
        if ((found.attributes & DOS_ATTR_DIRECTORY) != 0) {
            if (found.name[0] != '.' && directories_fit) {
                directories_fit = add_subdirectory(entry, found.name);
            }
        } else if (program_state.wads.count < WAD_LIST_CAPACITY && has_wad_extension(found.name) &&
                   is_listed_wad(entry, found)) {
            add_wad(entry, found);
        }
    }
    if (!directories_fit) {
        too_many_directories();
    }
}

void scan_entry(const WadDirRecord* entry) {
    bool switched = enter_drive(entry);
    char saved[PATH_TEXT_SIZE];
    bool have_saved = dos_get_current_dir(0, saved, sizeof saved);
    if (!is_current_directory(entry->path) && !dos_change_dir(entry->path)) {
        fatal_exit(1, "ERROR - Directory of WADDIR does not exist\n");
    }
    if (entry->recurse != 0) {
        collect_wads_and_subdirectories(entry);
    } else {
        collect_wads(entry);
    }
    if (have_saved) {
        dos_change_dir(saved);
    }
    if (switched) {
        dos_set_drive(program_state.start_drive);
    }
}

} // namespace

void scan_wad_directories() {
    con_write_stdout("Searching for WAD files ... ");
    // Entries appended by a recursive directory are walked after all those before them.
    for (int index = 0; index < program_state.wad_dirs.count; ++index) {
        scan_entry(program_state.wad_dirs.items[index]);
    }
}
