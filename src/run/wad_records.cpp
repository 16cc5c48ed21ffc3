#include "run/wad_records.h"

#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"

#include <cstring>
#include <new>

WadRecord* new_wad_record() {
    WadRecord* record = new (std::nothrow) WadRecord{};
    if (record == nullptr) {
        out_of_memory();
    }
    std::memset(record->description, ' ', DESCRIPTION_LENGTH);
    record->description[DESCRIPTION_LENGTH] = '\0';
    std::memset(record->short_name, ' ', SHORT_NAME_LENGTH);
    record->short_name[SHORT_NAME_LENGTH] = '\0';
    return record;
}

WadDirRecord* new_wad_dir_record() {
    WadDirRecord* record = new (std::nothrow) WadDirRecord{};
    if (record == nullptr) {
        out_of_memory();
    }
    return record;
}

void derive_short_name(WadRecord* record) {
    size_t length = std::strlen(record->file_name);
    size_t kept = length > 4 ? length - 4 : 0;
    if (kept > SHORT_NAME_LENGTH) {
        kept = SHORT_NAME_LENGTH;
    }
    std::memset(record->short_name, ' ', SHORT_NAME_LENGTH);
    std::memcpy(record->short_name, record->file_name, kept);
    record->short_name[SHORT_NAME_LENGTH] = '\0';
}

namespace {

// The catalogue compares names by the thousand, and mostly a name with its own bytes, as a
// line the program wrote holds them: those are taken as equal before the case is folded.
int compare_names(const char* first, const char* second) {
    return std::strcmp(first, second) == 0 ? 0 : compare_ignoring_case(first, second);
}

} // namespace

int compare_wad_directories(const WadRecord& first, const WadRecord& second) {
    if (first.drive != second.drive) {
        return first.drive < second.drive ? -1 : 1;
    }
    return compare_names(first.directory, second.directory);
}

int compare_wad_locations(const WadRecord& first, const WadRecord& second) {
    int order = compare_wad_directories(first, second);
    return order != 0 ? order : compare_names(first.file_name, second.file_name);
}

bool same_wad_location(const WadRecord& first, const WadRecord& second) {
    return compare_wad_locations(first, second) == 0;
}

bool has_any_map(const WadRecord* record) {
    return (record->maps_01_32 | record->maps_33_64 | record->maps_65_96 | record->maps_97_112) !=
           0;
}

void add_map(WadRecord* record, int number) {
    if (!is_map_number(number)) {
        return;
    }
    uint32_t bit = map_bit(number);
    if (number <= 32) {
        record->maps_01_32 |= bit;
    } else if (number <= 64) {
        record->maps_33_64 |= bit;
    } else if (number <= 96) {
        record->maps_65_96 |= bit;
    } else {
        record->maps_97_112 = static_cast<uint16_t>(record->maps_97_112 | bit);
    }
}

void add_maps_of(WadRecord* into, const WadRecord* from) {
    into->maps_01_32 |= from->maps_01_32;
    into->maps_33_64 |= from->maps_33_64;
    into->maps_65_96 |= from->maps_65_96;
    into->maps_97_112 = static_cast<uint16_t>(into->maps_97_112 | from->maps_97_112);
}

void clear_maps(WadRecord* record) {
    record->maps_01_32 = 0;
    record->maps_33_64 = 0;
    record->maps_65_96 = 0;
    record->maps_97_112 = 0;
}

void append_wad(WadRecord* record) {
    WadList& list = program_state.wads;
    list.items[list.count++] = record;
}

void remove_wad(int index) {
    WadList& list = program_state.wads;
    delete list.items[index];
    for (int i = index; i + 1 < list.count; ++i) {
        list.items[i] = list.items[i + 1];
    }
    --list.count;
    list.items[list.count] = nullptr;
}
