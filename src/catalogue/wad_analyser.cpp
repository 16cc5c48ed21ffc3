#include "catalogue/wad_analyser.h"

#include "catalogue/lump_names.h"
#include "catalogue/wad_files.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr size_t WAD_HEADER_SIZE = 12;
constexpr size_t WAD_ENTRY_SIZE = 16;
constexpr size_t LUMP_NAME_SIZE = 8;
constexpr int32_t ENTRIES_PER_BLOCK = 4096;

struct LumpEntry {
    uint32_t data_offset;
    const char* name; // LUMP_NAME_SIZE bytes, NUL padded, maybe without a NUL
    uint64_t word;    // the name as the lump tables compare it
};

uint32_t little_endian_u32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A name shorter than the prefix never matches.
bool begins_with_ignoring_case(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_upper(name[i]) != ascii_upper(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool is_wad_identification(const unsigned char* header) {
    std::string_view identification(reinterpret_cast<const char*>(header), 4);
    return begins_with_ignoring_case(identification, "PWAD") ||
           begins_with_ignoring_case(identification, "IWAD");
}

// The decimal number at the start of text, as the C library reads one: blanks skipped, an
// optional sign, digits up to the first non-digit; 0 without digits. A lump name leaves at
// most five characters here, so the number cannot overflow.
int leading_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_dos_white_space(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::string_view name_text(const LumpEntry& entry) {
    const char* end = std::find(entry.name, entry.name + LUMP_NAME_SIZE, '\0');
    return {entry.name, static_cast<size_t>(end - entry.name)};
}

constexpr bool only_content_groups_have_flags() {
    for (const LumpGroup& group : LUMP_GROUPS) {
        if (group.kind != LUMP_CONTENT && group.content_flag != 0) {
            return false;
        }
    }
    return true;
}

static_assert(only_content_groups_have_flags());

void classify_lump(WadRecord* record, const LumpEntry& entry) {
    const LumpGroup* group = lump_group_of_word(entry.word);
    if (group == nullptr) {
        // Markers such as S_START carry no data and say nothing about the WAD. Only an
        // empty name has the word 0.
        if (entry.data_offset != 0 && entry.word != 0) {
            record->content |= CONTENT_GRAPHICS;
        }
        return;
    }
    // Only a content group has a flag: the level lumps, the most common of all, take no
    // branch of their own.
    record->content |= group->content_flag;
    if (group->kind == LUMP_MAP) {
        add_map(record, leading_number(name_text(entry).substr(LUMP_MAP_MARKER.size())));
    }
}

[[noreturn]] void reading_error(const WadRecord* record) {
    fatal_exit(1, "\nERROR - Error reading file %s\n", record->file_name);
}

void decode_entry(const unsigned char* bytes, LumpEntry* entry) {
    entry->data_offset = little_endian_u32(bytes);
    entry->name = reinterpret_cast<const char*>(bytes + 8);
    entry->word = lump_name_word({entry->name, LUMP_NAME_SIZE});
}

// The entries are read a block at a time, in the order they stand. A block that comes
// short fails before its entries are classified; that changes nothing, as the failure
// ends the program. A lump count far beyond the file's size costs one block before the
// reading error, and nothing is allocated for it.
void read_entries(DosFile* file, WadRecord* record, int32_t lump_count) {
    unsigned char block[ENTRIES_PER_BLOCK * WAD_ENTRY_SIZE];
    LumpEntry entry{};
    for (int32_t done = 0; done < lump_count;) {
        int32_t count = std::min(lump_count - done, ENTRIES_PER_BLOCK);
        size_t size = static_cast<size_t>(count) * WAD_ENTRY_SIZE;
        if (dos_read(file, block, size) != size) {
            reading_error(record);
        }
        for (int32_t i = 0; i < count; ++i) {
            decode_entry(block + static_cast<size_t>(i) * WAD_ENTRY_SIZE, &entry);
            classify_lump(record, entry);
        }
        done += count;
    }
}

void clear_content(WadRecord* record) {
    record->content = 0;
    clear_maps(record);
}

[[noreturn]] void opening_error(const WadRecord* record) {
    fatal_exit(1, "\nERROR - Error opening file %s\n", record->file_name);
}

void read_lump_directory(WadRecord* record) {
    DosFile* file = dos_open(record->file_name, DOS_READ_BINARY);
    if (file == nullptr) {
        opening_error(record);
    }
    unsigned char header[WAD_HEADER_SIZE];
    if (dos_read(file, header, sizeof header) != sizeof header) {
        reading_error(record);
    }
    if (!is_wad_identification(header)) {
        fatal_exit(1, "\nERROR - File %s is not a WAD file\n", record->file_name);
    }
    int32_t lump_count = static_cast<int32_t>(little_endian_u32(header + 4));
    if (!dos_seek(file, little_endian_u32(header + 8))) {
        reading_error(record);
    }
    clear_content(record);
    read_entries(file, record, lump_count);
    dos_close(file);
}

} // namespace

void analyse_wad(int16_t index, bool change_directory) {
    WadRecord* record = program_state.wads.items[index];
    if (!change_directory) {
        read_lump_directory(record);
        return;
    }
    // The name the file was listed by may stand for another file by now.
    if (!follow_wad_file(record)) {
        opening_error(record);
    }
    if (record->drive != 0) {
        dos_set_drive(record->drive);
    }
    char saved_dir[PATH_TEXT_SIZE];
    bool have_saved_dir = dos_get_current_dir(0, saved_dir, sizeof saved_dir);
    // A directory that is gone shows in the open, which then fails or finds another file.
    dos_change_dir(record->directory);
    read_lump_directory(record);
    if (have_saved_dir) {
        dos_change_dir(saved_dir);
    }
    dos_set_drive(program_state.start_drive);
}
