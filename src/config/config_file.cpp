#include "config/config_file.h"

#include "config/path_names.h"
#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"
#include "run/wad_records.h"

#include <cstdio>
#include <cstring>

namespace {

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

// What a keyword of a generic kind sets; the kind tells which member is meant.
union ConfigTarget {
    uint8_t* flag;
    int16_t* number;
    char* text; // PATH_TEXT_SIZE bytes
};

struct ConfigKeyword {
    const char* keyword;
    ConfigKind kind;
    ConfigTarget target;
};

// Searched in this order; the first equal keyword is taken.
constexpr ConfigKeyword CONFIG_KEYWORDS[] = {
    {"DOOMDIR", CONFIG_KIND_DOOM_DIR, {}},
    {"WADDIR", CONFIG_KIND_WAD_DIR, {}},
    {"WADINFOFILE", CONFIG_KIND_FILE_PATH, {.text = program_state.catalogue_name}},
    {"SETSKILL", CONFIG_KIND_NUMBER, {.number = &program_state.launch.skill}},
    {"DEATHMATCH", CONFIG_KIND_FLAG, {.flag = &program_state.launch.deathmatch}},
    {"AUTOINCLUDE", CONFIG_KIND_AUTO_INCLUDE, {}},
    {"NOSEARCH", CONFIG_KIND_FLAG, {.flag = &program_state.no_search}},
    {"SETCOMPORT", CONFIG_KIND_NUMBER, {.number = &program_state.launch.com_port}},
    {"SETNODES", CONFIG_KIND_NUMBER, {.number = &program_state.launch.players}},
    {"SETPLAYTYPE", CONFIG_KIND_PLAY_TYPE_WORD, {.number = &program_state.launch.play_type}},
    {"ADDSWITCHES", CONFIG_KIND_ADD_SWITCHES, {}},
    {"SORTFILES", CONFIG_KIND_SORT_ORDER, {.flag = &program_state.sort_by_name}},
    {"SETSOCKET", CONFIG_KIND_NUMBER, {.number = &program_state.launch.socket}},
    {"IPXDRIVER", CONFIG_KIND_PROGRAM_NAME, {.text = program_state.ipx_driver}},
    {"SERDRIVER", CONFIG_KIND_PROGRAM_NAME, {.text = program_state.serial_driver}},
    {"NOFULLNAME", CONFIG_KIND_FLAG, {.flag = &program_state.no_full_name}},
    {"NOAUTORETURN", CONFIG_KIND_FLAG, {.flag = &program_state.no_auto_return}},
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

constexpr ConfigWord CONFIG_SORT_ORDER_WORDS[] = {
    {"NAME", 1},
    {"INFO", 0},
};

constexpr int CONFIG_NUMBER_DIGITS_MAX = 3;

// The further operands of WADDIR, AUTOINCLUDE and ADDSWITCHES go to the handler of the
// list keyword read last.
using OperandHandler = void (*)(const char* operand);

// ---------------------------------------------------------------------------------------
// Tokens

struct TokenBuilder {
    char* text;
    int length;
};

void append_token_char(TokenBuilder& token, int character) {
    if (token.length >= CONFIG_TOKEN_MAX) {
        fatal_exit(1, "ERROR - Token too long in configuration file\n");
    }
    token.text[token.length++] = static_cast<char>(character);
    token.text[token.length] = '\0';
}

// The first character of the next token, past white space and comment lines, or DOS_EOF.
int skip_to_token(DosFile* file) {
    int character = dos_getc(file);
    while (true) {
        while (is_dos_white_space(static_cast<char>(character))) {
            character = dos_getc(file);
        }
        if (character != '#') {
            return character;
        }
        while (character != '\n' && character != DOS_EOF) {
            character = dos_getc(file);
        }
    }
}

void read_quoted_run(DosFile* file, TokenBuilder& token) {
    for (int character = dos_getc(file); character != '"'; character = dos_getc(file)) {
        if (character == DOS_EOF) {
            fatal_exit(1, "ERROR - Unexpected end of configuration file\n");
        }
        if (character == '\n') {
            fatal_exit(1, "ERROR - Unexpected end of line in configuration file\n");
        }
        append_token_char(token, character);
    }
}

// ---------------------------------------------------------------------------------------
// Operands

void copy_text(char* target, const char* text) {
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

template <size_t N> const ConfigWord* find_word(const ConfigWord (&words)[N], const char* operand) {
    for (const ConfigWord& word : words) {
        if (same_ignoring_case(word.word, operand)) {
            return &word;
        }
    }
    return nullptr;
}

const ConfigKeyword* find_keyword(const char* token) {
    for (const ConfigKeyword& keyword : CONFIG_KEYWORDS) {
        if (same_ignoring_case(keyword.keyword, token)) {
            return &keyword;
        }
    }
    return nullptr;
}

// The directory and the file name of a WAD to select at start, in the form the catalogue
// gives its records, so that start-up can compare the three fields as they stand.
void cut_file_name(const char* path, WadRecord* record) {
    const char* backslash = std::strrchr(path, '\\');
    if (backslash == nullptr) {
        copy_text(record->directory, ".");
        copy_text(record->file_name, path);
    } else if (backslash == path) {
        copy_text(record->directory, "\\");
        copy_text(record->file_name, path + 1);
    } else {
        std::snprintf(record->directory, sizeof record->directory, "%.*s",
                      static_cast<int>(backslash - path), path);
        copy_text(record->file_name, backslash + 1);
    }
}

void store_number(const ConfigKeyword& keyword, const char* operand) {
    bool valid = std::strlen(operand) <= CONFIG_NUMBER_DIGITS_MAX;
    for (const char* digit = operand; *digit != '\0'; ++digit) {
        valid = valid && *digit >= '0' && *digit <= '9';
    }
    if (!valid) {
        fatal_exit(1, "ERROR - Invalid number %s after switch %s\n", operand, keyword.keyword);
    }
    int16_t value = 0;
    for (const char* digit = operand; *digit != '\0'; ++digit) {
        value = static_cast<int16_t>(value * 10 + (*digit - '0'));
    }
    *keyword.target.number = value;
}

void store_file_path(const ConfigKeyword& keyword, const char* operand) {
    char normal[PATH_TEXT_SIZE];
    normalize_path(operand, normal);
    if (normal[0] != '\0' && normal[1] == ':' && normal[2] == '\0') {
        fatal_exit(1, "ERROR - Missing pathname after %s in switch %s\n", normal, keyword.keyword);
    }
    copy_text(keyword.target.text, normal);
}

void store_play_type(const ConfigKeyword& keyword, const char* operand) {
    const ConfigWord* word = find_word(CONFIG_PLAY_TYPE_WORDS, operand);
    if (word == nullptr) {
        fatal_exit(1, "ERROR - Unknown playtype %s\n", operand);
    }
    *keyword.target.number = word->value;
}

void store_sort_order(const ConfigKeyword& keyword, const char* operand) {
    const ConfigWord* word = find_word(CONFIG_SORT_ORDER_WORDS, operand);
    if (word == nullptr) {
        fatal_exit(1, "ERROR - Unknown sort criteria %s after keyword SORTFILES\n", operand);
    }
    program_state.sort_enabled = 1;
    *keyword.target.flag = static_cast<uint8_t>(word->value);
}

// Acts on one keyword and its operand; the result is the handler that takes the further
// operands, nullptr for a keyword that is no list keyword.
OperandHandler apply_keyword(const ConfigKeyword& keyword, const char* operand) {
    switch (keyword.kind) {
    case CONFIG_KIND_DOOM_DIR:
        set_doom_dir(operand);
        return nullptr;
    case CONFIG_KIND_WAD_DIR:
        add_wad_dir(operand);
        return add_wad_dir;
    case CONFIG_KIND_AUTO_INCLUDE:
        add_auto_include(operand);
        return add_auto_include;
    case CONFIG_KIND_ADD_SWITCHES:
        add_extra_switch(operand);
        return add_extra_switch;
    case CONFIG_KIND_PLAY_TYPE_WORD:
        store_play_type(keyword, operand);
        return nullptr;
    case CONFIG_KIND_FLAG:
        *keyword.target.flag = 1;
        return nullptr;
    case CONFIG_KIND_NUMBER:
        store_number(keyword, operand);
        return nullptr;
    case CONFIG_KIND_PROGRAM_NAME:
        copy_text(keyword.target.text, operand);
        return nullptr;
    case CONFIG_KIND_FILE_PATH:
        store_file_path(keyword, operand);
        return nullptr;
    case CONFIG_KIND_SORT_ORDER:
        store_sort_order(keyword, operand);
        return nullptr;
    }
    return nullptr;
}

// The operand is taken whatever it spells, even a keyword.
void read_operand(DosFile* file, const ConfigKeyword& keyword, char* token) {
    if (next_config_token(file, token) <= 0) {
        fatal_exit(1, "ERROR - Missing operand after switch %s\n", keyword.keyword);
    }
}

void read_keywords(DosFile* file) {
    char token[CONFIG_TOKEN_SIZE];
    OperandHandler continuation = nullptr;
    while (next_config_token(file, token) >= 0) {
        const ConfigKeyword* keyword = find_keyword(token);
        if (keyword == nullptr) {
            if (continuation == nullptr) {
                fatal_exit(1, "ERROR - Unknown keyword %s in configuration file\n", token);
            }
            continuation(token);
            continue;
        }
        if (keyword->kind != CONFIG_KIND_FLAG) {
            read_operand(file, *keyword, token);
        }
        continuation = apply_keyword(*keyword, token);
    }
}

// ---------------------------------------------------------------------------------------
// Before and after the file

void set_reader_defaults() {
    release_list(program_state.wad_dirs);
    release_list(program_state.auto_includes);
    copy_text(program_state.doom_dir_path, ".");
    copy_text(program_state.catalogue_name, DEFAULT_CATALOGUE_NAME);
    copy_text(program_state.ipx_driver, DEFAULT_IPX_DRIVER);
    copy_text(program_state.serial_driver, DEFAULT_SERIAL_DRIVER);
}

// The screen and the response file leave out what a driver of the user's own may not
// understand; the comparison is exact, so even ipxsetup counts as another driver.
void derive_custom_drivers() {
    program_state.custom_ipx_driver =
        std::strcmp(program_state.ipx_driver, DEFAULT_IPX_DRIVER) != 0;
    program_state.custom_serial_driver =
        std::strcmp(program_state.serial_driver, DEFAULT_SERIAL_DRIVER) != 0;
}

// Without WADDIR the WADs are looked for in the game directory.
void add_default_wad_dir() {
    WadDirList& list = program_state.wad_dirs;
    if (list.count > 0) {
        return;
    }
    WadDirRecord* record = new_wad_dir_record();
    record->drive = static_cast<int8_t>(program_state.doom_dir_drive);
    copy_text(record->path, program_state.doom_dir_path);
    record->recurse = 0;
    list.items[list.count++] = record;
}

void check_ranges() {
    const LaunchOptions& launch = program_state.launch;
    if (launch.skill < 1 || launch.skill > 5) {
        fatal_exit(1, "ERROR - Invalid skill number %d\n", launch.skill);
    }
    if (launch.com_port < 1 || launch.com_port > 4) {
        fatal_exit(1, "ERROR - Invalid COM port number %d\n", launch.com_port);
    }
    if (launch.players < 2 || launch.players > 4) {
        fatal_exit(1, "ERROR - You cannot play network DOOM with %d player(s)\n", launch.players);
    }
}

// DEATHMATCH in the file means the newer rules, deathmatch v2.0: the game is started with
// -ALTDEATH too. Configuration files are written for that meaning, so it stays.
void turn_deathmatch_into_altdeath() {
    LaunchOptions& launch = program_state.launch;
    if (launch.deathmatch != 0) {
        launch.deathmatch = 0;
        launch.altdeath = 1;
    }
}

} // namespace

void read_config_file() {
    set_reader_defaults();
    DosFile* file = dos_open(program_state.config_name, DOS_READ_TEXT);
    if (file != nullptr) {
        read_keywords(file);
        dos_close(file);
    } else if (program_state.config_named) {
        fatal_exit(1, "ERROR - configuration file not found\n");
    }
    derive_custom_drivers();
    add_default_wad_dir();
    check_ranges();
    turn_deathmatch_into_altdeath();
}

int next_config_token(DosFile* file, char* text) {
    TokenBuilder token{text, 0};
    text[0] = '\0';
    int character = skip_to_token(file);
    if (character == DOS_EOF) {
        return -1;
    }
    while (character != DOS_EOF && !is_dos_white_space(static_cast<char>(character))) {
        if (character == '"') {
            read_quoted_run(file, token);
        } else {
            append_token_char(token, character);
        }
        character = dos_getc(file);
    }
    return token.length;
}

void split_drive(const char* operand, const char* keyword, int16_t* drive, char* path) {
    char normal[PATH_TEXT_SIZE];
    normalize_path(operand, normal);
    const char* rest = normal;
    *drive = 0;
    if (normal[0] != '\0' && normal[1] == ':') {
        if (normal[2] == '\0') {
            fatal_exit(1, "ERROR - Missing path for %s in configuration file\n", keyword);
        }
        int16_t number = static_cast<int16_t>(ascii_upper(normal[0]) - 64);
        *drive = number == program_state.start_drive ? 0 : number;
        rest = normal + 2;
    }
    copy_upper(path, rest);
}

void set_doom_dir(const char* operand) {
    split_drive(operand, "DOOMDIR", &program_state.doom_dir_drive, program_state.doom_dir_path);
}

void add_wad_dir(const char* operand) {
    WadDirList& list = program_state.wad_dirs;
    if (is_recurse_switch(operand)) {
        if (list.count == 0) {
            fatal_exit(1, "ERROR - Badly placed switch %s in WADDIR field\n", "/S");
        }
        list.items[list.count - 1]->recurse = 1;
        return;
    }
    if (list.count >= WAD_DIR_LIST_CAPACITY) {
        fatal_exit(1, "ERROR - Too many WADDIR entries\n");
    }
    // In the list before it is filled, so that a bad path still releases it.
    WadDirRecord* record = new_wad_dir_record();
    list.items[list.count++] = record;
    int16_t drive = 0;
    split_drive(operand, "WADDIR", &drive, record->path);
    record->drive = static_cast<int8_t>(drive);
    record->recurse = 0;
}

void add_auto_include(const char* operand) {
    AutoIncludeList& list = program_state.auto_includes;
    if (list.count >= AUTO_INCLUDE_CAPACITY) {
        fatal_exit(1, "ERROR - Too many AUTOINCLUDE entries\n");
    }
    WadRecord* record = new_wad_record();
    list.items[list.count++] = record;
    int16_t drive = 0;
    char path[PATH_TEXT_SIZE];
    split_drive(operand, "AUTOINCLUDE", &drive, path);
    record->drive = static_cast<int8_t>(drive);
    cut_file_name(path, record);
}

void add_extra_switch(const char* operand) {
    if (operand[0] != '-') {
        fatal_exit(1, "ERROR - Unrecognised ADDSWITCHES %s in configuration file\n", operand);
    }
    for (ExtraSwitch& extra : program_state.extra_switches) {
        if (same_ignoring_case(extra.text, operand)) {
            extra.wanted = 1;
            return;
        }
    }
    fatal_exit(1, "ERROR - Switch %s not supported in ADDSWITCHES\n", operand);
}
