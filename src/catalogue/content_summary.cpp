#include "catalogue/catalogue_file.h"

#include "catalogue/content_kinds.h"
#include "catalogue/wad_records.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct SummaryText {
    char* text;
    size_t length;
};

void append(SummaryText& summary, const char* format, ...) __attribute__((format(printf, 2, 3)));

void append(SummaryText& summary, const char* format, ...) {
    size_t room = CONTENT_SUMMARY_SIZE - summary.length;
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(summary.text + summary.length, room, format, arguments);
    va_end(arguments);
    if (written > 0) {
        summary.length +=
            static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room - 1;
    }
}

void pad_with_spaces(SummaryText& summary, size_t width) {
    while (summary.length < width) {
        append(summary, " ");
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
        if (first_run) {
            append(summary, "%s%02d", "M", number);
        } else {
            append(summary, ",%02d", number);
        }
        if (last > number) {
            append(summary, "-%02d", last);
        }
        first_run = false;
        number = last;
    }
}

void append_letters(SummaryText& summary, const WadRecord* record) {
    for (const ContentKind& kind : CONTENT_KINDS) {
        if ((record->content & kind.flag) != 0) {
            append(summary, "%c", kind.letter);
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
        append(summary, "%.*s", static_cast<int>(kind->word.size()), kind->word.data());
        return;
    }
    append(summary, "%.*s", static_cast<int>(CONTENT_NO_MAPS_PREFIX.size()),
           CONTENT_NO_MAPS_PREFIX.data());
    append_letters(summary, record);
}
