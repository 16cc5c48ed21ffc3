// Records for the catalogue tests, on the in-process machine.
#pragma once

#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// Appends a record for drive, directory and file name, as the directory scan makes one.
inline WadRecord* add_wad_record(int8_t drive, const std::string& directory,
                                 const std::string& file_name) {
    WadRecord* record = new_wad_record();
    record->drive = drive;
    std::snprintf(record->directory, sizeof record->directory, "%s", directory.c_str());
    std::snprintf(record->file_name, sizeof record->file_name, "%s", file_name.c_str());
    derive_short_name(record);
    append_wad(record);
    return record;
}

inline void set_maps(WadRecord* record, const std::set<int>& maps) {
    for (int number : maps) {
        add_map(record, number);
    }
}

inline std::set<int> maps_of(const WadRecord* record) {
    std::set<int> maps;
    for (int number = MAP_NUMBER_FIRST; number <= MAP_NUMBER_LAST; ++number) {
        if (has_map(record, number)) {
            maps.insert(number);
        }
    }
    return maps;
}

// A description as the page shows it: the text padded with spaces to 16 characters.
inline std::string padded(const std::string& text) {
    std::string out = text;
    out.resize(16, ' ');
    return out;
}
