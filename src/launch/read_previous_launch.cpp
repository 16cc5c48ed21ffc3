#include "launch/read_previous_launch.h"

#include "catalogue/wad_records.h"
#include "driver/mouse.h"
#include "driver/program_state.h"
#include "platform/platform.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char* const PREVIOUS_BATCH_NAME = "START.BAT";

constexpr size_t LAUNCH_WORD_SIZE = 256; // 255 characters and the terminator
constexpr size_t WAD_EXTENSION_LENGTH = 4;

// The launch file being read and its current word. Reading ends at the end of a file
// (ended) or at the first malformed item (stopped); whatever was taken before stays.
struct LaunchReader {
    DosFile* file;
    char word[LAUNCH_WORD_SIZE];
    bool ended;
    bool stopped;
    bool in_response_file;
};

bool has_word(const LaunchReader& reader) {
    return !reader.ended && !reader.stopped;
}

bool is_white(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first length characters of both texts, which hold at least that many.
bool same_ignoring_case(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (upper_case(a[i]) != upper_case(b[i])) {
            return false;
        }
    }
    return true;
}

bool same_word(const char* a, const char* b) {
    return std::strlen(a) == std::strlen(b) && same_ignoring_case(a, b, std::strlen(a));
}

// A word still running at the end of the file was cut off and is not taken. A word too long
// for the buffer stops the reading rather than being cut into a different word.
void next_word(LaunchReader& reader) {
    int c = dos_getc(reader.file);
    while (c != DOS_EOF && is_white(c)) {
        c = dos_getc(reader.file);
    }
    size_t length = 0;
    while (c != DOS_EOF && !is_white(c)) {
        if (length + 1 >= LAUNCH_WORD_SIZE) {
            reader.stopped = true;
            return;
        }
        reader.word[length++] = static_cast<char>(c);
        c = dos_getc(reader.file);
    }
    reader.word[length] = '\0';
    if (c == DOS_EOF) {
        reader.ended = true;
    }
}

void close_file(LaunchReader& reader) {
    if (reader.file != nullptr) {
        dos_close(reader.file);
        reader.file = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// The launch program

void reset_options() {
    int16_t socket = program_state.launch.socket;
    program_state.launch = INITIAL_LAUNCH_OPTIONS;
    program_state.launch.socket = socket;
    for (int i = 0; i < program_state.wads.count; ++i) {
        program_state.wads.items[i]->selected = 0;
    }
}

// The play type a word names as the started program, 0 for none.
int16_t play_type_of_program(const char* word) {
    if (same_word(word, "DOOM2")) {
        return PLAY_ALONE;
    }
    if (same_word(word, "IPXSETUP") || same_word(word, program_state.ipx_driver)) {
        return PLAY_IPX;
    }
    if (same_word(word, "SERSETUP") || same_word(word, program_state.serial_driver)) {
        return PLAY_SERIAL;
    }
    return 0;
}

// The first program word in the file decides, wherever it stands.
void find_launch_program(LaunchReader& reader) {
    for (next_word(reader); has_word(reader); next_word(reader)) {
        int16_t play_type = play_type_of_program(reader.word);
        if (play_type != 0) {
            program_state.launch.play_type = play_type;
            return;
        }
    }
    reader.stopped = true;
}

// ---------------------------------------------------------------------------------------
// The WADs after -FILE

bool is_relative(const char* directory) {
    return directory[0] != '\\';
}

int physical_drive(int drive) {
    return drive == 0 ? program_state.start_drive : drive;
}

// Appends a directory's components to a path from the root; "." names nothing.
bool append_components(char* out, size_t size, const char* directory) {
    size_t length = std::strlen(out);
    for (const char* component = directory; *component != '\0';) {
        size_t component_length = std::strcspn(component, "\\");
        bool names_something =
            component_length > 0 && !(component_length == 1 && component[0] == '.');
        if (names_something) {
            bool separate = length == 0 || out[length - 1] != '\\';
            size_t needed = length + (separate ? 1 : 0) + component_length;
            if (needed + 1 > size) {
                return false;
            }
            if (separate) {
                out[length++] = '\\';
            }
            std::memcpy(out + length, component, component_length);
            length += component_length;
            out[length] = '\0';
        }
        component += component_length;
        if (*component == '\\') {
            ++component;
        }
    }
    return true;
}

// A directory written from its drive's root. A relative one was found from the current
// directory that drive had at start: the start directory on the start drive, the root on
// every other drive.
bool directory_from_root(int drive, const char* directory, char* out, size_t size) {
    if (!is_relative(directory)) {
        return std::snprintf(out, size, "%s", directory) < static_cast<int>(size);
    }
    bool start_drive = physical_drive(drive) == program_state.start_drive;
    const char* base = start_drive ? program_state.start_dir + 2 : "\\";
    if (std::snprintf(out, size, "%s", base) >= static_cast<int>(size)) {
        return false;
    }
    return append_components(out, size, directory);
}

WadRecord* wad_named_exactly(int drive, const char* directory, const char* short_name) {
    const WadList& wads = program_state.wads;
    for (int i = 0; i < wads.count; ++i) {
        WadRecord* wad = wads.items[i];
        if (wad->drive == drive && std::strcmp(wad->directory, directory) == 0 &&
            std::strcmp(wad->short_name, short_name) == 0) {
            return wad;
        }
    }
    return nullptr;
}

// The launch files name a WAD of a relative directory from the root, or from the start
// drive with its letter, where the game would otherwise look in the wrong place; the WAD is
// the one whose directory names the same place.
WadRecord* wad_in_same_place(int drive, const char* directory, const char* short_name) {
    char wanted[PATH_TEXT_SIZE];
    if (!directory_from_root(drive, directory, wanted, sizeof wanted)) {
        return nullptr;
    }
    const WadList& wads = program_state.wads;
    for (int i = 0; i < wads.count; ++i) {
        WadRecord* wad = wads.items[i];
        char place[PATH_TEXT_SIZE];
        if (physical_drive(wad->drive) == physical_drive(drive) && is_relative(wad->directory) &&
            std::strcmp(wad->short_name, short_name) == 0 &&
            directory_from_root(wad->drive, wad->directory, place, sizeof place) &&
            std::strcmp(place, wanted) == 0) {
            return wad;
        }
    }
    return nullptr;
}

// Where a -FILE path points: its drive (0 for the start drive), directory and short name.
struct NamedWad {
    int drive;
    char directory[PATH_TEXT_SIZE];
    char short_name[SHORT_NAME_LENGTH + 1];
};

// Takes a drive letter and colon off the front; without them the WAD lies on the game's
// drive. False for a drive that is no letter.
bool take_drive(const char*& path, NamedWad& named) {
    named.drive = program_state.doom_dir_drive;
    if (path[0] == '\0' || path[1] != ':') {
        return true;
    }
    char letter = upper_case(path[0]);
    if (letter < 'A' || letter > 'Z') {
        return false;
    }
    named.drive = letter - 'A' + 1;
    if (named.drive == program_state.start_drive) {
        named.drive = 0;
    }
    path += 2;
    return true;
}

// A name without a directory, or a relative directory, on the game's drive lies in the
// game directory, where the game looks for it.
bool take_directory(const char* text, size_t length, NamedWad& named) {
    bool on_game_drive = named.drive == program_state.doom_dir_drive;
    size_t size = sizeof named.directory;
    int written = 0;
    if (length == 0) {
        written = std::snprintf(named.directory, size, "%s",
                                on_game_drive ? program_state.doom_dir_path : ".");
    } else if (length == 1 && text[0] == '\\') {
        written = std::snprintf(named.directory, size, "\\");
    } else if (on_game_drive && text[0] != '\\') {
        written = std::snprintf(named.directory, size, "%s\\%.*s", program_state.doom_dir_path,
                                static_cast<int>(length), text);
    } else {
        written = std::snprintf(named.directory, size, "%.*s", static_cast<int>(length), text);
    }
    return written >= 0 && static_cast<size_t>(written) < size;
}

bool take_short_name(const char* name, NamedWad& named) {
    size_t length = std::strlen(name);
    if (length > SHORT_NAME_LENGTH) {
        return false;
    }
    std::snprintf(named.short_name, sizeof named.short_name, "%-8s", name);
    return true;
}

// False for a malformed path: a bad drive, no .WAD ending, nothing before it or a
// backslash right before it, a name past 8 characters, a directory past 255.
bool parse_wad_path(const char* path, NamedWad& named) {
    if (!take_drive(path, named)) {
        return false;
    }
    size_t length = std::strlen(path);
    if (length < WAD_EXTENSION_LENGTH || !same_word(path + length - WAD_EXTENSION_LENGTH, ".WAD")) {
        return false;
    }
    length -= WAD_EXTENSION_LENGTH;
    if (length == 0 || path[length - 1] == '\\') {
        return false;
    }
    char text[LAUNCH_WORD_SIZE];
    for (size_t i = 0; i < length; ++i) {
        text[i] = upper_case(path[i]);
    }
    text[length] = '\0';
    const char* last_backslash = std::strrchr(text, '\\');
    const char* name = last_backslash != nullptr ? last_backslash + 1 : text;
    size_t directory_length = last_backslash == nullptr ? 0
                              : last_backslash == text  ? 1
                                                       : static_cast<size_t>(last_backslash - text);
    return take_directory(text, directory_length, named) && take_short_name(name, named);
}

// A path that names no WAD of the list is passed over.
bool select_wad(const char* path) {
    NamedWad named;
    if (!parse_wad_path(path, named)) {
        return false;
    }
    WadRecord* wad = wad_named_exactly(named.drive, named.directory, named.short_name);
    if (wad == nullptr) {
        wad = wad_in_same_place(named.drive, named.directory, named.short_name);
    }
    if (wad != nullptr) {
        wad->selected = 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The switches

enum LaunchSwitchKind : uint8_t {
    SWITCH_NUMBER,   // next word: decimal digits
    SWITCH_DIGIT,    // next word: one digit
    SWITCH_FLAG,     // no operand
    SWITCH_COM_PORT, // the digit after "-COM" in the same word
    SWITCH_FILES,    // paths up to the next word that begins with "-"
};

struct LaunchSwitch {
    const char* word;
    LaunchSwitchKind kind;
    int16_t LaunchOptions::*value;
    uint8_t LaunchOptions::*flag;
    int16_t lowest;
    int16_t highest;
};

// Tried in this order on the current word in every pass. A level outside the field's range
// and numbers past 16 bits stop the reading like any other malformed operand.
constexpr LaunchSwitch LAUNCH_SWITCHES[] = {
    {"-SOCKET", SWITCH_NUMBER, &LaunchOptions::socket, nullptr, 0, INT16_MAX},
    {"-SKILL", SWITCH_DIGIT, &LaunchOptions::skill, nullptr, 1, 5},
    {"-DEATHMATCH", SWITCH_FLAG, nullptr, &LaunchOptions::deathmatch, 0, 0},
    {"-ALTDEATH", SWITCH_FLAG, nullptr, &LaunchOptions::altdeath, 0, 0},
    {"-NOMONSTERS", SWITCH_FLAG, nullptr, &LaunchOptions::no_monsters, 0, 0},
    {"-RESPAWN", SWITCH_FLAG, nullptr, &LaunchOptions::respawn, 0, 0},
    {"-FAST", SWITCH_FLAG, nullptr, &LaunchOptions::fast, 0, 0},
    {"-WARP", SWITCH_NUMBER, &LaunchOptions::warp_level, nullptr, 1, 99},
    {"-COM", SWITCH_COM_PORT, &LaunchOptions::com_port, nullptr, 1, 4},
    {"-NODES", SWITCH_DIGIT, &LaunchOptions::players, nullptr, 2, 4},
    {"-FILE", SWITCH_FILES, nullptr, nullptr, 0, 0},
};

constexpr size_t COM_PORT_WORD_LENGTH = 5;

bool switch_matches(const LaunchSwitch& entry, const char* word) {
    if (entry.kind == SWITCH_COM_PORT) {
        size_t length = std::strlen(entry.word);
        return std::strlen(word) >= length && same_ignoring_case(word, entry.word, length);
    }
    return same_word(word, entry.word);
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

void take_files(LaunchReader& reader) {
    for (next_word(reader); has_word(reader) && reader.word[0] != '-'; next_word(reader)) {
        if (!select_wad(reader.word)) {
            reader.stopped = true;
        }
    }
}

// Takes the switch with its operand and moves on to the word after them.
void take_switch(LaunchReader& reader, const LaunchSwitch& entry) {
    switch (entry.kind) {
    case SWITCH_FLAG:
        program_state.launch.*entry.flag = 1;
        break;
    case SWITCH_FILES:
        take_files(reader);
        return;
    default: {
        int16_t value = 0;
        if (!take_operand(reader, entry, &value)) {
            reader.stopped = true;
            return;
        }
        program_state.launch.*entry.value = value;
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
        reader.stopped = true;
        return;
    }
    reader.in_response_file = true;
    close_file(reader);
    reader.file = dos_open(reader.word + 1, DOS_READ_TEXT);
    if (reader.file == nullptr) {
        reader.stopped = true;
        return;
    }
    next_word(reader);
}

// A word no switch of the pass takes stays for the next pass; a word is skipped only in
// a pass in which nothing matched.
void read_pass(LaunchReader& reader) {
    if (reader.word[0] == '@') {
        open_response_file(reader);
    }
    bool took = false;
    for (const LaunchSwitch& entry : LAUNCH_SWITCHES) {
        if (!has_word(reader)) {
            return;
        }
        if (switch_matches(entry, reader.word)) {
            take_switch(reader, entry);
            took = true;
        }
    }
    if (!took && has_word(reader)) {
        next_word(reader);
    }
}

// ---------------------------------------------------------------------------------------

// The launch files write deathmatch v2.0 as both switches.
void make_options_consistent() {
    LaunchOptions& launch = program_state.launch;
    if (launch.deathmatch != 0 && launch.altdeath != 0) {
        launch.deathmatch = 0;
    }
    if (launch.no_monsters != 0) {
        launch.respawn = 0;
        launch.fast = 0;
    }
}

void redraw_options_and_list() {
    draw_level_field();
    draw_level_arrows(HOVER_NONE);
    draw_skill_field(HOVER_NONE);
    draw_playtype_field(HOVER_NONE);
    draw_deathmatch_field(false);
    draw_altdeath_field(false);
    draw_nomonsters_field(false);
    draw_respawn_field(false);
    draw_fast_field(false);
    draw_wad_page();
}

// Once START.BAT is open the options and the selection are replaced as a whole.
void read_launch_files(DosFile* batch) {
    LaunchReader reader = {batch, {}, false, false, false};
    reset_options();
    find_launch_program(reader);
    if (has_word(reader)) {
        next_word(reader);
    }
    while (has_word(reader)) {
        read_pass(reader);
    }
    close_file(reader);
    make_options_consistent();
    redraw_options_and_list();
}

} // namespace

void read_previous_launch(bool from_key) {
    mouse_hide();
    if (!from_key) {
        unhighlight_field(FIELD_READ_PREVIOUS);
        draw_read_previous_button(true);
        program_state.current_field = FIELD_READ_PREVIOUS;
    }
    if (from_key || mouse_fresh_press(program_state.mouse)) {
        if (DosFile* batch = dos_open(PREVIOUS_BATCH_NAME, DOS_READ_TEXT)) {
            read_launch_files(batch);
        }
    }
    mouse_show();
}
