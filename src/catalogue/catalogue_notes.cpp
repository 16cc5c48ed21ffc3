#include "catalogue/catalogue_notes.h"

#include "catalogue/wad_files.h"
#include "driver/fatal_exit.h"
#include "driver/program_state.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

using FileName = char[sizeof DosFindData::name];

// A catalogue holds at most one line for each record of a full list.
struct NoteSet {
    DosFileNote notes[WAD_LIST_CAPACITY];
    int count;
    int16_t by_key[WAD_LIST_CAPACITY]; // the notes in the order of their keys
};

std::unique_ptr<NoteSet> new_note_set() {
    NoteSet* set = new (std::nothrow) NoteSet;
    if (set == nullptr) {
        out_of_memory();
    }
    set->count = 0;
    return std::unique_ptr<NoteSet>(set);
}

// The key names a file as a catalogue line does, by its first three parts.
void make_key(const WadRecord& fields, char (&key)[DOS_NOTE_KEY_SIZE]) {
    std::snprintf(key, sizeof key, "%d %s %s", fields.drive, fields.directory, fields.file_name);
}

void add_note(NoteSet& set, const WadRecord& fields, uint32_t identity) {
    if (identity != 0 && set.count < WAD_LIST_CAPACITY) {
        make_key(fields, set.notes[set.count].key);
        set.notes[set.count].identity = identity;
        ++set.count;
    }
}

void order_by_key(NoteSet& set) {
    for (int16_t i = 0; i < set.count; ++i) {
        set.by_key[i] = i;
    }
    std::sort(set.by_key, set.by_key + set.count, [&](int16_t first, int16_t second) {
        return compare_ignoring_case(set.notes[first].key, set.notes[second].key) < 0;
    });
}

// The file noted for a line, 0 for a line without a note. Keys compare ignoring case, as
// the catalogue's names do.
uint32_t noted_file(const NoteSet& set, const WadRecord& fields) {
    char key[DOS_NOTE_KEY_SIZE];
    make_key(fields, key);
    const int16_t* end = set.by_key + set.count;
    const int16_t* found = std::lower_bound(set.by_key, end, key, [&](int16_t note, const char* k) {
        return compare_ignoring_case(set.notes[note].key, k) < 0;
    });
    if (found == end || compare_ignoring_case(set.notes[*found].key, key) != 0) {
        return 0;
    }
    return set.notes[*found].identity;
}

int compare_directory(const WadRecord& first, const WadRecord& second) {
    if (first.drive != second.drive) {
        return first.drive < second.drive ? -1 : 1;
    }
    return compare_ignoring_case(first.directory, second.directory);
}

bool same_location(const WadRecord& first, const WadRecord& second) {
    return compare_directory(first, second) == 0 &&
           same_ignoring_case(first.file_name, second.file_name);
}

// The noted lines of one directory, order[from] to order[to - 1], asked for their files'
// names with one look at the directory.
void find_noted_files(std::vector<CatalogueLine>& lines, const std::vector<size_t>& order,
                      size_t from, size_t to) {
    std::vector<uint32_t> identities;
    for (size_t i = from; i < to; ++i) {
        identities.push_back(lines[order[i]].identity);
    }
    std::vector<FileName> names(identities.size());
    char directory[PATH_TEXT_SIZE + 2];
    if (!wad_directory_path(lines[order[from]].fields, directory, sizeof directory)) {
        return;
    }
    dos_file_names_now(directory, identities.data(), static_cast<int>(identities.size()),
                       names.data());
    for (size_t i = from; i < to; ++i) {
        CatalogueLine& line = lines[order[i]];
        static_assert(sizeof line.name_now == sizeof(FileName));
        std::memcpy(line.name_now, names[i - from], sizeof line.name_now);
        line.present = line.name_now[0] != '\0';
    }
}

void find_noted_files(std::vector<CatalogueLine>& lines) {
    std::vector<size_t> order;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].identity != 0) {
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(), [&](size_t first, size_t second) {
        return compare_directory(lines[first].fields, lines[second].fields) < 0;
    });
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() &&
               compare_directory(lines[order[from]].fields, lines[order[to]].fields) == 0) {
            ++to;
        }
        find_noted_files(lines, order, from, to);
        from = to;
    }
}

bool taken_by_moved_line(const std::vector<CatalogueLine>& lines, const CatalogueLine& line) {
    return std::any_of(lines.begin(), lines.end(), [&](const CatalogueLine& moved) {
        return moved.moved && moved.identity != line.identity &&
               same_location(moved.fields, line.fields);
    });
}

// A noted file that has gone leaves its line naming whatever has the name now. A note of
// a disk that came back under another device number says nothing, and its line stays.
bool names_another_file(const CatalogueLine& line) {
    char directory[PATH_TEXT_SIZE + 2];
    if (line.identity == 0 || line.present ||
        !wad_directory_path(line.fields, directory, sizeof directory) ||
        !dos_file_may_lie_in(directory, line.identity)) {
        return false;
    }
    return !name_is_free_or_own(line.fields, line.identity);
}

void keep_notes(const char* catalogue_name, const NoteSet& set) {
    // Notes that cannot be kept leave the next start as it would be without them.
    dos_keep_file_notes(catalogue_name, set.notes, set.count);
}

} // namespace

bool mend_catalogue_lines(const char* catalogue_name, std::vector<CatalogueLine>& lines) {
    std::unique_ptr<NoteSet> set = new_note_set();
    set->count = dos_read_file_notes(catalogue_name, set->notes, WAD_LIST_CAPACITY);
    if (set->count == 0) {
        return false;
    }
    order_by_key(*set);
    for (CatalogueLine& line : lines) {
        line.identity = noted_file(*set, line.fields);
    }
    find_noted_files(lines);
    bool changed = false;
    for (CatalogueLine& line : lines) {
        line.moved = line.present && !same_ignoring_case(line.name_now, line.fields.file_name);
        if (line.moved) {
            std::snprintf(line.fields.file_name, sizeof line.fields.file_name, "%s", line.name_now);
            changed = true;
        }
    }
    for (CatalogueLine& line : lines) {
        line.dropped =
            !line.moved && (taken_by_moved_line(lines, line) || names_another_file(line));
        changed = changed || line.dropped;
    }
    return changed;
}

void note_catalogue_lines(const char* catalogue_name, const std::vector<CatalogueLine>& lines) {
    std::unique_ptr<NoteSet> set = new_note_set();
    for (const CatalogueLine& line : lines) {
        if (!line.dropped) {
            add_note(*set, line.fields, line.identity);
        }
    }
    keep_notes(catalogue_name, *set);
}

void note_catalogue_records(const char* catalogue_name) {
    std::unique_ptr<NoteSet> set = new_note_set();
    const WadList& wads = program_state.wads;
    for (int i = 0; i < wads.count; ++i) {
        add_note(*set, *wads.items[i], wads.items[i]->file_identity);
    }
    keep_notes(catalogue_name, *set);
}
