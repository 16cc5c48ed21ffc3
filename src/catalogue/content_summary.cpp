#include "catalogue/catalogue_file.h"

#include "catalogue/content_kinds.h"
#include "run/wad_records.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

struct SummaryText {
    char* text;
    size_t length;
};

// Cut, as the text's size requires, and always ended.
void append(SummaryText& summary, std::string_view text) {
    size_t taken = std::min(text.size(), CONTENT_SUMMARY_SIZE - 1 - summary.length);
    std::memcpy(summary.text + summary.length, text.data(), taken);
    summary.length += taken;
    summary.text[summary.length] = '\0';
}

void append_char(SummaryText& summary, char c) {
    append(summary, std::string_view(&c, 1));
}

// A map number, 1 to 99, in two digits after its mark.
void append_map_number(SummaryText& summary, char mark, int number) {
    const char text[] = {mark, static_cast<char>('0' + number / 10),
                         static_cast<char>('0' + number % 10)};
    append(summary, std::string_view(text, sizeof text));
}

void pad_with_spaces(SummaryText& summary, size_t width) {
    while (summary.length < width) {
        append_char(summary, ' ');
    }
}

// The listed maps as bits, map n at bit n - 1 of the two words, the low word first: the
// summary finds its runs of maps a word at a time instead of asking for each number.
struct ListedMaps {
    uint64_t words[2];
};

ListedMaps listed_maps(const WadRecord* record) {
    static_assert(CONTENT_LISTED_MAP_MAX > 64 && CONTENT_LISTED_MAP_MAX < 128);
    uint64_t high = record->maps_65_96 | uint64_t{record->maps_97_112} << 32;
    high &= (uint64_t{1} << (CONTENT_LISTED_MAP_MAX - 64)) - 1;
    return {{record->maps_01_32 | uint64_t{record->maps_33_64} << 32, high}};
}

constexpr int PAST_LISTED_MAPS = CONTENT_LISTED_MAP_MAX + 1;

// The first map number from `from` on that the record has (or, for a false `present`,
// lacks); PAST_LISTED_MAPS when there is none.
int find_map(const ListedMaps& maps, int from, bool present) {
    for (int number = from; number < PAST_LISTED_MAPS;) {
        int bit = (number - 1) % 64;
        uint64_t word = maps.words[(number - 1) / 64];
        word = (present ? word : ~word) >> bit;
        if (word != 0) {
            return std::min(number + std::countr_zero(word), PAST_LISTED_MAPS);
        }
        number += 64 - bit;
    }
    return PAST_LISTED_MAPS;
}

// Consecutive maps form one run even across the boundaries of the masks.
void append_map_list(SummaryText& summary, const WadRecord* record) {
    ListedMaps maps = listed_maps(record);
    bool first_run = true;
    for (int first = find_map(maps, 1, true); first < PAST_LISTED_MAPS;) {
        int last = find_map(maps, first, false) - 1;
        append_map_number(summary, first_run ? 'M' : ',', first);
        if (last > first) {
            append_map_number(summary, '-', last);
        }
        first_run = false;
        first = find_map(maps, last + 1, true);
    }
}

void append_letters(SummaryText& summary, const WadRecord* record) {
    for (const ContentKind& kind : CONTENT_KINDS) {
        if ((record->content & kind.flag) != 0) {
            append_char(summary, kind.letter);
        }
    }
}

const ContentKind* only_content_kind(const WadRecord* record) {
    const ContentKind* found = nullptr;
    for (const ContentKind& kind : CONTENT_KINDS) {
        if ((record->content & kind.flag) != 0) {
            if (found != nullptr) {
                return nullptr;
            }
            found = &kind;
        }
    }
    return found;
}

} // namespace

void build_content_summary(const WadRecord* record, char summary_text[CONTENT_SUMMARY_SIZE]) {
    SummaryText summary{summary_text, 0};
    summary_text[0] = '\0';
    if (has_any_map(record)) {
        append_map_list(summary, record);
        pad_with_spaces(summary, CONTENT_MAP_LIST_WIDTH);
        append_letters(summary, record);
        return;
    }
    if (const ContentKind* kind = only_content_kind(record)) {
        append(summary, kind->word);
        return;
    }
    append(summary, CONTENT_NO_MAPS_PREFIX);
    append_letters(summary, record);
}
