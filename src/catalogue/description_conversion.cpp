#include "catalogue/description_conversion.h"

#include "catalogue/content_kinds.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

size_t description_length(const char* description) {
    return static_cast<size_t>(std::find(description, description + DESCRIPTION_LENGTH, '\0') -
                               description);
}

std::string_view description_text(const char* description) {
    return std::string_view(description, description_length(description));
}

// The first character always stays, so a blank description keeps one space.
void trim_trailing_spaces(char* description) {
    size_t length = description_length(description);
    while (length > 1 && description[length - 1] == ' ') {
        --length;
    }
    description[length] = '\0';
}

void pad_to_description_length(char* description) {
    size_t length = description_length(description);
    std::memset(description + length, ' ', DESCRIPTION_LENGTH - length);
    description[DESCRIPTION_LENGTH] = '\0';
}

void replace_description(char* description, std::string_view text) {
    std::memcpy(description, text.data(), text.size());
    description[text.size()] = '\0';
}

void word_to_letter(char* description) {
    for (const ContentKind& kind : CONTENT_KINDS) {
        if (kind.word == description_text(description)) {
            char short_form[DESCRIPTION_LENGTH + 1];
            std::memcpy(short_form, CONTENT_NO_MAPS_PREFIX.data(), CONTENT_NO_MAPS_PREFIX.size());
            short_form[CONTENT_NO_MAPS_PREFIX.size()] = kind.letter;
            replace_description(description,
                                std::string_view(short_form, CONTENT_NO_MAPS_PREFIX.size() + 1));
            return;
        }
    }
}

void letter_to_word(char* description) {
    std::string_view text = description_text(description);
    if (text.size() != CONTENT_NO_MAPS_PREFIX.size() + 1 ||
        !text.starts_with(CONTENT_NO_MAPS_PREFIX)) {
        return;
    }
    for (const ContentKind& kind : CONTENT_KINDS) {
        if (text.back() == kind.letter) {
            replace_description(description, kind.word);
            return;
        }
    }
}

} // namespace

void convert_description(WadRecord* record) {
    trim_trailing_spaces(record->description);
    if (program_state.no_full_name != 0) {
        word_to_letter(record->description);
    } else {
        letter_to_word(record->description);
    }
    pad_to_description_length(record->description);
}
