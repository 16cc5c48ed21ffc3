#include "catalogue/catalogue_file.h"

#include "catalogue/content_kinds.h"
#include "run/wad_records.h"

#include <algorithm>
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

// Consecutive maps form one run even across the boundaries of the masks.
void append_map_list(SummaryText& summary, const WadRecord* record) {
    bool first_run = true;
    for (int number = 1; number <= CONTENT_LISTED_MAP_MAX; ++number) {
        if (!has_map(record, number)) {
            continue;
        }
        int last = number;
        while (last < CONTENT_LISTED_MAP_MAX && has_map(record, last + 1)) {
            ++last;
        }
        append_map_number(summary, first_run ? 'M' : ',', number);
        if (last > number) {
            append_map_number(summary, '-', last);
        }
        first_run = false;
        number = last;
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
