#include "launch/launch_reader.h"

#include "launch/batch_lines.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t WAD_EXTENSION_LENGTH = 4;
constexpr size_t COM_PORT_WORD_LENGTH = 5;

// The launch file being read, as its words, and its current word. Reading ends at the end
// of a file (ended) or at the first malformed item (stopped); whatever was taken before
// stays.
struct LaunchReader {
    const LaunchReadContext& context;
    FetchLaunchFile fetch;
    PreviousLaunch& result;
    BatchWords words; // START.BAT's, then the response file's once "@" named it
    size_t next;      // the word after the current one
    char word[LAUNCH_WORD_SIZE];
    bool ended;
    bool in_response_file;
};

bool has_word(const LaunchReader& reader) {
    return !reader.ended && !reader.result.stopped;
}

void stop(LaunchReader& reader) {
    reader.result.stopped = true;
}

// START.BAT is read through the parser of its lines; the response file holds words alone,
// which that parser splits by the same rule.
void begin_text(LaunchReader& reader, std::string_view text) {
    reader.words = batch_words_of(text);
    reader.next = 0;
}

// A word cut off by the end of the file is not taken. A word too long for the buffer stops
// the reading rather than being cut into a different word.
void next_word(LaunchReader& reader) {
    const std::vector<std::string>& words = reader.words.words;
    reader.word[0] = '\0';
    if (reader.next >= words.size()) {
        reader.ended = true;
        return;
    }
    const std::string& word = words[reader.next++];
    if (word.size() >= LAUNCH_WORD_SIZE) {
        stop(reader);
        return;
    }
    std::memcpy(reader.word, word.data(), word.size());
    reader.word[word.size()] = '\0';
    if (reader.next == words.size() && reader.words.last_cut_off) {
        reader.ended = true;
    }
}

// ---------------------------------------------------------------------------------------
// The launch program

// The first program word in the file decides, wherever it stands.
void find_launch_program(LaunchReader& reader) {
    for (next_word(reader); has_word(reader); next_word(reader)) {
        int16_t play_type = play_type_of_program(reader.context, reader.word);
        if (play_type != 0) {
            reader.result.options.play_type = play_type;
            std::snprintf(reader.result.program, sizeof reader.result.program, "%s", reader.word);
            return;
        }
    }
    stop(reader);
}

// ---------------------------------------------------------------------------------------
// The WADs after -FILE

// Takes a drive letter and colon off the front; without them the WAD lies on the game's
// drive. False for a drive that is no letter.
bool take_drive(const LaunchReadContext& context, const char*& path, LaunchFileName& named) {
    named.drive = context.doom_dir_drive;
    if (path[0] == '\0' || path[1] != ':') {
        return true;
    }
    named.drive = static_cast<int16_t>(drive_number(path[0]));
    if (named.drive == 0) {
        return false;
    }
    if (named.drive == context.start_drive) {
        named.drive = 0;
    }
    path += 2;
    return true;
}

// A name without a directory, or a relative directory, on the game's drive lies in the
// game directory, where the game looks for it. A game directory that is a root ends in
// its backslash already.
bool take_directory(const LaunchReadContext& context, const char* text, size_t length,
                    LaunchFileName& named) {
    bool on_game_drive = named.drive == context.doom_dir_drive;
    const char* game_dir = context.doom_dir_path;
    size_t size = sizeof named.directory;
    int written = 0;
    if (length == 0) {
        written = std::snprintf(named.directory, size, "%s", on_game_drive ? game_dir : ".");
    } else if (length == 1 && text[0] == '\\') {
        written = std::snprintf(named.directory, size, "\\");
    } else if (on_game_drive && text[0] != '\\') {
        bool root = std::strcmp(game_dir, "\\") == 0;
        written = std::snprintf(named.directory, size, "%s%s%.*s", game_dir, root ? "" : "\\",
                                static_cast<int>(length), text);
    } else {
        written = std::snprintf(named.directory, size, "%.*s", static_cast<int>(length), text);
    }
    return written >= 0 && static_cast<size_t>(written) < size;
}

bool take_short_name(const char* name, LaunchFileName& named) {
    size_t length = std::strlen(name);
    if (length > SHORT_NAME_LENGTH) {
        return false;
    }
    std::snprintf(named.short_name, sizeof named.short_name, "%-8s", name);
    return true;
}

// False for a malformed path: a bad drive, no .WAD ending, nothing before it or a
// backslash right before it, a name past 8 characters, a directory past 255.
bool parse_wad_path(const LaunchReadContext& context, const char* path, LaunchFileName& named) {
    std::snprintf(named.written, sizeof named.written, "%s", path);
    if (!take_drive(context, path, named)) {
        return false;
    }
    size_t length = std::strlen(path);
    if (length < WAD_EXTENSION_LENGTH ||
        !same_ignoring_case(path + length - WAD_EXTENSION_LENGTH, ".WAD")) {
        return false;
    }
    length -= WAD_EXTENSION_LENGTH;
    if (length == 0 || path[length - 1] == '\\') {
        return false;
    }
    char text[LAUNCH_WORD_SIZE];
    for (size_t i = 0; i < length; ++i) {
        text[i] = ascii_upper(path[i]);
    }
    text[length] = '\0';
    const char* last_backslash = std::strrchr(text, '\\');
    const char* name = last_backslash != nullptr ? last_backslash + 1 : text;
    size_t directory_length = last_backslash == nullptr ? 0
                              : last_backslash == text  ? 1
                                                       : static_cast<size_t>(last_backslash - text);
    return take_directory(context, text, directory_length, named) && take_short_name(name, named);
}

void take_files(LaunchReader& reader) {
    for (next_word(reader); has_word(reader) && reader.word[0] != '-'; next_word(reader)) {
        LaunchFileName named;
        if (!parse_wad_path(reader.context, reader.word, named)) {
            stop(reader);
            return;
        }
        reader.result.files.push_back(named);
    }
}

// ---------------------------------------------------------------------------------------
// The switches

bool switch_matches(const LaunchSwitch& entry, const char* word) {
    if (entry.kind == SWITCH_COM_PORT) {
        size_t length = std::strlen(entry.word);
        return std::strlen(word) >= length && same_start_ignoring_case(word, entry.word, length);
    }
    return same_ignoring_case(word, entry.word);
}

// The value of a word of decimal digits only, when it lies in the switch's range.
bool number_in_range(const char* word, const LaunchSwitch& entry, int16_t* value) {
    if (word[0] == '\0') {
        return false;
    }
    int32_t number = 0;
    for (const char* c = word; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return false;
        }
        number = number * 10 + (*c - '0');
        if (number > entry.highest) {
            return false;
        }
    }
    if (number < entry.lowest) {
        return false;
    }
    *value = static_cast<int16_t>(number);
    return true;
}

// The operand: the next word, or for -COM the rest of the switch's own word.
bool take_operand(LaunchReader& reader, const LaunchSwitch& entry, int16_t* value) {
    if (entry.kind == SWITCH_COM_PORT) {
        return std::strlen(reader.word) == COM_PORT_WORD_LENGTH &&
               number_in_range(reader.word + COM_PORT_WORD_LENGTH - 1, entry, value);
    }
    next_word(reader);
    if (!has_word(reader)) {
        return false;
    }
    if (entry.kind == SWITCH_DIGIT && std::strlen(reader.word) != 1) {
        return false;
    }
    return number_in_range(reader.word, entry, value);
}

// Takes the switch with its operand and moves on to the word after them.
void take_switch(LaunchReader& reader, size_t id) {
    const LaunchSwitch& entry = LAUNCH_SWITCHES[id];
    LaunchOptions& options = reader.result.options;
    reader.result.switches_taken |= static_cast<uint16_t>(1u << id);
    switch (entry.kind) {
    case SWITCH_FLAG:
        options.*entry.flag = 1;
        break;
    case SWITCH_FILES:
        take_files(reader);
        return;
    default: {
        int16_t value = 0;
        if (!take_operand(reader, entry, &value)) {
            stop(reader);
            return;
        }
        options.*entry.value = value;
        break;
    }
    }
    next_word(reader);
}

// "@NAME" goes on in the response file NAME; the rest of the old file is not read. The
// launch files are two, START.BAT and its response file: an "@" within the response file
// ends the reading, or a file that names itself would be read round for ever.
void open_response_file(LaunchReader& reader) {
    if (reader.in_response_file) {
        stop(reader);
        return;
    }
    reader.in_response_file = true;
    std::string response_text;
    if (!reader.fetch(reader.word + 1, response_text)) {
        stop(reader);
        return;
    }
    begin_text(reader, response_text);
    next_word(reader);
}

// A word no switch of the pass takes stays for the next pass; a word is skipped only in
// a pass in which nothing matched.
void read_pass(LaunchReader& reader) {
    if (reader.word[0] == '@') {
        open_response_file(reader);
    }
    bool took = false;
    for (size_t id = 0; id < LAUNCH_SWITCH_COUNT; ++id) {
        if (!has_word(reader)) {
            return;
        }
        if (switch_matches(LAUNCH_SWITCHES[id], reader.word)) {
            take_switch(reader, id);
            took = true;
        }
    }
    if (!took && has_word(reader)) {
        reader.result.other_words.emplace_back(reader.word);
        next_word(reader);
    }
}

} // namespace

void read_launch_text(std::string_view batch, FetchLaunchFile fetch,
                      const LaunchReadContext& context, PreviousLaunch& result) {
    result.program[0] = '\0';
    result.options = INITIAL_LAUNCH_OPTIONS;
    result.options.socket = context.socket;
    result.switches_taken = 0;
    result.files.clear();
    result.other_words.clear();
    result.stopped = false;
    LaunchReader reader{context, fetch, result, {}, 0, {}, false, false};
    begin_text(reader, batch);
    find_launch_program(reader);
    if (has_word(reader)) {
        next_word(reader);
    }
    while (has_word(reader)) {
        read_pass(reader);
    }
}

int16_t play_type_of_program(const LaunchReadContext& context, const char* word) {
    if (same_ignoring_case(word, GAME_PROGRAM)) {
        return PLAY_ALONE;
    }
    if (same_ignoring_case(word, DEFAULT_IPX_DRIVER) ||
        same_ignoring_case(word, context.ipx_driver)) {
        return PLAY_IPX;
    }
    if (same_ignoring_case(word, DEFAULT_SERIAL_DRIVER) ||
        same_ignoring_case(word, context.serial_driver)) {
        return PLAY_SERIAL;
    }
    return 0;
}

bool launch_switch_taken(const PreviousLaunch& launch, LaunchSwitchId id) {
    return (launch.switches_taken & (1u << id)) != 0;
}

void make_launch_options_consistent(LaunchOptions& options) {
    if (options.deathmatch != 0 && options.altdeath != 0) {
        options.deathmatch = 0;
    }
    if (options.no_monsters != 0) {
        options.respawn = 0;
        options.fast = 0;
    }
}
