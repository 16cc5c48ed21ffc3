#include "catalogue/catalogue_notes.h"

#include "catalogue/wad_files.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace {

using FileName = char[sizeof DosFindData::name];

// A catalogue holds at most one line for each record of a full list.
struct NoteSet {
    DosFileNote notes[WAD_LIST_CAPACITY];
    int count;
    int16_t by_key[WAD_LIST_CAPACITY]; // the notes in the order of their keys
    bool ordered;                      // by_key is made
};

std::unique_ptr<NoteSet> new_note_set() {
    NoteSet* set = new (std::nothrow) NoteSet;
    if (set == nullptr) {
        out_of_memory();
    }
    set->count = 0;
    set->ordered = false;
    return std::unique_ptr<NoteSet>(set);
}

uint64_t add_to_key(uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
}

// Eight bytes in upper case at once: a byte of 'a' to 'z' loses 0x20. Below 0x80, a byte
// at least 'a' sets its top bit when 0x80 - 'a' is added, one past 'z' when 0x80 - 'z' - 1
// is; neither sum carries into the next byte.
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ULL;

uint64_t upper_word(uint64_t word) {
    uint64_t low = word & EVERY_BYTE * 0x7F;
    uint64_t from_a = low + EVERY_BYTE * (0x80 - 'a');
    uint64_t past_z = low + EVERY_BYTE * (0x80 - 'z' - 1);
    uint64_t letters = (from_a ^ past_z) & ~word & EVERY_BYTE * 0x80;
    return word - (letters >> 2);
}

// A thousand names are hashed at each start: where the host's words hold their first byte
// lowest, eight of their bytes are put in upper case at once.
uint64_t add_name_to_key(uint64_t hash, std::string_view name) {
    hash = add_to_key(hash, ' ');
    size_t at = 0;
    for (; std::endian::native == std::endian::little && name.size() - at >= sizeof(uint64_t);
         at += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, name.data() + at, sizeof word);
        word = upper_word(word);
        for (size_t byte = 0; byte < sizeof word; ++byte, word >>= 8) {
            hash = add_to_key(hash, static_cast<char>(word & 0xFF));
        }
    }
    for (; at < name.size(); ++at) {
        hash = add_to_key(hash, ascii_upper(name[at]));
    }
    return hash;
}

uint64_t directory_key_of(int8_t drive, std::string_view directory) {
    uint64_t hash = add_to_key(0xcbf29ce484222325ULL, static_cast<char>(drive));
    return add_name_to_key(hash, directory);
}

// The key stands for a catalogue line's first three parts, drive, directory and file name,
// the names in upper case as the catalogue compares them: a hash (FNV-1a) of their text.
// The lines of a directory mostly stand together, so the hash of the last directory is
// kept for the next line.
struct LineKeys {
    bool any = false;
    int8_t drive = 0;
    char directory[sizeof WadRecord::directory] = "";
    size_t directory_length = 0;
    uint64_t directory_hash = 0;
};

uint64_t line_key(LineKeys& keys, int8_t drive, std::string_view directory, std::string_view name) {
    if (!keys.any || keys.drive != drive || keys.directory_length != directory.size() ||
        std::memcmp(keys.directory, directory.data(), directory.size()) != 0) {
        keys.any = true;
        keys.drive = drive;
        std::memcpy(keys.directory, directory.data(), directory.size());
        keys.directory_length = directory.size();
        keys.directory_hash = directory_key_of(drive, directory);
    }
    return add_name_to_key(keys.directory_hash, name);
}

uint64_t line_key(LineKeys& keys, const WadRecord& fields) {
    return line_key(keys, fields.drive, fields.directory, fields.file_name);
}

void add_note(NoteSet& set, LineKeys& keys, const WadRecord& fields, uint32_t identity) {
    if (identity != 0 && set.count < WAD_LIST_CAPACITY) {
        set.notes[set.count].key = line_key(keys, fields);
        set.notes[set.count].identity = identity;
        ++set.count;
    }
}

void order_by_key(NoteSet& set) {
    set.ordered = true;
    for (int16_t i = 0; i < set.count; ++i) {
        set.by_key[i] = i;
    }
    std::sort(set.by_key, set.by_key + set.count, [&](int16_t first, int16_t second) {
        return set.notes[first].key < set.notes[second].key;
    });
}

// The file noted for a line, 0 for a line without a note. The notes mostly stand in the
// order of the lines, so the note at the line's own place is tried first; the search by
// key is made only when it misses.
uint32_t noted_file(NoteSet& set, uint64_t key, size_t place) {
    if (place < static_cast<size_t>(set.count) && set.notes[place].key == key) {
        return set.notes[place].identity;
    }
    if (!set.ordered) {
        order_by_key(set);
    }
    const int16_t* begin = set.by_key;
    const int16_t* end = begin + set.count;
    const int16_t* found = std::lower_bound(
        begin, end, key, [&](int16_t note, uint64_t k) { return set.notes[note].key < k; });
    return found != end && set.notes[*found].key == key ? set.notes[*found].identity : 0;
}

WadRecord fields_of(const CatalogueText& catalogue, const CatalogueLine& line) {
    WadRecord fields;
    line_fields(catalogue, line, &fields);
    return fields;
}

// The noted lines of one directory, order[from] to order[to - 1], asked for their files'
// names with one look at the directory.
void find_noted_files(CatalogueText& catalogue, const std::vector<size_t>& order, size_t from,
                      size_t to) {
    std::vector<uint32_t> identities;
    for (size_t i = from; i < to; ++i) {
        identities.push_back(catalogue.lines[order[i]].identity);
    }
    std::vector<FileName> names(identities.size());
    char directory[PATH_TEXT_SIZE + 2];
    if (!wad_directory_path(fields_of(catalogue, catalogue.lines[order[from]]), directory,
                            sizeof directory)) {
        return;
    }
    dos_file_names_now(directory, identities.data(), static_cast<int>(identities.size()),
                       names.data());
    for (size_t i = from; i < to; ++i) {
        CatalogueLine& line = catalogue.lines[order[i]];
        copy_text(line.name_now, sizeof line.name_now, names[i - from]);
        line.present = line.name_now[0] != '\0';
    }
}

// The records in the order of their files' identities, made when first needed: while the
// directories are as they were, the scan lists the files in the order of the lines, so
// that each line's file is the record at its own place.
struct RecordsByIdentity {
    std::vector<const WadRecord*> records;
    bool ordered = false;
};

void order_by_identity(RecordsByIdentity& by_identity) {
    const WadList& wads = program_state.wads;
    by_identity.records.assign(wads.items, wads.items + wads.count);
    std::sort(
        by_identity.records.begin(), by_identity.records.end(),
        [](const WadRecord* a, const WadRecord* b) { return a->file_identity < b->file_identity; });
    by_identity.ordered = true;
}

void take_listed_name(CatalogueLine& line, const WadRecord& record) {
    copy_text(line.name_now, sizeof line.name_now, record.file_name);
    line.present = true;
}

// The scan has just listed the files of its directories: a noted file it found has the name
// its record holds.
void find_listed_file(RecordsByIdentity& by_identity, CatalogueLine& line, const WadRecord& fields,
                      size_t place) {
    const WadList& wads = program_state.wads;
    if (line.identity == 0) {
        return;
    }
    if (place < static_cast<size_t>(wads.count) &&
        wads.items[place]->file_identity == line.identity &&
        compare_wad_directories(*wads.items[place], fields) == 0) {
        take_listed_name(line, *wads.items[place]);
        return;
    }
    if (!by_identity.ordered) {
        order_by_identity(by_identity);
    }
    const std::vector<const WadRecord*>& records = by_identity.records;
    auto found = std::lower_bound(records.begin(), records.end(), line.identity,
                                  [](const WadRecord* record, uint32_t identity) {
                                      return record->file_identity < identity;
                                  });
    for (; found != records.end() && (*found)->file_identity == line.identity; ++found) {
        if (compare_wad_directories(**found, fields) == 0) {
            take_listed_name(line, **found);
            return;
        }
    }
}

std::string_view directory_text(const CatalogueText& catalogue, const CatalogueLine& line) {
    size_t length =
        std::min(line.directory_end - line.directory_begin, sizeof WadRecord::directory - 1);
    return std::string_view(catalogue.text).substr(line.directory_begin, length);
}

// The file name as read, cut to its field.
std::string_view name_text(const CatalogueText& catalogue, const CatalogueLine& line) {
    size_t length = std::min(line.name_end - line.name_begin, sizeof WadRecord::file_name - 1);
    return std::string_view(catalogue.text).substr(line.name_begin, length);
}

// The text as a field holds it: up to a zero byte, as a token may hold one.
std::string_view as_field(std::string_view text) {
    return text.substr(0, strnlen(text.data(), text.size()));
}

bool holds_text(const char* field, std::string_view text) {
    return std::memcmp(field, text.data(), text.size()) == 0 && field[text.size()] == '\0';
}

// While the directories are as they were, the line's noted file is the record at its own
// place, listed with the very bytes of the line: the line stays as it is and names that
// record.
bool names_record_at_place(const CatalogueText& catalogue, CatalogueLine& line, size_t place) {
    const WadList& wads = program_state.wads;
    if (line.identity == 0 || place >= static_cast<size_t>(wads.count)) {
        return false;
    }
    const WadRecord& record = *wads.items[place];
    std::string_view name = name_text(catalogue, line);
    if (record.file_identity != line.identity || record.drive != line.drive ||
        !holds_text(record.file_name, name) ||
        !holds_text(record.directory, directory_text(catalogue, line))) {
        return false;
    }
    std::memcpy(line.name_now, name.data(), name.size());
    line.name_now[name.size()] = '\0';
    line.present = true;
    line.at_its_place = true;
    return true;
}

bool directory_before(const CatalogueText& catalogue, const CatalogueLine& first,
                      const CatalogueLine& second) {
    if (first.drive != second.drive) {
        return first.drive < second.drive;
    }
    std::string_view a = directory_text(catalogue, first);
    std::string_view b = directory_text(catalogue, second);
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(ascii_upper(x)) <
               static_cast<unsigned char>(ascii_upper(y));
    });
}

// Noted files the scan did not list (all of them without the search), the lines of order,
// are looked for in their directories; order is left sorted by directory.
void find_unlisted_files(CatalogueText& catalogue, std::vector<size_t>& order) {
    const std::vector<CatalogueLine>& lines = catalogue.lines;
    auto before = [&](size_t first, size_t second) {
        return directory_before(catalogue, lines[first], lines[second]);
    };
    std::sort(order.begin(), order.end(), before);
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && !before(order[from], order[to])) {
            ++to;
        }
        find_noted_files(catalogue, order, from, to);
        from = to;
    }
}

// A noted file that has gone leaves its line naming whatever has the name now. A note of
// a disk that came back under another device number says nothing, and its line stays.
bool names_another_file(const CatalogueLine& line, const WadRecord& fields) {
    char directory[PATH_TEXT_SIZE + 2];
    if (line.identity == 0 || line.present ||
        !wad_directory_path(fields, directory, sizeof directory) ||
        !dos_file_may_lie_in(directory, line.identity)) {
        return false;
    }
    return !name_is_free_or_own(fields, line.identity);
}

// The lines that moved, with the files they are noted for.
struct MovedLine {
    WadRecord fields;
    uint32_t identity;
};

// A line whose file has another name now takes that name; fields are the line's as read.
void note_if_moved(std::vector<MovedLine>& moved, const CatalogueText& catalogue,
                   CatalogueLine& line, const WadRecord& fields) {
    line.moved = std::strcmp(line.name_now, fields.file_name) != 0 &&
                 !same_ignoring_case(line.name_now, fields.file_name);
    if (line.moved) {
        moved.push_back({fields_of(catalogue, line), line.identity});
    }
}

bool taken_by_moved_line(const std::vector<MovedLine>& moved, const CatalogueLine& line,
                         const WadRecord& fields) {
    return std::any_of(moved.begin(), moved.end(), [&](const MovedLine& other) {
        return other.identity != line.identity && same_wad_location(other.fields, fields);
    });
}

void keep_notes(const char* catalogue_name, const NoteSet& set) {
    // Notes that cannot be kept leave the next start as it would be without them.
    dos_keep_file_notes(catalogue_name, set.notes, set.count);
}

} // namespace

uint64_t directory_key(const WadRecord& record) {
    return directory_key_of(record.drive, record.directory);
}

void line_fields(const CatalogueText& catalogue, const CatalogueLine& line, WadRecord* fields) {
    fields->drive = line.drive;
    std::string_view directory = directory_text(catalogue, line);
    std::memcpy(fields->directory, directory.data(), directory.size());
    fields->directory[directory.size()] = '\0';
    if (line.moved) {
        copy_text(fields->file_name, sizeof fields->file_name, line.name_now);
    } else {
        std::string_view name = name_text(catalogue, line);
        std::memcpy(fields->file_name, name.data(), name.size());
        fields->file_name[name.size()] = '\0';
    }
    std::memcpy(fields->description, line.description, sizeof fields->description);
}

CatalogueMending mend_catalogue_lines(const char* catalogue_name, CatalogueText& catalogue) {
    std::unique_ptr<NoteSet> set = new_note_set();
    set->count = dos_read_file_notes(catalogue_name, set->notes, WAD_LIST_CAPACITY);
    if (set->count == 0) {
        return CATALOGUE_WITHOUT_NOTES;
    }
    std::vector<CatalogueLine>& lines = catalogue.lines;
    RecordsByIdentity by_identity;
    LineKeys keys;
    std::vector<MovedLine> moved;
    std::vector<size_t> unlisted;
    for (size_t i = 0; i < lines.size(); ++i) {
        uint64_t key = line_key(keys, lines[i].drive, as_field(directory_text(catalogue, lines[i])),
                                as_field(name_text(catalogue, lines[i])));
        lines[i].identity = noted_file(*set, key, i);
        if (names_record_at_place(catalogue, lines[i], i)) {
            continue;
        }
        WadRecord fields = fields_of(catalogue, lines[i]);
        find_listed_file(by_identity, lines[i], fields, i);
        if (lines[i].present) {
            note_if_moved(moved, catalogue, lines[i], fields);
        } else if (lines[i].identity != 0) {
            unlisted.push_back(i);
        }
    }
    if (!unlisted.empty()) {
        find_unlisted_files(catalogue, unlisted);
        for (size_t i : unlisted) {
            if (lines[i].present) {
                note_if_moved(moved, catalogue, lines[i], fields_of(catalogue, lines[i]));
            }
        }
    }
    bool changed = !moved.empty();
    for (CatalogueLine& line : lines) {
        bool may_go = !moved.empty() || (line.identity != 0 && !line.present);
        if (may_go && !line.moved) {
            WadRecord fields = fields_of(catalogue, line);
            line.dropped =
                taken_by_moved_line(moved, line, fields) || names_another_file(line, fields);
            changed = changed || line.dropped;
        }
    }
    return changed ? CATALOGUE_MENDED : CATALOGUE_AS_NOTED;
}

void note_catalogue_lines(const char* catalogue_name, const CatalogueText& catalogue) {
    std::unique_ptr<NoteSet> set = new_note_set();
    LineKeys keys;
    for (const CatalogueLine& line : catalogue.lines) {
        if (!line.dropped) {
            add_note(*set, keys, fields_of(catalogue, line), line.identity);
        }
    }
    keep_notes(catalogue_name, *set);
}

void note_catalogue_records(const char* catalogue_name) {
    std::unique_ptr<NoteSet> set = new_note_set();
    const WadList& wads = program_state.wads;
    LineKeys keys;
    for (int i = 0; i < wads.count; ++i) {
        add_note(*set, keys, *wads.items[i], wads.items[i]->file_identity);
    }
    keep_notes(catalogue_name, *set);
}
