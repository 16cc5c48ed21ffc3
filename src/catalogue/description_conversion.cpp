/*
 * Rewrites a record's description in place: trailing spaces come off, a text naming a single
 * content kind switches between word and letter form, and the field is filled with spaces again.
 * Each step hands the current length to the next, so the trim must come first and the padding
 * last. Any other text keeps its wording.
 */
#include "catalogue/description_conversion.h"

#include "catalogue/content_kinds.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Each catalogue line's description is converted at every start: its length is found once
// and carried through.
size_t description_length(const char* description) {
    // A field with no NUL gives DESCRIPTION_LENGTH, as the search stops there.
    return static_cast<size_t>(std::find(description, description + DESCRIPTION_LENGTH, '\0') -
                               description);
}

// The first character always stays, so a blank description keeps one space.
size_t trim_trailing_spaces(char* description) {
    size_t length = description_length(description);
    while (length > 1 && description[length - 1] == ' ') {
        --length;
    }
    description[length] = '\0';
    return length;
}

// The length must not exceed DESCRIPTION_LENGTH, or the unsigned subtraction wraps round.
void pad_to_description_length(char* description, size_t length) {
    std::memset(description + length, ' ', DESCRIPTION_LENGTH - length);
    description[DESCRIPTION_LENGTH] = '\0';
}

size_t replace_description(char* description, std::string_view text) {
    std::memcpy(description, text.data(), text.size());
    description[text.size()] = '\0';
    return text.size();
}

// Only an exact, case-sensitive match converts, so padding must be gone: "music" becomes a hyphen,
// nine spaces and "m", 11 characters.
size_t word_to_letter(char* description, size_t length) {
    for (const ContentKind& kind : CONTENT_KINDS) {
        if (kind.word == std::string_view(description, length)) {
            char short_form[DESCRIPTION_LENGTH + 1];
            std::memcpy(short_form, CONTENT_NO_MAPS_PREFIX.data(), CONTENT_NO_MAPS_PREFIX.size());
            short_form[CONTENT_NO_MAPS_PREFIX.size()] = kind.letter;
            return replace_description(
                description, std::string_view(short_form, CONTENT_NO_MAPS_PREFIX.size() + 1));
        }
    }
    return length;
}

size_t letter_to_word(char* description, size_t length) {
    std::string_view text(description, length);
    // Exactly one letter may follow the prefix; a summary with several letters has no single word
    // and stays.
    if (text.size() != CONTENT_NO_MAPS_PREFIX.size() + 1 ||
        !text.starts_with(CONTENT_NO_MAPS_PREFIX)) {
        return length;
    }
    for (const ContentKind& kind : CONTENT_KINDS) {
        if (text.back() == kind.letter) {
            return replace_description(description, kind.word);
        }
    }
    return length;
}

} // namespace

void convert_description(WadRecord* record) {
    size_t length = trim_trailing_spaces(record->description);
    if (program_state.no_full_name != 0) {
        length = word_to_letter(record->description, length);
    } else {
        length = letter_to_word(record->description, length);
    }
    pad_to_description_length(record->description, length);
}
