#include "catalogue/catalogue_file.h"

#include "catalogue/catalogue_notes.h"
#include "catalogue/description_conversion.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"
#include "run/wad_records.h"
#include "run/whole_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The lines go to the file in large pieces: a full list has a thousand of them, and each
// write is a call to the disk. A line holds at most a drive, a directory, a file name and
// a summary with their separators, so it always fits in the space kept free.
constexpr size_t CATALOGUE_WRITE_SIZE = 16384;
constexpr size_t CATALOGUE_LINE_MAX =
    8 + sizeof WadRecord::directory + sizeof WadRecord::file_name + CONTENT_SUMMARY_SIZE;

struct CatalogueWriter {
    DosFile* file;
    char text[CATALOGUE_WRITE_SIZE];
    size_t length;
};

// A write that fails leaves the file open; the fatal exit abandons it, so the previous
// catalogue stays as it was.
void flush_lines(CatalogueWriter& writer) {
    if (writer.length > 0 && !dos_write(writer.file, writer.text, writer.length)) {
        cannot_write_catalogue();
    }
    writer.length = 0;
}

// A line without the formatter: "%d %s %s %-16s\n" of the drive, the directory, the file
// name and the summary.
struct LineText {
    char* text;
    size_t length;
    size_t room;
};

void append_line_text(LineText& line, const char* text, size_t length) {
    size_t taken = std::min(length, line.room - line.length);
    std::memcpy(line.text + line.length, text, taken);
    line.length += taken;
}

void append_line_char(LineText& line, char c) {
    append_line_text(line, &c, 1);
}

void append_drive_number(LineText& line, int drive) {
    char digits[4];
    size_t count = 0;
    int magnitude = drive < 0 ? -drive : drive;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (drive < 0) {
        append_line_char(line, '-');
    }
    while (count > 0) {
        append_line_char(line, digits[--count]);
    }
}

void write_line(CatalogueWriter& writer, WadRecord* record) {
    char summary[CONTENT_SUMMARY_SIZE];
    build_content_summary(record, summary);
    set_description(record, summary);
    if (sizeof writer.text - writer.length < CATALOGUE_LINE_MAX) {
        flush_lines(writer);
    }
    LineText line{writer.text + writer.length, 0, sizeof writer.text - writer.length};
    append_drive_number(line, record->drive);
    append_line_char(line, ' ');
    append_line_text(line, record->directory, std::strlen(record->directory));
    append_line_char(line, ' ');
    append_line_text(line, record->file_name, std::strlen(record->file_name));
    append_line_char(line, ' ');
    size_t summary_length = std::strlen(summary);
    append_line_text(line, summary, summary_length);
    for (size_t i = summary_length; i < DESCRIPTION_LENGTH; ++i) {
        append_line_char(line, ' ');
    }
    append_line_char(line, '\n');
    // The space kept free always holds a line; a cut one must never reach the file.
    if (line.length >= line.room) {
        cannot_write_catalogue();
    }
    writer.length += line.length;
}

// The catalogue's text, taken from the front.
struct CatalogueReader {
    const char* begin;
    const char* at;
    const char* end;
};

size_t position(const CatalogueReader& reader) {
    return static_cast<size_t>(reader.at - reader.begin);
}

bool at_end(const CatalogueReader& reader) {
    return reader.at == reader.end;
}

void skip_white_space(CatalogueReader& reader) {
    while (!at_end(reader) && is_dos_white_space(*reader.at)) {
        ++reader.at;
    }
}

// White space is ' ' and '\t' to '\r', all below '!'. In a word of eight bytes the bytes
// below it are marked by a borrow, and exactly so from the first of them on (a borrow marks
// only bytes after a marked one). A thousand lines of tokens are passed over a word at a
// time, and where the word's first byte is its lowest, the first marked byte is found at
// once.
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ULL;

uint64_t bytes_below_exclamation_mark(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word - EVERY_BYTE * '!') & ~word & EVERY_BYTE * 0x80;
}

// A blank-delimited token, of which only the place is wanted.
void skip_token(CatalogueReader& reader) {
    while (reader.end - reader.at >= 8) {
        uint64_t below = bytes_below_exclamation_mark(reader.at);
        if (below != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                reader.at += std::countr_zero(below) / 8;
            }
            break;
        }
        reader.at += 8;
    }
    while (!at_end(reader) && !is_dos_white_space(*reader.at)) {
        ++reader.at;
    }
}

// The rest of the line up to its line end, of which the first 16 characters are kept; the
// line end is passed.
void read_description(CatalogueReader& reader, char description[DESCRIPTION_LENGTH + 1]) {
    const void* line_end =
        std::memchr(reader.at, '\n', static_cast<size_t>(reader.end - reader.at));
    const char* stop = line_end != nullptr ? static_cast<const char*>(line_end) : reader.end;
    size_t length =
        std::min(static_cast<size_t>(stop - reader.at), static_cast<size_t>(DESCRIPTION_LENGTH));
    std::memcpy(description, reader.at, length);
    description[length] = '\0';
    reader.at = stop != reader.end ? stop + 1 : stop;
}

// The leading decimal number of the token, modulo 256 as a signed 8-bit value; taken digit
// by digit modulo 256, a number of any length gives its low eight bits. Only the first
// characters that a drive token holds count.
int8_t drive_number(const char* token, const char* token_end) {
    token_end = token + std::min(static_cast<size_t>(token_end - token), DRIVE_TOKEN_SIZE - 1);
    bool negative = token != token_end && *token == '-';
    if (token != token_end && (*token == '+' || *token == '-')) {
        ++token;
    }
    uint8_t value = 0;
    for (; token != token_end && *token >= '0' && *token <= '9'; ++token) {
        value = static_cast<uint8_t>(value * 10 + (*token - '0'));
    }
    if (negative) {
        value = static_cast<uint8_t>(-value);
    }
    return static_cast<int8_t>(value);
}

// One catalogue line; false at the end of the text.
bool read_line(CatalogueReader& reader, CatalogueLine& line) {
    skip_white_space(reader);
    if (at_end(reader)) {
        return false;
    }
    line.begin = position(reader);
    const char* drive_token = reader.at;
    skip_token(reader);
    line.drive = drive_number(drive_token, reader.at);
    skip_white_space(reader);
    line.directory_begin = position(reader);
    skip_token(reader);
    line.directory_end = position(reader);
    skip_white_space(reader);
    line.name_begin = position(reader);
    skip_token(reader);
    line.name_end = position(reader);
    // The skip crosses line ends: a line without a description takes the next line's.
    skip_white_space(reader);
    read_description(reader, line.description);
    line.end = position(reader);
    return true;
}

// A line of a catalogue the program wrote has some 40 characters.
constexpr size_t TYPICAL_LINE_LENGTH = 40;

void read_lines(CatalogueText& catalogue) {
    const char* text = catalogue.text.data();
    CatalogueReader reader{text, text, text + catalogue.text.size()};
    catalogue.lines.reserve(catalogue.text.size() / TYPICAL_LINE_LENGTH + 1);
    CatalogueLine line{};
    while (read_line(reader, line)) {
        catalogue.lines.push_back(line);
    }
}

// The text with every line's mended name in place and the dropped lines left out; all
// else stays as it was.
std::string mended_text(const CatalogueText& catalogue) {
    const std::string& text = catalogue.text;
    std::string mended;
    size_t copied = 0;
    for (const CatalogueLine& line : catalogue.lines) {
        mended.append(text, copied, line.begin - copied);
        if (!line.dropped && line.moved) {
            mended.append(text, line.begin, line.name_begin - line.begin);
            mended += line.name_now;
            mended.append(text, line.name_end, line.end - line.name_end);
        } else if (!line.dropped) {
            mended.append(text, line.begin, line.end - line.begin);
        }
        copied = line.end;
    }
    mended.append(text, copied, std::string::npos);
    return mended;
}

// Written as every catalogue is; when it cannot be, this run still reads the mended lines
// and the next start mends the file again.
bool write_text(const char* name, const std::string& text) {
    DosFile* file = dos_open(name, DOS_WRITE_TEXT);
    if (file == nullptr) {
        return false;
    }
    bool written = dos_write(file, text.data(), text.size());
    return dos_close(file) && written;
}

// The WadList in the order of the records' locations, a location found twice in list
// order, so that a line finds the first record of its file by halving instead of a walk
// through the whole list.
struct LocationIndex {
    int16_t order[WAD_LIST_CAPACITY];
    int16_t count;
};

void build_location_index(LocationIndex* index) {
    const WadList& list = program_state.wads;
    index->count = list.count;
    for (int16_t i = 0; i < list.count; ++i) {
        index->order[i] = i;
    }
    std::sort(index->order, index->order + index->count, [&](int16_t first, int16_t second) {
        int order = compare_wad_locations(*list.items[first], *list.items[second]);
        return order != 0 ? order < 0 : first < second;
    });
}

// The record reaches the file the notes know for the line, if any.
void add_record_from_line(const WadRecord& fields, const CatalogueLine& line) {
    if (program_state.wads.count >= WAD_LIST_CAPACITY) {
        return;
    }
    WadRecord* record = new_wad_record();
    record->drive = fields.drive;
    std::memcpy(record->directory, fields.directory, sizeof record->directory);
    std::memcpy(record->file_name, fields.file_name, sizeof record->file_name);
    std::memcpy(record->description, fields.description, sizeof record->description);
    record->file_identity = line.present ? line.identity : 0;
    derive_short_name(record);
    append_wad(record);
}

// The first record of the line's file, -1 for none: only the first record of a file listed
// twice gets the description.
int16_t found_record(const LocationIndex& index, const WadRecord& fields) {
    const WadList& list = program_state.wads;
    const int16_t* end = index.order + index.count;
    const WadRecord* key = &fields;
    const int16_t* found =
        std::lower_bound(index.order, end, key, [&](int16_t record, const WadRecord* wanted) {
            return compare_wad_locations(*list.items[record], *wanted) < 0;
        });
    if (found == end || !same_wad_location(*list.items[*found], *key)) {
        return -1;
    }
    return *found;
}

// The record gets the line's description. A line the notes know nothing of is noted for
// the file it gave its description to: true then.
bool describe_record(WadRecord* record, const WadRecord& fields, CatalogueLine& line) {
    std::memcpy(record->description, fields.description, sizeof fields.description);
    if (line.identity == 0) {
        line.identity = record->file_identity;
        return line.identity != 0;
    }
    return false;
}

// A token the reader takes back whole: not empty, without white space or the end-of-file
// character of a text file. A rescan looks at two fields of a thousand records: a word of
// the field without a byte below '!' holds neither of them nor the text's end.
bool reads_back_as_token(const char* token, size_t size) {
    if (*token == '\0') {
        return false;
    }
    size_t at = 0;
    while (size - at >= sizeof(uint64_t) && bytes_below_exclamation_mark(token + at) == 0) {
        at += sizeof(uint64_t);
    }
    for (; token[at] != '\0'; ++at) {
        if (is_dos_white_space(token[at]) || token[at] == DOS_END_OF_TEXT) {
            return false;
        }
    }
    return true;
}

// The description must start the rest of its line and hold no line end or end of file.
bool description_reads_back(const char* description) {
    if (is_dos_white_space(description[0])) {
        return false;
    }
    for (size_t i = 0; i < DESCRIPTION_LENGTH; ++i) {
        char c = description[i];
        if (c == '\n' || c == '\r' || c == DOS_END_OF_TEXT) {
            return false;
        }
    }
    return true;
}

bool reads_back_as_written(const WadRecord* record) {
    return reads_back_as_token(record->directory, sizeof record->directory) &&
           reads_back_as_token(record->file_name, sizeof record->file_name) &&
           description_reads_back(record->description);
}

// Whether two of the runs (their first records) are of one directory. The runs are told
// apart by a hash of their directories first; only runs with one hash are compared.
bool runs_share_a_directory(const int16_t* run_starts, int16_t runs) {
    const WadList& list = program_state.wads;
    struct RunKey {
        uint64_t hash;
        int16_t start;
    };
    RunKey keys[WAD_LIST_CAPACITY];
    for (int16_t r = 0; r < runs; ++r) {
        keys[r] = {directory_key(*list.items[run_starts[r]]), run_starts[r]};
    }
    std::sort(keys, keys + runs,
              [](const RunKey& first, const RunKey& second) { return first.hash < second.hash; });
    for (int16_t r = 0; r < runs; ++r) {
        for (int16_t other = static_cast<int16_t>(r + 1);
             other < runs && keys[other].hash == keys[r].hash; ++other) {
            if (compare_wad_directories(*list.items[keys[r].start],
                                        *list.items[keys[other].start]) == 0) {
                return true;
            }
        }
    }
    return false;
}

// Whether no two records of the list name one file. The scan lists a directory's files in
// a row, in the order of their names: within such a run the names must rise, and no two
// runs may be of one directory. A list of any other shape counts as not unique.
bool locations_are_unique() {
    const WadList& list = program_state.wads;
    int16_t run_starts[WAD_LIST_CAPACITY];
    int16_t runs = 0;
    for (int16_t i = 0; i < list.count; ++i) {
        const WadRecord* record = list.items[i];
        const WadRecord* before = i > 0 ? list.items[i - 1] : nullptr;
        if (before != nullptr && before->drive == record->drive &&
            std::strcmp(before->directory, record->directory) == 0) {
            if (compare_ignoring_case(before->file_name, record->file_name) >= 0) {
                return false;
            }
            continue;
        }
        run_starts[runs++] = i;
    }
    return !runs_share_a_directory(run_starts, runs);
}

// Finds the record each line describes. A rescan writes the lines in the order of its
// scan, so while the directories are as they were, each line names the record after the
// one the line before named; only a line that does not is looked up in the index, which
// is made at the first such line. With two records of one file every line is looked up,
// as only the first of them gets the description.
struct LineMatcher {
    bool in_order = false;
    bool indexed = false;
    int16_t next = 0;
    LocationIndex index;
};

// The list index of the record the line describes, -1 for none.
int16_t record_of_line(LineMatcher& matcher, const WadRecord& fields) {
    const WadList& list = program_state.wads;
    if (matcher.in_order && matcher.next < list.count &&
        same_wad_location(*list.items[matcher.next], fields)) {
        return matcher.next++;
    }
    if (!matcher.indexed) {
        build_location_index(&matcher.index);
        matcher.indexed = true;
    }
    int16_t found = found_record(matcher.index, fields);
    if (found >= 0) {
        matcher.next = static_cast<int16_t>(found + 1);
    }
    return found;
}

} // namespace

void take_written_descriptions(const char* name) {
    const WadList& list = program_state.wads;
    bool as_written = list.count > 0 && locations_are_unique();
    for (int16_t i = 0; i < list.count && as_written; ++i) {
        as_written = reads_back_as_written(list.items[i]);
    }
    if (!as_written) {
        read_catalogue(name);
        return;
    }
    for (int16_t i = 0; i < list.count; ++i) {
        convert_description(list.items[i]);
    }
}

void write_catalogue(const char* name) {
    CatalogueWriter writer{dos_open(name, DOS_WRITE_TEXT), {}, 0};
    if (writer.file == nullptr) {
        cannot_write_catalogue();
    }
    for (int index = 0; index < program_state.wads.count; ++index) {
        write_line(writer, program_state.wads.items[index]);
    }
    flush_lines(writer);
    if (!dos_close(writer.file)) {
        cannot_write_catalogue();
    }
    note_catalogue_records(name);
}

void read_catalogue(const char* name) {
    CatalogueText catalogue;
    // Read as text: line ends as line feeds, up to a Ctrl-Z.
    if (!read_whole_file(name, DOS_READ_TEXT, catalogue.text)) {
        fatal_exit(1, "ERROR - Drive read error\n");
    }
    read_lines(catalogue);
    // A catalogue the start-up has just written names every file as it is named now.
    CatalogueMending mending =
        program_state.rescan ? CATALOGUE_AS_NOTED : mend_catalogue_lines(name, catalogue);
    bool in_place = mending != CATALOGUE_MENDED || write_text(name, mended_text(catalogue));
    bool noted_anew = false;
    // Without the search the lines make the records, and no line looks for one.
    LineMatcher matcher;
    matcher.in_order = program_state.no_search == 0 && locations_are_unique();
    WadRecord working{};
    for (CatalogueLine& line : catalogue.lines) {
        if (line.dropped) {
            continue;
        }
        // The record the mending found at the line's place is the only one of its file.
        if (matcher.in_order && line.at_its_place) {
            int16_t place = static_cast<int16_t>(&line - catalogue.lines.data());
            WadRecord* record = program_state.wads.items[place];
            std::memcpy(record->description, line.description, sizeof line.description);
            convert_description(record);
            matcher.next = static_cast<int16_t>(place + 1);
            continue;
        }
        line_fields(catalogue, line, &working);
        convert_description(&working);
        if (program_state.no_search != 0) {
            add_record_from_line(working, line);
        } else {
            int16_t found = record_of_line(matcher, working);
            if (found >= 0) {
                noted_anew =
                    describe_record(program_state.wads.items[found], working, line) || noted_anew;
            }
        }
    }
    // Notes that say what they said are not written again.
    if (in_place && (mending != CATALOGUE_AS_NOTED || noted_anew)) {
        note_catalogue_lines(name, catalogue);
    }
    if (program_state.wads.count == 0) {
        dos_delete(name);
        fatal_exit(1, "No WAD files found!\n");
    }
}
