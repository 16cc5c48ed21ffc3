#include "catalogue/catalogue_file.h"

#include "catalogue/description_conversion.h"
#include "catalogue/wad_records.h"
#include "driver/fatal_exit.h"
#include "driver/program_state.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstring>

namespace {

// A drive token only needs its leading number; the rest is cut like any long token.
constexpr size_t DRIVE_TOKEN_SIZE = PATH_TEXT_SIZE;

[[noreturn]] void cannot_write_catalogue() {
    fatal_exit(1, "\nERROR - Cannot write WAD info file\n");
}

// The summary cut or padded to the 16 characters of a description.
void set_description(WadRecord* record, const char* summary) {
    std::memset(record->description, ' ', DESCRIPTION_LENGTH);
    for (size_t i = 0; i < DESCRIPTION_LENGTH && summary[i] != '\0'; ++i) {
        record->description[i] = summary[i];
    }
    record->description[DESCRIPTION_LENGTH] = '\0';
}

// A write that fails leaves the file open; the fatal exit abandons it, so the previous
// catalogue stays as it was.
void write_line(DosFile* file, WadRecord* record) {
    if (!dos_printf(file, "%d %s %s ", record->drive, record->directory, record->file_name)) {
        cannot_write_catalogue();
    }
    char summary[CONTENT_SUMMARY_SIZE];
    build_content_summary(record, summary);
    set_description(record, summary);
    if (!dos_printf(file, "%-16s\n", summary)) {
        cannot_write_catalogue();
    }
}

// The catalogue is read one character ahead, as a stream with one character pushed back.
struct CatalogueReader {
    DosFile* file;
    int next; // the character not yet taken, DOS_EOF at the end of the file
};

void advance(CatalogueReader& reader) {
    reader.next = dos_getc(reader.file);
}

bool is_white_space(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool at_end(const CatalogueReader& reader) {
    return reader.next == DOS_EOF;
}

void skip_white_space(CatalogueReader& reader) {
    while (!at_end(reader) && is_white_space(reader.next)) {
        advance(reader);
    }
}

// A blank-delimited token; characters beyond the capacity of out are read and dropped.
void read_token(CatalogueReader& reader, char* out, size_t size) {
    skip_white_space(reader);
    size_t length = 0;
    while (!at_end(reader) && !is_white_space(reader.next)) {
        if (length + 1 < size) {
            out[length++] = static_cast<char>(reader.next);
        }
        advance(reader);
    }
    out[length] = '\0';
}

// The rest of the line up to its line end, of which the first 16 characters are kept.
void read_description(CatalogueReader& reader, char description[DESCRIPTION_LENGTH + 1]) {
    size_t length = 0;
    while (!at_end(reader) && reader.next != '\n') {
        if (length < DESCRIPTION_LENGTH) {
            description[length++] = static_cast<char>(reader.next);
        }
        advance(reader);
    }
    description[length] = '\0';
    advance(reader);
}

// The leading decimal number of the token, modulo 256 as a signed 8-bit value; taken digit
// by digit modulo 256, a number of any length gives its low eight bits.
int8_t drive_number(const char* token) {
    bool negative = *token == '-';
    if (*token == '+' || *token == '-') {
        ++token;
    }
    uint8_t value = 0;
    for (; *token >= '0' && *token <= '9'; ++token) {
        value = static_cast<uint8_t>(value * 10 + (*token - '0'));
    }
    if (negative) {
        value = static_cast<uint8_t>(-value);
    }
    return static_cast<int8_t>(value);
}

// One catalogue line into the working record; false at the end of the file.
bool read_line(CatalogueReader& reader, WadRecord* working) {
    skip_white_space(reader);
    if (at_end(reader)) {
        return false;
    }
    char drive[DRIVE_TOKEN_SIZE];
    read_token(reader, drive, sizeof drive);
    working->drive = drive_number(drive);
    read_token(reader, working->directory, sizeof working->directory);
    read_token(reader, working->file_name, sizeof working->file_name);
    // The skip crosses line ends: a line without a description takes the next line's.
    skip_white_space(reader);
    read_description(reader, working->description);
    return true;
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(const char* first, const char* second) {
    for (; *first != '\0' && *second != '\0'; ++first, ++second) {
        if (ascii_upper(*first) != ascii_upper(*second)) {
            return false;
        }
    }
    return *first == *second;
}

bool same_file(const WadRecord* record, const WadRecord* line) {
    return record->drive == line->drive &&
           equal_ignoring_case(record->directory, line->directory) &&
           equal_ignoring_case(record->file_name, line->file_name);
}

void add_record_from_line(const WadRecord* line) {
    if (program_state.wads.count >= WAD_LIST_CAPACITY) {
        return;
    }
    WadRecord* record = new_wad_record();
    record->drive = line->drive;
    std::memcpy(record->directory, line->directory, sizeof record->directory);
    std::memcpy(record->file_name, line->file_name, sizeof record->file_name);
    std::memcpy(record->description, line->description, sizeof record->description);
    derive_short_name(record);
    append_wad(record);
}

// Only the first record of a file listed twice gets the description.
void describe_found_record(const WadRecord* line) {
    const WadList& list = program_state.wads;
    for (int index = 0; index < list.count; ++index) {
        if (same_file(list.items[index], line)) {
            std::memcpy(list.items[index]->description, line->description,
                        sizeof line->description);
            return;
        }
    }
}

} // namespace

void write_catalogue(const char* name) {
    DosFile* file = dos_open(name, DOS_WRITE_TEXT);
    if (file == nullptr) {
        cannot_write_catalogue();
    }
    for (int index = 0; index < program_state.wads.count; ++index) {
        write_line(file, program_state.wads.items[index]);
    }
    if (!dos_close(file)) {
        cannot_write_catalogue();
    }
}

void read_catalogue(const char* name) {
    CatalogueReader reader{dos_open(name, DOS_READ_TEXT), DOS_EOF};
    if (reader.file == nullptr) {
        fatal_exit(1, "ERROR - Drive read error\n");
    }
    advance(reader);
    WadRecord working{};
    while (read_line(reader, &working)) {
        convert_description(&working);
        if (program_state.no_search != 0) {
            add_record_from_line(&working);
        } else {
            describe_found_record(&working);
        }
    }
    dos_close(reader.file);
    if (program_state.wads.count == 0) {
        dos_delete(name);
        fatal_exit(1, "No WAD files found!\n");
    }
}
