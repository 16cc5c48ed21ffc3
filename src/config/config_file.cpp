/*
 * Fills a ProgramState from the configuration file. next_config_token cuts the text into tokens,
 * read_keywords looks each one up in CONFIG_KEYWORDS, and apply_keyword passes the operand to the
 * handler of the keyword's kind. Every step that fails records its message in the shared
 * ConfigFault and returns false, which ends the reading at the first fault. read_configuration
 * sets defaults before the file is read; the driver flags, the default WAD directory and the range
 * checks come after it, because they depend on the final values.
 */
#include "config/config_file.h"

#include "config/path_names.h"
#include "platform/platform.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The kind decides whether an operand is read and which handler gets it. CONFIG_KIND_FLAG is the
// one kind without an operand; the kinds known to list_handler accept further operands after the
// first.
enum ConfigKind : int16_t {
    CONFIG_KIND_DOOM_DIR = 0,
    CONFIG_KIND_WAD_DIR = 1,
    CONFIG_KIND_AUTO_INCLUDE = 2,
    CONFIG_KIND_ADD_SWITCHES = 3,
    CONFIG_KIND_PLAY_TYPE_WORD = 4,
    CONFIG_KIND_FLAG = 5,
    CONFIG_KIND_NUMBER = 6,
    CONFIG_KIND_PROGRAM_NAME = 7,
    CONFIG_KIND_FILE_PATH = 8,
    CONFIG_KIND_SORT_ORDER = 9,
};

// What a keyword of a generic kind sets in the state it reads into; the kind tells which
// member is meant (a flag of the state, or of its launch options).
struct ConfigTarget {
    // A row of CONFIG_KEYWORDS sets at most one of these four pointers. The handler for the kind
    // uses its pointer without a null test, so a new row must set the one its kind needs.
    uint8_t ProgramState::*flag = nullptr;
    uint8_t LaunchOptions::*launch_flag = nullptr;
    int16_t LaunchOptions::*number = nullptr;
    char (ProgramState::*text)[PATH_TEXT_SIZE] = nullptr;
};

struct ConfigKeyword {
    const char* keyword;
    ConfigKind kind;
    // Left empty for the keywords whose handler names its destination itself: DOOMDIR, WADDIR,
    // AUTOINCLUDE and ADDSWITCHES.
    ConfigTarget target;
};

// Searched in this order; the first equal keyword is taken.
constexpr ConfigKeyword CONFIG_KEYWORDS[] = {
    {"DOOMDIR", CONFIG_KIND_DOOM_DIR, {}},
    {"WADDIR", CONFIG_KIND_WAD_DIR, {}},
    {"WADINFOFILE", CONFIG_KIND_FILE_PATH, {.text = &ProgramState::catalogue_name}},
    {"SETSKILL", CONFIG_KIND_NUMBER, {.number = &LaunchOptions::skill}},
    {"DEATHMATCH", CONFIG_KIND_FLAG, {.launch_flag = &LaunchOptions::deathmatch}},
    {"AUTOINCLUDE", CONFIG_KIND_AUTO_INCLUDE, {}},
    {"NOSEARCH", CONFIG_KIND_FLAG, {.flag = &ProgramState::no_search}},
    {"SETCOMPORT", CONFIG_KIND_NUMBER, {.number = &LaunchOptions::com_port}},
    {"SETNODES", CONFIG_KIND_NUMBER, {.number = &LaunchOptions::players}},
    {"SETPLAYTYPE", CONFIG_KIND_PLAY_TYPE_WORD, {.number = &LaunchOptions::play_type}},
    {"ADDSWITCHES", CONFIG_KIND_ADD_SWITCHES, {}},
    {"SORTFILES", CONFIG_KIND_SORT_ORDER, {.flag = &ProgramState::sort_by_name}},
    {"SETSOCKET", CONFIG_KIND_NUMBER, {.number = &LaunchOptions::socket}},
    {"IPXDRIVER", CONFIG_KIND_PROGRAM_NAME, {.text = &ProgramState::ipx_driver}},
    {"SERDRIVER", CONFIG_KIND_PROGRAM_NAME, {.text = &ProgramState::serial_driver}},
    {"NOFULLNAME", CONFIG_KIND_FLAG, {.flag = &ProgramState::no_full_name}},
    {"NOAUTORETURN", CONFIG_KIND_FLAG, {.flag = &ProgramState::no_auto_return}},
};

struct ConfigWord {
    const char* word;
    int16_t value;
};

constexpr ConfigWord CONFIG_PLAY_TYPE_WORDS[] = {
    {"ALONE", PLAY_ALONE},
    {"IPX", PLAY_IPX},
    {"SERIAL", PLAY_SERIAL},
};

// The values go into sort_by_name: 1 sorts by short name, 0 by the description shown on the page.
constexpr ConfigWord CONFIG_SORT_ORDER_WORDS[] = {
    {"NAME", 1},
    {"INFO", 0},
};

// Three digits allow at most 999, so the value always fits an int16_t.
constexpr int CONFIG_NUMBER_DIGITS_MAX = 3;

// The state being filled and where the first fault goes.
struct ConfigReader {
    // Handlers write straight into the caller's state, so what was read before a fault stays
    // there.
    ProgramState& state;
    ConfigFault& fault;
};

// The further operands of WADDIR, AUTOINCLUDE and ADDSWITCHES go to the handler of the
// list keyword read last.
using OperandHandler = bool (*)(ConfigReader& reader, const char* operand);

// ---------------------------------------------------------------------------------------
// Tokens

struct TokenBuilder {
    // The caller's buffer; it needs room for CONFIG_TOKEN_MAX characters and the NUL.
    char* text;
    int length;
};

// Writes a new NUL after each character, so the text is a complete string at any moment, even when
// the next character is refused for length.
bool append_token_char(TokenBuilder& token, int character, ConfigFault& fault) {
    if (token.length >= CONFIG_TOKEN_MAX) {
        return config_fault(fault, "ERROR - Token too long in configuration file\n");
    }
    token.text[token.length++] = static_cast<char>(character);
    token.text[token.length] = '\0';
    return true;
}

// The first character of the next token, past white space and comment lines, or DOS_EOF.
int skip_to_token(DosFile* file) {
    int character = dos_getc(file);
    while (true) {
        while (is_dos_white_space(static_cast<char>(character))) {
            character = dos_getc(file);
        }
        // A # opens a comment only where a token could begin; inside a token, as in A#B, it is an
        // ordinary character.
        if (character != '#') {
            return character;
        }
        // Stops on the line end without consuming more, and the white space loop above then skips
        // it. At the end of the file DOS_EOF falls through to the return.
        while (character != '\n' && character != DOS_EOF) {
            character = dos_getc(file);
        }
    }
}

// Called with the opening quote already consumed. The quotes are dropped and the characters
// between them, spaces and # included, join the token in progress: C:\"MY WADS"\NEW becomes C:\MY
// WADS\NEW. There is no way to write a quote inside the run, and it must close on its own line.
bool read_quoted_run(DosFile* file, TokenBuilder& token, ConfigFault& fault) {
    for (int character = dos_getc(file); character != '"'; character = dos_getc(file)) {
        if (character == DOS_EOF) {
            return config_fault(fault, "ERROR - Unexpected end of configuration file\n");
        }
        if (character == '\n') {
            return config_fault(fault, "ERROR - Unexpected end of line in configuration file\n");
        }
        if (!append_token_char(token, character, fault)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Operands

void copy_text(char* target, const char* text) {
    // Writes up to PATH_TEXT_SIZE bytes with the NUL and cuts longer text, so the target needs
    // that much room.
    std::snprintf(target, PATH_TEXT_SIZE, "%s", text);
}

void copy_upper(char* target, const char* text) {
    int i = 0;
    for (; i < PATH_TEXT_SIZE - 1 && text[i] != '\0'; ++i) {
        target[i] = ascii_upper(text[i]);
    }
    target[i] = '\0';
}

bool is_recurse_switch(const char* operand) {
    return same_ignoring_case(operand, "/S") || same_ignoring_case(operand, "-S");
}

// The result points into the static table, so it stays valid; nullptr means no word matched, which
// the callers turn into their own message.
template <size_t N> const ConfigWord* find_word(const ConfigWord (&words)[N], const char* operand) {
    for (const ConfigWord& word : words) {
        if (same_ignoring_case(word.word, operand)) {
            return &word;
        }
    }
    return nullptr;
}

// nullptr is not yet an error: read_keywords may take the token as a further operand of a list. In
// turn, a further operand that spells a keyword ends the list, and quoting it does not help, as
// the quotes are gone by now.
const ConfigKeyword* find_keyword(const char* token) {
    for (const ConfigKeyword& keyword : CONFIG_KEYWORDS) {
        if (same_ignoring_case(keyword.keyword, token)) {
            return &keyword;
        }
    }
    return nullptr;
}

// A path operand in normal form, split into its drive (0 for the start drive, 1 = A) and
// its upper-case path (256 bytes). keyword names the keyword in the message for a bare
// drive.
bool split_drive(ConfigReader& reader, const char* operand, const char* keyword, int16_t* drive,
                 char* path) {
    char normal[PATH_TEXT_SIZE];
    if (!normalize_path(operand, normal, reader.fault)) {
        return false;
    }
    const char* rest = normal;
    *drive = 0;
    // The first test keeps an empty path from being read past its NUL.
    if (normal[0] != '\0' && normal[1] == ':') {
        if (normal[2] == '\0') {
            return config_fault(reader.fault, std::string("ERROR - Missing path for ") + keyword +
                                                  " in configuration file\n");
        }
        // 'A' is 65, so A gives 1 and C gives 3. The start drive is stored as 0, so that a path
        // means the same with or without it: with start_drive 3, C:\DOOM becomes drive 0 and
        // \DOOM.
        int16_t number = static_cast<int16_t>(ascii_upper(normal[0]) - 64);
        *drive = number == reader.state.start_drive ? 0 : number;
        rest = normal + 2;
    }
    copy_upper(path, rest);
    return true;
}

// The directory and the file name of a WAD to select at start, in the form the catalogue
// gives its records, so that start-up can compare the three fields as they stand.
void cut_file_name(const char* path, WadRecord* record) {
    // The last backslash parts directory and name: \WADS\NEW.WAD gives \WADS and NEW.WAD, while
    // NEW.WAD alone gets the directory "." for the current one.
    const char* backslash = std::strrchr(path, '\\');
    if (backslash == nullptr) {
        copy_text(record->directory, ".");
        copy_text(record->file_name, path);
    } else if (backslash == path) {
        // For a file in the root the backslash itself is the directory; cutting before it would
        // leave an empty text.
        copy_text(record->directory, "\\");
        copy_text(record->file_name, path + 1);
    } else {
        std::snprintf(record->directory, sizeof record->directory, "%.*s",
                      static_cast<int>(backslash - path), path);
        copy_text(record->file_name, backslash + 1);
    }
}

// ---------------------------------------------------------------------------------------
// The handlers of the keywords with an operand of their own form; each takes one operand.

bool set_doom_dir(ConfigReader& reader, const char* operand) {
    ProgramState& state = reader.state;
    return split_drive(reader, operand, "DOOMDIR", &state.doom_dir_drive, state.doom_dir_path);
}

bool add_wad_dir(ConfigReader& reader, const char* operand) {
    WadDirList& list = reader.state.wad_dirs;
    // Tested before the capacity, so that a full list still takes /S for its last directory. The
    // switch belongs to the directory read last, even if that came from an earlier WADDIR.
    if (is_recurse_switch(operand)) {
        if (list.count == 0) {
            return config_fault(reader.fault, "ERROR - Badly placed switch /S in WADDIR field\n");
        }
        list.items[list.count - 1]->recurse = 1;
        return true;
    }
    if (list.count >= WAD_DIR_LIST_CAPACITY) {
        return config_fault(reader.fault, "ERROR - Too many WADDIR entries\n");
    }
    // In the list before it is filled, so that a bad path still releases it.
    WadDirRecord* record = new_wad_dir_record();
    list.items[list.count++] = record;
    // split_drive writes an int16_t, while the record holds its drive in an int8_t, hence the
    // detour through a local.
    int16_t drive = 0;
    if (!split_drive(reader, operand, "WADDIR", &drive, record->path)) {
        return false;
    }
    record->drive = static_cast<int8_t>(drive);
    record->recurse = 0;
    return true;
}

bool add_auto_include(ConfigReader& reader, const char* operand) {
    AutoIncludeList& list = reader.state.auto_includes;
    if (list.count >= AUTO_INCLUDE_CAPACITY) {
        return config_fault(reader.fault, "ERROR - Too many AUTOINCLUDE entries\n");
    }
    WadRecord* record = new_wad_record();
    // The list owns the record from here on, so a fault in the path below leaves it to be released
    // with the list.
    list.items[list.count++] = record;
    int16_t drive = 0;
    char path[PATH_TEXT_SIZE];
    if (!split_drive(reader, operand, "AUTOINCLUDE", &drive, path)) {
        return false;
    }
    record->drive = static_cast<int8_t>(drive);
    // The path is already upper case from split_drive. Only drive, directory and file name are
    // filled; the description and short name stay blank.
    cut_file_name(path, record);
    return true;
}

bool add_extra_switch(ConfigReader& reader, const char* operand) {
    // A misspelt keyword after ADDSWITCHES arrives here as a further operand and gets this message
    // rather than the one for an unknown keyword.
    if (operand[0] != '-') {
        return config_fault(reader.fault, "ERROR - Unrecognised ADDSWITCHES " +
                                              std::string(operand) + " in configuration file\n");
    }
    // The state's table holds the switches that can be asked for; a match only marks its entry, so
    // naming a switch twice changes nothing.
    for (ExtraSwitch& extra : reader.state.extra_switches) {
        if (same_ignoring_case(extra.text, operand)) {
            extra.wanted = 1;
            return true;
        }
    }
    return config_fault(reader.fault, "ERROR - Switch " + std::string(operand) +
                                          " not supported in ADDSWITCHES\n");
}

// ---------------------------------------------------------------------------------------
// The generic kinds

uint8_t& flag_of(ConfigReader& reader, const ConfigKeyword& keyword) {
    // Expects one of the two flag pointers to be set and prefers the one into ProgramState. The
    // member access binds before .*, so the second form picks a member of state.launch.
    const ConfigTarget& target = keyword.target;
    return target.flag != nullptr ? reader.state.*target.flag
                                  : reader.state.launch.*target.launch_flag;
}

bool store_number(ConfigReader& reader, const ConfigKeyword& keyword, const char* operand) {
    // The length counts leading zeros: 005 is accepted as 5, 0005 is refused. Signs fail the digit
    // test, so no negative number gets through. An empty text would pass as 0, but read_operand
    // refuses it first.
    bool valid = std::strlen(operand) <= CONFIG_NUMBER_DIGITS_MAX;
    for (const char* digit = operand; *digit != '\0'; ++digit) {
        valid = valid && *digit >= '0' && *digit <= '9';
    }
    if (!valid) {
        return config_fault(reader.fault, "ERROR - Invalid number " + std::string(operand) +
                                              " after switch " + keyword.keyword + "\n");
    }
    int16_t value = 0;
    // For 12 the value goes from 0 to 1 and then to 1 * 10 + 2 = 12. Whether it suits the option
    // is decided in check_ranges, after the whole file.
    for (const char* digit = operand; *digit != '\0'; ++digit) {
        value = static_cast<int16_t>(value * 10 + (*digit - '0'));
    }
    reader.state.launch.*keyword.target.number = value;
    return true;
}

bool store_file_path(ConfigReader& reader, const ConfigKeyword& keyword, const char* operand) {
    char normal[PATH_TEXT_SIZE];
    if (!normalize_path(operand, normal, reader.fault)) {
        return false;
    }
    // A drive alone names no file. Unlike split_drive, this keeps the drive letter in the stored
    // text.
    if (normal[0] != '\0' && normal[1] == ':' && normal[2] == '\0') {
        return config_fault(reader.fault, "ERROR - Missing pathname after " + std::string(normal) +
                                              " in switch " + keyword.keyword + "\n");
    }
    copy_text(reader.state.*keyword.target.text, normal);
    return true;
}

bool store_play_type(ConfigReader& reader, const ConfigKeyword& keyword, const char* operand) {
    const ConfigWord* word = find_word(CONFIG_PLAY_TYPE_WORDS, operand);
    if (word == nullptr) {
        return config_fault(reader.fault,
                            "ERROR - Unknown playtype " + std::string(operand) + "\n");
    }
    // The row for SETPLAYTYPE points number at play_type, so the word's value is stored the way a
    // number would be.
    reader.state.launch.*keyword.target.number = word->value;
    return true;
}

bool store_sort_order(ConfigReader& reader, const ConfigKeyword& keyword, const char* operand) {
    const ConfigWord* word = find_word(CONFIG_SORT_ORDER_WORDS, operand);
    if (word == nullptr) {
        return config_fault(reader.fault, "ERROR - Unknown sort criteria " + std::string(operand) +
                                              " after keyword SORTFILES\n");
    }
    // Naming an order also switches sorting on; an unknown word has returned above and leaves both
    // settings as they were.
    reader.state.sort_enabled = 1;
    flag_of(reader, keyword) = static_cast<uint8_t>(word->value);
    return true;
}

// The handler that takes the further operands of a list keyword; nullptr for the others.
OperandHandler list_handler(ConfigKind kind) {
    // The result becomes the continuation in read_keywords. nullptr ends any list, so a stray
    // token after SETSKILL 3 is reported as an unknown keyword.
    switch (kind) {
    case CONFIG_KIND_WAD_DIR:
        return add_wad_dir;
    case CONFIG_KIND_AUTO_INCLUDE:
        return add_auto_include;
    case CONFIG_KIND_ADD_SWITCHES:
        return add_extra_switch;
    default:
        return nullptr;
    }
}

// Acts on one keyword and its operand.
bool apply_keyword(ConfigReader& reader, const ConfigKeyword& keyword, const char* operand) {
    switch (keyword.kind) {
    case CONFIG_KIND_DOOM_DIR:
        return set_doom_dir(reader, operand);
    case CONFIG_KIND_WAD_DIR:
    case CONFIG_KIND_AUTO_INCLUDE:
    case CONFIG_KIND_ADD_SWITCHES:
        return list_handler(keyword.kind)(reader, operand);
    case CONFIG_KIND_PLAY_TYPE_WORD:
        return store_play_type(reader, keyword, operand);
    case CONFIG_KIND_FLAG:
        // No operand was read for a flag, so operand still holds the keyword itself and is
        // ignored.
        flag_of(reader, keyword) = 1;
        return true;
    case CONFIG_KIND_NUMBER:
        return store_number(reader, keyword, operand);
    case CONFIG_KIND_PROGRAM_NAME:
        // Stored as spelled, with neither the case nor the path changed; derive_custom_drivers
        // later compares this exact text.
        copy_text(reader.state.*keyword.target.text, operand);
        return true;
    case CONFIG_KIND_FILE_PATH:
        return store_file_path(reader, keyword, operand);
    case CONFIG_KIND_SORT_ORDER:
        return store_sort_order(reader, keyword, operand);
    }
    return true;
}

// The operand is taken whatever it spells, even a keyword.
bool read_operand(ConfigReader& reader, DosFile* file, const ConfigKeyword& keyword, char* token) {
    // The operand replaces the keyword in the same buffer, which is harmless because keyword
    // refers to the table. An empty operand written as "" has length 0 and counts as missing, like
    // the end of the file.
    if (next_config_token(file, token, reader.fault) > 0) {
        return true;
    }
    // A token fault has its message already; recording the missing operand as well would overwrite
    // it.
    if (reader.fault.found) {
        return false;
    }
    return config_fault(reader.fault, "ERROR - Missing operand after switch " +
                                          std::string(keyword.keyword) + "\n");
}

// In WADDIR C:\A D:\B /S SETSKILL 3 the first directory goes through apply_keyword, D:\B and /S go
// to the continuation, and SETSKILL replaces that with nullptr.
bool read_keywords(ConfigReader& reader, DosFile* file) {
    char token[CONFIG_TOKEN_SIZE];
    OperandHandler continuation = nullptr;
    // A negative result means either the end of the file or a fault, which the return after the
    // loop tells apart. An empty token has length 0 and does not end the loop.
    while (next_config_token(file, token, reader.fault) >= 0) {
        const ConfigKeyword* keyword = find_keyword(token);
        if (keyword == nullptr) {
            if (continuation == nullptr) {
                return config_fault(reader.fault, "ERROR - Unknown keyword " + std::string(token) +
                                                      " in configuration file\n");
            }
            if (!continuation(reader, token)) {
                return false;
            }
            // The continuation stays in force, so a list can run over many tokens and lines.
            continue;
        }
        if (keyword->kind != CONFIG_KIND_FLAG && !read_operand(reader, file, *keyword, token)) {
            return false;
        }
        if (!apply_keyword(reader, *keyword, token)) {
            return false;
        }
        continuation = list_handler(keyword->kind);
    }
    return !reader.fault.found;
}

// ---------------------------------------------------------------------------------------
// Before and after the file

void set_reader_defaults(ProgramState& state) {
    // Emptying the lists first keeps a repeated reading from adding to the old entries. Numbers
    // and flags are not reset here: they keep what the caller put in the state unless a keyword
    // changes them.
    release_list(state.wad_dirs);
    release_list(state.auto_includes);
    copy_text(state.doom_dir_path, ".");
    copy_text(state.catalogue_name, DEFAULT_CATALOGUE_NAME);
    copy_text(state.ipx_driver, DEFAULT_IPX_DRIVER);
    copy_text(state.serial_driver, DEFAULT_SERIAL_DRIVER);
}

// The screen and the response file leave out what a driver of the user's own may not
// understand; the comparison is exact, so even ipxsetup counts as another driver.
void derive_custom_drivers(ProgramState& state) {
    state.custom_ipx_driver = std::strcmp(state.ipx_driver, DEFAULT_IPX_DRIVER) != 0;
    state.custom_serial_driver = std::strcmp(state.serial_driver, DEFAULT_SERIAL_DRIVER) != 0;
}

// Without WADDIR the WADs are looked for in the game directory.
void add_default_wad_dir(ProgramState& state) {
    WadDirList& list = state.wad_dirs;
    if (list.count > 0) {
        return;
    }
    WadDirRecord* record = new_wad_dir_record();
    // Runs after the whole file, so it copies the final DOOMDIR wherever that stood, and
    // subdirectories are not searched.
    record->drive = static_cast<int8_t>(state.doom_dir_drive);
    copy_text(record->path, state.doom_dir_path);
    record->recurse = 0;
    list.items[list.count++] = record;
}

// All three values are checked whatever the play type, so a bad COM port is a fault even for a
// game played alone. Only the final values count: a later SETSKILL 3 makes good an earlier
// SETSKILL 9.
bool check_ranges(const LaunchOptions& launch, ConfigFault& fault) {
    if (launch.skill < 1 || launch.skill > 5) {
        return config_fault(fault,
                            "ERROR - Invalid skill number " + std::to_string(launch.skill) + "\n");
    }
    if (launch.com_port < 1 || launch.com_port > 4) {
        return config_fault(fault, "ERROR - Invalid COM port number " +
                                       std::to_string(launch.com_port) + "\n");
    }
    if (launch.players < 2 || launch.players > 4) {
        return config_fault(fault, "ERROR - You cannot play network DOOM with " +
                                       std::to_string(launch.players) + " player(s)\n");
    }
    return true;
}

// DEATHMATCH in the file means the newer rules, deathmatch v2.0: the game is started with
// -ALTDEATH too. Configuration files are written for that meaning, so it stays.
void turn_deathmatch_into_altdeath(LaunchOptions& launch) {
    if (launch.deathmatch != 0) {
        // Cleared so that the state asks for one set of rules, not both.
        launch.deathmatch = 0;
        launch.altdeath = 1;
    }
}

} // namespace

bool read_configuration(ProgramState& state, ConfigFault& fault) {
    set_reader_defaults(state);
    DosFile* file = dos_open(state.config_name, DOS_READ_TEXT);
    if (file != nullptr) {
        ConfigReader reader{state, fault};
        bool read = read_keywords(reader, file);
        // Closed before the result is looked at, so that a fault does not leave the file open.
        dos_close(file);
        if (!read) {
            return false;
        }
    } else if (state.config_named) {
        // Only a file that was asked for by name has to exist; otherwise the defaults go through
        // the same steps below.
        return config_fault(fault, "ERROR - configuration file not found\n");
    }
    derive_custom_drivers(state);
    add_default_wad_dir(state);
    if (!check_ranges(state.launch, fault)) {
        return false;
    }
    turn_deathmatch_into_altdeath(state.launch);
    return true;
}

// Returns the token's length, or -1 at the end of the file or on a fault; only fault.found tells
// these two apart.
int next_config_token(DosFile* file, char* text, ConfigFault& fault) {
    TokenBuilder token{text, 0};
    // Needed for a token written as "", which appends nothing and would otherwise leave the
    // previous token in the buffer.
    text[0] = '\0';
    int character = skip_to_token(file);
    if (character == DOS_EOF) {
        return -1;
    }
    while (character != DOS_EOF && !is_dos_white_space(static_cast<char>(character))) {
        // A quote may open anywhere in a token, so quoted and bare parts run together until white
        // space outside quotes.
        bool taken = character == '"' ? read_quoted_run(file, token, fault)
                                      : append_token_char(token, character, fault);
        if (!taken) {
            return -1;
        }
        character = dos_getc(file);
    }
    return token.length;
}
