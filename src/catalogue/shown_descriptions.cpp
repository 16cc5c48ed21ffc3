#include "catalogue/shown_descriptions.h"

#include "catalogue/content_kinds.h"
#include "catalogue/wad_files.h"
#include "catalogue/wad_records.h"
#include "driver/program_state.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Where a WAD whose maps are all above the listed ones has its letters.
constexpr std::string_view UNLISTED_MAPS_PREFIX = "          ";
static_assert(UNLISTED_MAPS_PREFIX.size() == CONTENT_MAP_LIST_WIDTH);
// As the reader reads a summary back: the white space before it skipped.
constexpr std::string_view NO_PREFIX = "";

constexpr int MAP_NUMBER_DIGITS = 2;

std::string_view trimmed(const char* description) {
    std::string_view text(
        description, std::find(description, description + DESCRIPTION_LENGTH, '\0') - description);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Kind letters in the order the summary writes them, each at most once.
bool is_letter_list(std::string_view text) {
    const ContentKind* next = std::begin(CONTENT_KINDS);
    for (char letter : text) {
        next = std::find_if(next, std::end(CONTENT_KINDS),
                            [&](const ContentKind& kind) { return kind.letter == letter; });
        if (next == std::end(CONTENT_KINDS)) {
            return false;
        }
        ++next;
    }
    return true;
}

// prefix and letters, the trailing spaces trimmed from the whole.
bool is_prefixed_letters(std::string_view text, std::string_view prefix) {
    std::string_view bare = prefix.substr(0, prefix.find_last_not_of(' ') + 1);
    return text == bare || (text.starts_with(prefix) && is_letter_list(text.substr(prefix.size())));
}

enum NumberRead : uint8_t { NUMBER_READ, NUMBER_CUT, NUMBER_WRONG };

// A map number of two digits above `after`. A description cut to 16 characters may end
// inside a number: the digits there stand for any number that could follow.
NumberRead read_map_number(std::string_view text, size_t& at, int after, bool cut, int& value) {
    int digits = 0;
    int number = 0;
    for (; digits < MAP_NUMBER_DIGITS && at < text.size() && text[at] >= '0' && text[at] <= '9';
         ++digits, ++at) {
        number = number * 10 + (text[at] - '0');
    }
    if (digits == MAP_NUMBER_DIGITS) {
        value = number;
        return number > after ? NUMBER_READ : NUMBER_WRONG;
    }
    int highest = digits == 0 ? CONTENT_LISTED_MAP_MAX : number * 10 + 9;
    return cut && at == text.size() && highest > after ? NUMBER_CUT : NUMBER_WRONG;
}

// The length of the map list that begins text ("M01-03,05"), 0 when none does: maps in
// ascending order, a run of two or more as its first and last, runs apart by a gap.
size_t map_list_length(std::string_view text, bool cut, bool& ends_cut) {
    if (!text.starts_with('M')) {
        return 0;
    }
    size_t at = 1;
    int last = 0;
    NumberRead read = read_map_number(text, at, last, cut, last);
    bool run_closed = false;
    while (read == NUMBER_READ && at < text.size() && (text[at] == ',' || text[at] == '-')) {
        bool closes_run = text[at] == '-';
        if (closes_run && run_closed) {
            break;
        }
        ++at;
        read = read_map_number(text, at, closes_run ? last : last + 1, cut, last);
        run_closed = closes_run;
    }
    ends_cut = read == NUMBER_CUT;
    return read == NUMBER_WRONG ? 0 : at;
}

// A map list padded to its width, then letters.
bool is_summary_with_maps(std::string_view text, bool cut) {
    bool ends_cut = false;
    size_t length = map_list_length(text, cut, ends_cut);
    if (length == 0) {
        return false;
    }
    std::string_view rest = text.substr(length);
    if (ends_cut || rest.empty()) {
        return true;
    }
    size_t padding = length < CONTENT_MAP_LIST_WIDTH ? CONTENT_MAP_LIST_WIDTH - length : 0;
    return rest.find_first_not_of(' ') == padding && is_letter_list(rest.substr(padding));
}

bool is_kind_word(std::string_view text) {
    return std::any_of(std::begin(CONTENT_KINDS), std::end(CONTENT_KINDS),
                       [&](const ContentKind& kind) { return kind.word == text; });
}

// The record's file is the one of its identity, whatever alias it has now.
void look_up_title(WadRecord* record) {
    char directory[PATH_TEXT_SIZE + 2];
    char title[WAD_TITLE_SIZE];
    bool found = wad_directory_path(*record, directory, sizeof directory) &&
                 dos_wad_title(directory, record->file_name, record->file_identity, title);
    record->title_state = found ? TITLE_FOUND : TITLE_NONE;
    if (found) {
        std::snprintf(record->title, sizeof record->title, "%-16.16s", title);
    }
}

} // namespace

bool is_summary_form(const char* description) {
    std::string_view text = trimmed(description);
    return is_summary_with_maps(text, text.size() == DESCRIPTION_LENGTH) || is_kind_word(text) ||
           is_prefixed_letters(text, CONTENT_NO_MAPS_PREFIX) ||
           is_prefixed_letters(text, UNLISTED_MAPS_PREFIX) || is_prefixed_letters(text, NO_PREFIX);
}

const char* shown_description(WadRecord* record) {
    if (!machine_shows_titles() || !is_summary_form(record->description)) {
        return record->description;
    }
    if (record->title_state == TITLE_NOT_LOOKED_UP) {
        look_up_title(record);
    }
    return record->title_state == TITLE_FOUND ? record->title : record->description;
}
