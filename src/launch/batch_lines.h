// START.BAT's lines as the launcher writes them, read back line by line: what kind each
// line is, what it names and its words. Readers apply their own rules to the kinds and the
// words; this only parses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The pipe of an empty line in front of the game line, so the game ends without a key.
constexpr std::string_view ECHO_PIPE = "ECHO.|";

enum BatchLineKind : uint8_t {
    BATCH_EMPTY,
    BATCH_REMARK,     // REM or @REM
    BATCH_ECHO_OFF,   // ECHO OFF or @ECHO OFF
    BATCH_DRIVE,      // a drive letter and colon
    BATCH_CHANGE_DIR, // CD and one path word
    BATCH_GAME,       // [ECHO.| ]PROGRAM @RESPONSE-FILE
    BATCH_OTHER,
};

struct BatchLine {
    BatchLineKind kind = BATCH_OTHER;
    int drive = 0;         // BATCH_DRIVE: 1 = A
    std::string directory; // BATCH_CHANGE_DIR: as written
    bool piped = false;    // BATCH_GAME: after ECHO.|
    std::string program;   // BATCH_GAME: as written
    std::string response;  // BATCH_GAME: the path after "@"
    // Every line's runs of characters between DOS white space, whatever its kind: READ
    // PREVIOUS takes the started program wherever it stands, even on a line of no form.
    std::vector<std::string> words;
};

// DOS text: lines end with carriage return and line feed (or a line feed alone), a Ctrl-Z
// ends the file. The lines come without their line ends.
std::vector<std::string> batch_lines_of(std::string_view bytes);

BatchLine parse_batch_line(std::string_view line);

// The words of DOS text, line after line, as parse_batch_line gives them. The last word was
// cut off when the text ends (at its end or a Ctrl-Z) with no white space after it.
struct BatchWords {
    std::vector<std::string> words;
    bool last_cut_off = false;
};

BatchWords batch_words_of(std::string_view bytes);

// The line without ECHO.| in front, trimmed; the line as given when there is none.
std::string_view without_echo_pipe(std::string_view line, bool& piped);

// A word of DOS path characters that no shell, DOSBox's or the host's, takes for anything
// else: no control character, blank, quote, pipe, redirection or variable.
bool is_path_word(std::string_view word);
