/*
 * Splits START.BAT text into lines and words and sorts each line into a BatchLineKind.
 * batch_lines_of cuts the bytes at line ends; parse_batch_line has kind_of try the forms in turn,
 * filling the fields of the form it finds, and then adds the words. batch_words_of runs both over
 * a whole text. The forms are told apart by spaces and tabs, while the words split wherever
 * is_dos_white_space says.
 */
#include "launch/batch_lines.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The batch lines' blanks are those the launcher writes and DOS's command line splits at.
constexpr std::string_view BLANKS = " \t";

std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

std::string_view first_word(std::string_view text) {
    std::string_view line = trimmed(text);
    return line.substr(0, line.find_first_of(BLANKS));
}

std::string_view after_first_word(std::string_view text) {
    std::string_view line = trimmed(text);
    size_t end = line.find_first_of(BLANKS);
    return end == std::string_view::npos ? std::string_view{} : trimmed(line.substr(end));
}

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [word](std::string_view name) { return same_ignoring_case(word, name); });
}

bool is_drive_word(std::string_view text) {
    return text.size() == 2 && drive_number(text[0]) != 0 && text[1] == ':';
}

bool is_path_char(char c) {
    auto byte = static_cast<unsigned char>(c);
    // The unsigned cast lets characters from 0x80 up pass; as signed chars they would be negative
    // and fail the test against the blank.
    return byte > ' ' && byte != 0x7F && std::strchr("\"%<>|", c) == nullptr;
}

// The game line's form: the program and "@" with the response file, after the pipe of an
// empty line unless NOAUTORETURN is set.
bool parse_game_line(std::string_view line, BatchLine& parsed) {
    std::string_view text = trimmed(without_echo_pipe(line, parsed.piped));
    std::string_view program = first_word(text);
    std::string_view response = after_first_word(text);
    // ECHO.| PROG @C:\START.OPT gives program PROG and response C:\START.OPT. A further word after
    // the response stays in it with its blank, so is_path_word refuses the line, and a lone @
    // fails on its size.
    if (!is_path_word(program) || program[0] == '@' || response.size() <= 1 || response[0] != '@' ||
        !is_path_word(response)) {
        return false;
    }
    parsed.program = program;
    parsed.response = response.substr(1);
    return true;
}

BatchLineKind kind_of(std::string_view line, BatchLine& parsed) {
    std::string_view text = trimmed(line);
    if (text.empty()) {
        return BATCH_EMPTY;
    }
    if (is_one_of(first_word(text), {"REM", "@REM"})) {
        return BATCH_REMARK;
    }
    // The whole text must match, so a second blank between the words or anything after OFF makes
    // the line BATCH_OTHER.
    if (is_one_of(text, {"@ECHO OFF", "ECHO OFF"})) {
        return BATCH_ECHO_OFF;
    }
    if (is_drive_word(text)) {
        parsed.drive = drive_number(text[0]);
        return BATCH_DRIVE;
    }
    // CD must stand as its own word: CD \GAMES fits, while CD\GAMES alone is a single word and
    // ends as BATCH_OTHER, as does CD with no path or with two.
    if (same_ignoring_case(first_word(text), "CD")) {
        parsed.directory = after_first_word(text);
        return is_path_word(parsed.directory) ? BATCH_CHANGE_DIR : BATCH_OTHER;
    }
    return parse_game_line(line, parsed) ? BATCH_GAME : BATCH_OTHER;
}

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        if (is_dos_white_space(line[start])) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < line.size() && !is_dos_white_space(line[end])) {
            ++end;
        }
        words.emplace_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

} // namespace

std::vector<std::string> batch_lines_of(std::string_view bytes) {
    std::string_view text = text_before_end_of_text(bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a line feed ends at the text's end; one with it leaves start at the
        // text's size, so no empty line is added after it.
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

BatchLine parse_batch_line(std::string_view line) {
    BatchLine parsed;
    parsed.kind = kind_of(line, parsed);
    if (parsed.kind == BATCH_OTHER) {
        parsed = BatchLine{}; // a line of no form the launcher writes names nothing
    }
    // Filled after the reset above, so that a BATCH_OTHER line keeps its words.
    parsed.words = words_of(line);
    return parsed;
}

BatchWords batch_words_of(std::string_view bytes) {
    BatchWords read;
    for (const std::string& line : batch_lines_of(bytes)) {
        std::vector<std::string> words = parse_batch_line(line).words;
        read.words.insert(read.words.end(), std::make_move_iterator(words.begin()),
                          std::make_move_iterator(words.end()));
    }
    std::string_view text = text_before_end_of_text(bytes);
    read.last_cut_off = !text.empty() && !is_dos_white_space(text.back());
    return read;
}

std::string_view without_echo_pipe(std::string_view line, bool& piped) {
    std::string_view text = trimmed(line);
    piped = text.size() >= ECHO_PIPE.size() &&
            same_ignoring_case(text.substr(0, ECHO_PIPE.size()), ECHO_PIPE);
    // Both results are views into the caller's line, which must outlive them.
    return piped ? trimmed(text.substr(ECHO_PIPE.size())) : line;
}

bool is_path_word(std::string_view word) {
    // all_of holds for an empty range, hence the separate test for an empty word.
    return !word.empty() && std::all_of(word.begin(), word.end(), is_path_char);
}
