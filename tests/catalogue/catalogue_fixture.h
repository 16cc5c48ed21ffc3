// Records for the catalogue tests, on the in-process machine.
#pragma once

#include "catalogue/wad_records.h"
#include "driver/program_state.h"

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
        if (number <= 32) {
            record->maps_01_32 |= 1u << (number - 1);
        } else if (number <= 64) {
            record->maps_33_64 |= 1u << (number - 33);
        } else if (number <= 96) {
            record->maps_65_96 |= 1u << (number - 65);
        } else {
            record->maps_97_112 = static_cast<uint16_t>(record->maps_97_112 | 1u << (number - 97));
        }
    }
}

inline std::set<int> maps_of(const WadRecord* record) {
    std::set<int> maps;
    for (int number = 1; number <= 112; ++number) {
        uint32_t mask = number <= 32   ? record->maps_01_32 >> (number - 1)
                        : number <= 64 ? record->maps_33_64 >> (number - 33)
                        : number <= 96 ? record->maps_65_96 >> (number - 65)
                                       : uint32_t{record->maps_97_112} >> (number - 97);
        if ((mask & 1u) != 0) {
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
