// The records of WAD files and directories, and the three lists that hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint8_t CONTENT_PALETTE = 0x01;
constexpr uint8_t CONTENT_DEMOS = 0x02;
constexpr uint8_t CONTENT_SOUNDS = 0x04;
constexpr uint8_t CONTENT_MUSIC = 0x08;
constexpr uint8_t CONTENT_SPRITES = 0x10;
constexpr uint8_t CONTENT_GRAPHICS = 0x20;

constexpr int WAD_LIST_CAPACITY = 1000;
constexpr int WAD_DIR_LIST_CAPACITY = 400;
constexpr int AUTO_INCLUDE_CAPACITY = 5;

// A WAD's maps are MAP01 to MAP112, one bit each in the record.
constexpr int MAP_NUMBER_FIRST = 1;
constexpr int MAP_NUMBER_LAST = 112;

constexpr int SHORT_NAME_LENGTH = 8;
constexpr int DESCRIPTION_LENGTH = 16;
constexpr int WADS_PER_PAGE = 54;

// Copies a text into a field of size bytes, cut to fit as the formatter cuts it: the
// scan and the catalogue fill thousands of fields.
inline void copy_text(char* field, size_t size, const char* text) {
    size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Whether a record's title has been looked up, and whether it has one.
constexpr uint8_t TITLE_NOT_LOOKED_UP = 0;
constexpr uint8_t TITLE_NONE = 1;
constexpr uint8_t TITLE_FOUND = 2;

// One WAD file the program knows.
struct WadRecord {
    int8_t drive;                             // 0 = the start drive, 1 = A, ...
    char directory[256];                      // "." or an upper-case path without drive
    char file_name[264];                      // 8.3 name with extension, e.g. CASTLE.WAD
    char short_name[SHORT_NAME_LENGTH + 1];   // file name without extension, space padded
    char description[DESCRIPTION_LENGTH + 1]; // space padded to 16
    uint8_t content;                          // CONTENT_ flags
    uint32_t maps_01_32;                      // bit n-1 for MAPnn, n = 1..32
    uint32_t maps_33_64;                      // bit n-33
    uint32_t maps_65_96;                      // bit n-65
    uint16_t maps_97_112;                     // bit n-97
    uint8_t selected;                         // 1: named in the next launch
    // The host file the record was listed for, as the directory search identified it;
    // 0 for a record made from a catalogue line alone, which is its name.
    uint32_t file_identity;
    // What the page may show in place of a description the program wrote; never written
    // to the catalogue.
    uint8_t title_state;                // TITLE_ values
    char title[DESCRIPTION_LENGTH + 1]; // space padded to 16, when found
};

// One directory to search for WAD files.
struct WadDirRecord {
    int8_t drive; // 0 = the start drive, 1 = A, ...
    char path[256];
    uint8_t recurse; // 1: its subdirectories are searched too
};

// Each list holds references to records allocated one at a time; the position in the
// WadList is the WAD's place on the page.
struct WadList {
    WadRecord* items[WAD_LIST_CAPACITY];
    int16_t count;
};

struct WadDirList {
    WadDirRecord* items[WAD_DIR_LIST_CAPACITY];
    int16_t count;
};

// Only drive, directory and file_name of these records are used.
struct AutoIncludeList {
    WadRecord* items[AUTO_INCLUDE_CAPACITY];
    int16_t count;
};

// A new record with every field cleared, the description 16 spaces; ends the program with
// the out-of-memory message when it cannot be allocated.
WadRecord* new_wad_record();
WadDirRecord* new_wad_dir_record();

// Orders records by drive, then directory ignoring case; 0 when both lie in one directory.
int compare_wad_directories(const WadRecord& first, const WadRecord& second);

// Orders records by drive, directory and file name ignoring case; 0 when both name one
// file.
int compare_wad_locations(const WadRecord& first, const WadRecord& second);

// Whether both name one file, as compare_wad_locations says.
bool same_wad_location(const WadRecord& first, const WadRecord& second);

// short_name from file_name: the name without its last four characters, at most 8 of
// them, padded with spaces to 8.
void derive_short_name(WadRecord* record);

// The map bits of a record. A number outside MAP_NUMBER_FIRST to MAP_NUMBER_LAST is no
// map: add_map ignores it and has_map is false for it. Each summary asks for every map
// number, so the reading is inline.
inline bool is_map_number(int number) {
    return number >= MAP_NUMBER_FIRST && number <= MAP_NUMBER_LAST;
}

// Each word of map bits starts at a multiple of 32 maps.
inline uint32_t map_bit(int number) {
    return 1u << ((number - 1) % 32);
}

inline uint32_t map_word(const WadRecord* record, int number) {
    return number <= 32   ? record->maps_01_32
           : number <= 64 ? record->maps_33_64
           : number <= 96 ? record->maps_65_96
                          : record->maps_97_112;
}

inline bool has_map(const WadRecord* record, int number) {
    return is_map_number(number) && (map_word(record, number) & map_bit(number)) != 0;
}

bool has_any_map(const WadRecord* record);
void add_map(WadRecord* record, int number);
// Adds every map of from to into.
void add_maps_of(WadRecord* into, const WadRecord* from);
void clear_maps(WadRecord* record);

// Gives back a record made by new_wad_record or new_wad_dir_record; nothing may use it
// after.
void release_record(WadRecord* record);
void release_record(WadDirRecord* record);

// Releases every record of a list, from its last to its first, and leaves it empty.
template <typename List> void release_list(List& list) {
    while (list.count > 0) {
        --list.count;
        release_record(list.items[list.count]);
        list.items[list.count] = nullptr;
    }
}

// Appends to the end of the WadList; the caller has checked the capacity.
void append_wad(WadRecord* record);

// Releases the record at index and moves every later reference one place down.
void remove_wad(int index);
