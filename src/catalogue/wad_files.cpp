#include "catalogue/wad_files.h"

#include "driver/program_state.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

bool wad_directory_path(const WadRecord& wad, char* out, size_t size) {
    int drive = wad.drive != 0 ? wad.drive : program_state.start_drive;
    int length =
        std::snprintf(out, size, "%c:%s", static_cast<char>('A' + drive - 1), wad.directory);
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
    if (std::strcmp(name, wad->file_name) != 0) {
        std::snprintf(wad->file_name, sizeof wad->file_name, "%s", name);
        derive_short_name(wad);
    }
    return true;
}

void follow_wad_files(int first, int count) {
    const WadList& wads = program_state.wads;
    for (int i = first; i < first + count && i < wads.count; ++i) {
        follow_wad_file(wads.items[i]);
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
    constexpr uint8_t ANY_FILE = DOS_ATTR_READ_ONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
    return !dos_find_first(path, ANY_FILE, &found) || found.identity == identity;
}
