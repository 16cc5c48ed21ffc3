/*
 * Creates the WAD and directory records and keeps program_state.wads, the list that owns its
 * WadRecords. A new record has blank-padded texts, since the sort compares their full width. It
 * joins the list through append_wad, and remove_wad deletes it, so no pointer to it may be used
 * afterwards.
 */
#include "catalogue/wad_records.h"

#include "driver/fatal_exit.h"
#include "driver/program_state.h"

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
    // The last four characters, such as .WAD, are dropped: DOOM2.WAD has length 9 and keeps 5.
    size_t kept = length > 4 ? length - 4 : 0;
    if (kept > SHORT_NAME_LENGTH) {
        kept = SHORT_NAME_LENGTH;
    }
    std::memset(record->short_name, ' ', SHORT_NAME_LENGTH);
    std::memcpy(record->short_name, record->file_name, kept);
    record->short_name[SHORT_NAME_LENGTH] = '\0';
}

void append_wad(WadRecord* record) {
    WadList& list = program_state.wads;
    list.items[list.count++] = record;
}

void remove_wad(int index) {
    WadList& list = program_state.wads;
    delete list.items[index];
    // Closing the gap keeps the order, but shifts every index above the removed one down by one.
    for (int i = index; i + 1 < list.count; ++i) {
        list.items[i] = list.items[i + 1];
    }
    --list.count;
    list.items[list.count] = nullptr;
}
