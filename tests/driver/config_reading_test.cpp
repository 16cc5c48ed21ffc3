// The configuration file as the start-up reads it through the platform: tokens, keywords and
// the messages a fault ends the program with.
#include "config/config_file.h"

#include "driver/startup.h"

#include "exact_message.h"
#include "run/program_state.h"
#include "run/wad_records.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Tokens

std::vector<std::string> tokens_of(const InProcessMachine& machine, const std::string& bytes) {
    // The file is written to the root of C: and opened by its bare name, which works because the
    // machine starts in C:\.
    write_file(machine.drives.c / "TOKENS.TXT", bytes);
    DosFile* file = dos_open("TOKENS.TXT", DOS_READ_TEXT);
    EXPECT_NE(file, nullptr);
    std::vector<std::string> tokens;
    // EXPECT_NE does not leave the function, so a failed open has to return here before the file
    // is read. ASSERT_NE cannot be used in a function that returns a value.
    if (file == nullptr) {
        return tokens;
    }
    char token[CONFIG_TOKEN_SIZE];
    ConfigFault fault;
    // The loop runs while the length is at least 0, not above 0, because "" in the file is a real
    // token of length 0. Only a negative length stops it.
    for (int length = next_config_token(file, token, fault); length >= 0;
         length = next_config_token(file, token, fault)) {
        EXPECT_EQ(static_cast<size_t>(length), std::string(token).size()) << token;
        tokens.emplace_back(token);
    }
    // A second read at the end must give -1 again, and fault must still be clear. This tells a
    // normal end from a token error, which would also leave the loop.
    EXPECT_EQ(next_config_token(file, token, fault), -1) << "the end stays the end";
    EXPECT_FALSE(fault.found) << fault.message;
    dos_close(file);
    return tokens;
}

struct TokenCase {
    std::string bytes;
    std::vector<std::string> tokens;
};

TEST(ConfigTokens, SplitQuoteAndComment) {
    const std::string longest(CONFIG_TOKEN_MAX, 'X');
    // Quotes may open and close inside a token and are not part of it: a"b c"d gives ab cd. A #
    // starts a comment only where a token would start, so A#B stays whole. Byte 0x1A ends the
    // text, which is why B is missing after it. A token of exactly CONFIG_TOKEN_MAX characters is
    // still accepted, and its quotes do not count towards the limit.
    const TokenCase cases[] = {
        {"", {}},
        {"  \r\n\t\v\f ", {}},
        {"A", {"A"}},
        {"DOOMDIR C:\\X\r\nNOSEARCH\r\n", {"DOOMDIR", "C:\\X", "NOSEARCH"}},
        {"A\tB\vC\fD E", {"A", "B", "C", "D", "E"}},
        {"A\rB", {"A", "B"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" X", {"", "X"}},
        {"\"a b\"\"c\"", {"a bc"}},
        {"\"A\rB\"", {"A\rB"}},
        {"\"# not a comment\"", {"# not a comment"}},
        {"# SETSKILL 5\r\nA#B #rest of line\r\nC", {"A#B", "C"}},
        {"A\r\n# a last comment without line end", {"A"}},
        {"A\x1A B", {"A"}},
        {longest, {longest}},
        {"\"" + longest + "\"", {longest}},
    };
    InProcessMachine machine;
    for (const TokenCase& c : cases) {
        EXPECT_EQ(tokens_of(machine, c.bytes), c.tokens) << c.bytes;
    }
}

// ---------------------------------------------------------------------------------------
// What the keywords set

std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator depends on the text gathered so far, so none is written before the first
        // part: A and B give "A, B".
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// Each directory becomes its drive number and path, with /S added when recurse is set, so a list
// can be compared as one string such as "0 \A, 4 \B /S". The order is that of the list.
std::string wad_dirs_text() {
    std::vector<std::string> parts;
    const WadDirList& list = program_state.wad_dirs;
    for (int i = 0; i < list.count; ++i) {
        const WadDirRecord* dir = list.items[i];
        parts.push_back(std::to_string(dir->drive) + " " + dir->path +
                        (dir->recurse != 0 ? " /S" : ""));
    }
    return join(parts);
}

std::string auto_includes_text() {
    std::vector<std::string> parts;
    const AutoIncludeList& list = program_state.auto_includes;
    for (int i = 0; i < list.count; ++i) {
        const WadRecord* wad = list.items[i];
        parts.push_back(std::to_string(wad->drive) + " " + wad->directory + " " + wad->file_name);
    }
    return join(parts);
}

// The switches come out in the order of the extra_switches table, not in the order the file names
// them. That is why "-nosound -NOJOY" is expected as "-NOJOY -NOSOUND".
std::string wanted_switches_text() {
    std::string text;
    for (const ExtraSwitch& extra : program_state.extra_switches) {
        if (extra.wanted != 0) {
            text += (text.empty() ? "" : " ") + std::string(extra.text);
        }
    }
    return text;
}

// One value the reader writes, as text, so that a table can name what it expects.
std::string field(const std::string& name) {
    // These are references to the global state, so each call reads what the last read_config_file
    // left there and nothing is cached between cases.
    const ProgramState& s = program_state;
    const LaunchOptions& l = s.launch;
    auto number = [](int value) { return std::to_string(value); };
    if (name == "doom_dir") {
        return number(s.doom_dir_drive) + " " + s.doom_dir_path;
    }
    if (name == "wad_dirs") {
        return wad_dirs_text();
    }
    if (name == "auto_includes") {
        return auto_includes_text();
    }
    if (name == "switches") {
        return wanted_switches_text();
    }
    if (name == "catalogue") {
        return s.catalogue_name;
    }
    if (name == "drivers") {
        return std::string(s.ipx_driver) + " " + s.serial_driver;
    }
    if (name == "custom") {
        return number(s.custom_ipx_driver) + " " + number(s.custom_serial_driver);
    }
    // The three digits stand side by side without spaces: "011" means that no_search is off and
    // the other two are on.
    if (name == "flags") { // no_search, no_full_name, no_auto_return
        return number(s.no_search) + number(s.no_full_name) + number(s.no_auto_return);
    }
    if (name == "sort") { // sort_enabled, sort_by_name
        return number(s.sort_enabled) + " " + number(s.sort_by_name);
    }
    if (name == "launch") { // skill play_type players socket com_port
        return number(l.skill) + " " + number(l.play_type) + " " + number(l.players) + " " +
               number(l.socket) + " " + number(l.com_port);
    }
    if (name == "deathmatch") { // deathmatch, altdeath
        return number(l.deathmatch) + " " + number(l.altdeath);
    }
    if (name == "unchanged") { // the options without a keyword
        return number(l.warp_level) + number(l.respawn) + number(l.no_monsters) + number(l.fast);
    }
    // A misspelt name in a table must fail by itself. Returning "" alone would let it pass
    // wherever the expected value is empty, as it is for "switches" in DEFAULTS.
    ADD_FAILURE() << "no field " << name;
    return "";
}

using Expected = std::vector<std::pair<std::string, std::string>>;

// The expected list holds only the fields a case cares about; a field that is not listed is not
// checked.
struct ConfigCase {
    std::string text; // line ends written as DOS writes them
    Expected expected;
};

// Mismatches do not stop the loop, so one run shows each wrong field of a case together with the
// configuration text that led to it.
void expect_fields(const Expected& expected, const std::string& context) {
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(field(name), value) << name << " after:\n" << context;
    }
}

// Each case on a fresh machine that starts in C:\ with VELMORA2.CFG holding the text.
void expect_cases(const std::vector<ConfigCase>& cases) {
    for (const ConfigCase& c : cases) {
        // The machine is made inside the loop so that settings from one case cannot reach the
        // next. It has to exist before the file is written, since its drive directories hold the
        // file.
        InProcessMachine machine;
        write_file(machine.drives.c / "VELMORA2.CFG", dos_text(c.text));
        read_config_file();
        expect_fields(c.expected, c.text);
    }
}

// In "launch", skill is 3, play_type 1, players 2, socket 0 and com_port 1. The WAD directory list
// is not empty even without a WADDIR: it holds the game directory, here "." on drive 0.
const Expected DEFAULTS = {
    {"doom_dir", "0 ."},     {"wad_dirs", "0 ."},       {"auto_includes", ""},
    {"switches", ""},        {"catalogue", "WADS.DSC"}, {"drivers", "IPXSETUP SERSETUP"},
    {"custom", "0 0"},       {"flags", "000"},          {"sort", "0 1"},
    {"launch", "3 1 2 0 1"}, {"deathmatch", "0 0"},     {"unchanged", "1000"},
};

TEST(ConfigFile, WithoutAFileEveryValueKeepsItsDefault) {
    InProcessMachine machine;
    read_config_file();
    expect_fields(DEFAULTS, "no file");
}

TEST(ConfigFile, AnEmptyOrCommentOnlyFileKeepsTheDefaults) {
    expect_cases({{"", DEFAULTS}, {"# nothing but a comment\n\n", DEFAULTS}});
}

TEST(ConfigFile, ScalarKeywords) {
    // A keyword given twice takes its last value, and leading zeros are allowed up to three
    // digits, so 001 is skill 1. DEATHMATCH shows up in altdeath, while deathmatch stays 0.
    // Catalogue paths are normalized but keep their letter case, unlike the directory paths, which
    // are stored in capitals.
    expect_cases({
        {"SETSKILL 5", {{"launch", "5 1 2 0 1"}}},
        {"SETSKILL 001", {{"launch", "1 1 2 0 1"}}},
        {"SETSKILL 4 SETSKILL 2", {{"launch", "2 1 2 0 1"}}},
        {"SETNODES 4 SETCOMPORT 3 SETSOCKET 999", {{"launch", "3 1 4 999 3"}}},
        {"SETSOCKET 000", {{"launch", "3 1 2 0 1"}}},
        {"SETPLAYTYPE ipx", {{"launch", "3 2 2 0 1"}}},
        {"SETPLAYTYPE Serial", {{"launch", "3 3 2 0 1"}}},
        {"SETPLAYTYPE IPX SETPLAYTYPE ALONE", {{"launch", "3 1 2 0 1"}}},
        {"SORTFILES name", {{"sort", "1 1"}}},
        {"SORTFILES INFO", {{"sort", "1 0"}}},
        {"NOSEARCH", {{"flags", "100"}}},
        {"NoFullName NOAUTORETURN", {{"flags", "011"}}},
        {"DEATHMATCH", {{"deathmatch", "0 1"}, {"unchanged", "1000"}}},
        {"WADINFOFILE d:\\info\\wads.dsc\\", {{"catalogue", "d:\\info\\wads.dsc"}}},
        {"WADINFOFILE LONGNAMEFILE.DSCX", {{"catalogue", "LONGNAME.DSC"}}},
        {"WADINFOFILE \"MY LIST.DSC\"", {{"catalogue", "MY LIST.DSC"}}},
        {"WADINFOFILE C:\\", {{"catalogue", "C:\\"}}},
    });
}

// The driver names are used exactly as written, so any other spelling is a driver of the
// user's own.
TEST(ConfigFile, DriverNamesKeptAsWrittenAndCompareExactly) {
    // The custom flag depends on an exact comparison, so ipxsetup in small letters already counts
    // as a custom driver. The parentheses in SER(1).EXE are accepted here, although the same
    // characters are refused in the path of an AUTOINCLUDE.
    expect_cases({
        {"IPXDRIVER ipxsetup", {{"drivers", "ipxsetup SERSETUP"}, {"custom", "1 0"}}},
        {"SERDRIVER C:\\NET\\SER(1).EXE",
         {{"drivers", "IPXSETUP C:\\NET\\SER(1).EXE"}, {"custom", "0 1"}}},
        {"IPXDRIVER IPXSETUP SERDRIVER SERSETUP", {{"custom", "0 0"}}},
    });
}

TEST(ConfigFile, GameDirectoryIsTheDefaultWadDirectory) {
    // The drive is stored apart from the path: 4 for D:, 5 for E:, and 0 for C:, where the machine
    // starts. The word after DOOMDIR is taken as its operand even if it spells a keyword, so
    // DOOMDIR NOSEARCH names a directory and leaves the flag off. An explicit WADDIR replaces the
    // default entry instead of adding to it.
    expect_cases({
        {"DOOMDIR D:\\GAMES\\DOOM2",
         {{"doom_dir", "4 \\GAMES\\DOOM2"}, {"wad_dirs", "4 \\GAMES\\DOOM2"}}},
        {"DOOMDIR c:\\games\\doom2\\", {{"doom_dir", "0 \\GAMES\\DOOM2"}}},
        {"DOOMDIR C:WADS", {{"doom_dir", "0 WADS"}}},
        {"DOOMDIR \"My Games\\Doom two\"", {{"doom_dir", "0 MY GAMES\\DOOM TWO"}}},
        {"DOOMDIR e:\\longdirname\\x", {{"doom_dir", "5 \\LONGDIRN\\X"}}},
        {"DOOMDIR NOSEARCH", {{"doom_dir", "0 NOSEARCH"}, {"flags", "000"}}},
        {"DOOMDIR D:\\A WADDIR E:\\B", {{"doom_dir", "4 \\A"}, {"wad_dirs", "5 \\B"}}},
    });
}

TEST(ConfigFile, WadDirectoriesAndTheirSwitch) {
    // WADDIR takes operands until the next keyword, across line ends too. A /S or -s marks the
    // directory just before it, even when a second WADDIR stands between them: "WADDIR C:\A WADDIR
    // /S" gives one recursive entry.
    expect_cases({
        {"WADDIR C:\\A D:\\B /S", {{"wad_dirs", "0 \\A, 4 \\B /S"}}},
        {"WADDIR C:\\A WADDIR /S", {{"wad_dirs", "0 \\A /S"}}},
        {"waddir A -s B\nWADDIR d:wads", {{"wad_dirs", "0 A /S, 0 B, 4 WADS"}}},
        {"WADDIR C:\\A NOSEARCH", {{"wad_dirs", "0 \\A"}, {"flags", "100"}}},
        {"WADDIR \\ .", {{"wad_dirs", "0 \\, 0 ."}}},
    });
}

TEST(ConfigFile, AutoIncludesSplitIntoDirectoryAndFile) {
    // The last backslash divides directory from file. With no directory given "." is stored, also
    // after a bare drive as in E:X.WAD, while \foo.wad keeps the root "\". Names are cut to eight
    // and three characters here as well.
    expect_cases({
        {"AUTOINCLUDE FOO.WAD", {{"auto_includes", "0 . FOO.WAD"}}},
        {"AUTOINCLUDE \\foo.wad", {{"auto_includes", "0 \\ FOO.WAD"}}},
        {"AUTOINCLUDE C:\\WADS\\FOO.WAD", {{"auto_includes", "0 \\WADS FOO.WAD"}}},
        {"AUTOINCLUDE d:\\a\\b\\longfilename.wad", {{"auto_includes", "4 \\A\\B LONGFILE.WAD"}}},
        {"AUTOINCLUDE E:X.WAD", {{"auto_includes", "5 . X.WAD"}}},
        {"AUTOINCLUDE A.WAD\nB.WAD AUTOINCLUDE SUB\\C.WAD",
         {{"auto_includes", "0 . A.WAD, 0 . B.WAD, 0 SUB C.WAD"}}},
    });
}

TEST(ConfigFile, ExtraSwitchesInAnyCase) {
    // The second case spreads its switches over two ADDSWITCHES keywords, so a later one must add
    // to the earlier ones and not replace them.
    expect_cases({
        {"ADDSWITCHES -nosound -NOJOY", {{"switches", "-NOJOY -NOSOUND"}}},
        {"ADDSWITCHES -NoMusic ADDSWITCHES -NOSFX -nomouse",
         {{"switches", "-NOMOUSE -NOMUSIC -NOSFX"}}},
    });
}

// However keywords and operands are spread over the lines, the file reads the same.
TEST(ConfigFile, LayoutCaseAndCommentsDoNotMatter) {
    const Expected skill_4_and_no_search = {{"launch", "4 1 2 0 1"}, {"flags", "100"}};
    // Line ends count as plain blanks between a keyword and its operand, and quotes in the middle
    // of a word vanish before the word is compared, so NO"SEARCH" is NOSEARCH.
    expect_cases({
        {"SETSKILL 4\nNOSEARCH\n", skill_4_and_no_search},
        {"setskill 4 nosearch", skill_4_and_no_search},
        {"NOSEARCH\nSETSKILL\n\n   4", skill_4_and_no_search},
        {"# SETSKILL 2\nNOSEARCH SETSKILL 4 # SETSKILL 5\n", skill_4_and_no_search},
        {"\"SET\"skill \"4\" NO\"SEARCH\"", skill_4_and_no_search},
        {"\tSetSkill\t4\f\vNoSearch", skill_4_and_no_search},
    });
}

TEST(ConfigFile, ReadingStartsFromTheReadersOwnDefaults) {
    InProcessMachine machine;
    // Stale values are planted in two names and in the directory list. The reader has to reset the
    // list's count as well, or \OLD would still stand before the default entry.
    std::snprintf(program_state.catalogue_name, PATH_TEXT_SIZE, "OLD.DSC");
    std::snprintf(program_state.doom_dir_path, PATH_TEXT_SIZE, "\\OLD");
    WadDirRecord* old_dir = new_wad_dir_record();
    std::snprintf(old_dir->path, sizeof old_dir->path, "\\OLD");
    program_state.wad_dirs.items[program_state.wad_dirs.count++] = old_dir;
    read_config_file();
    expect_fields({{"catalogue", "WADS.DSC"}, {"doom_dir", "0 ."}, {"wad_dirs", "0 ."}}, "no file");
}

TEST(ConfigFile, OnTheStartDriveTheDriveIsStoredAsZero) {
    InProcessMachine machine;
    // The platform's current drive, start_drive and start_dir are set to agree, as the test moves
    // the whole start-up to D:. The file must then lie on D: to be found.
    dos_set_drive(4);
    program_state.start_drive = 4;
    std::snprintf(program_state.start_dir, PATH_TEXT_SIZE, "D:\\");
    write_file(machine.drives.d / "VELMORA2.CFG",
               dos_text("DOOMDIR D:\\GAMES\\DOOM2\nWADDIR C:\\WADS d:x\nAUTOINCLUDE C:A.WAD\n"));
    read_config_file();
    // Zero means the start drive, not C:. With D: as the start drive, paths on D: are stored with
    // 0 and those on C: with their real number, 3.
    expect_fields({{"doom_dir", "0 \\GAMES\\DOOM2"},
                   {"wad_dirs", "3 \\WADS, 0 X"},
                   {"auto_includes", "3 . A.WAD"}},
                  "start drive D");
}

TEST(ConfigFile, ANamedFileIsReadFromItsPath) {
    InProcessMachine machine;
    write_file(machine.drives.d / "CFG" / "MINE.CFG", dos_text("SETSKILL 1\n"));
    // This second file has a different skill, so reading the default name by mistake would give 5
    // instead of 1.
    write_file(machine.drives.c / "VELMORA2.CFG", dos_text("SETSKILL 5\n"));
    std::snprintf(program_state.config_name, PATH_TEXT_SIZE, "D:\\CFG\\MINE.CFG");
    // The name alone is not enough for the test: this flag marks it as chosen by the user, which
    // also turns a missing file into an error.
    program_state.config_named = true;
    read_config_file();
    expect_fields({{"launch", "1 1 2 0 1"}}, "D:\\CFG\\MINE.CFG");
}

std::string repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += text;
    }
    return all;
}

TEST(ConfigFile, ListsFillToTheirCapacity) {
    InProcessMachine machine;
    // Both lists are filled exactly, with no entry over. Each directory is followed by /S, so the
    // last switch arrives when the list is already full and must still be taken as a switch, not
    // refused as one entry too many.
    write_file(machine.drives.c / "VELMORA2.CFG",
               "WADDIR" + repeated(" X /S", WAD_DIR_LIST_CAPACITY) + "\r\nAUTOINCLUDE" +
                   repeated(" X.WAD", AUTO_INCLUDE_CAPACITY) + "\r\n");
    read_config_file();
    // This has to be an ASSERT, since the next line indexes the last entry and must not run on a
    // shorter list.
    ASSERT_EQ(program_state.wad_dirs.count, WAD_DIR_LIST_CAPACITY);
    EXPECT_EQ(program_state.wad_dirs.items[WAD_DIR_LIST_CAPACITY - 1]->recurse, 1);
    EXPECT_EQ(program_state.auto_includes.count, AUTO_INCLUDE_CAPACITY);
}

// ---------------------------------------------------------------------------------------
// Errors

struct ConfigErrorCase {
    std::string bytes; // the file exactly as it is on the disk
    std::string message;
};

// The token is shown as the file spells it. An empty token leaves two spaces in a row in the
// message.
std::string unknown(const std::string& token) {
    return "ERROR - Unknown keyword " + token + " in configuration file\n";
}

// The message gives the keyword in capitals however the file writes it, so the case "setskill"
// also expects SETSKILL.
std::string missing_operand(const std::string& keyword) {
    return "ERROR - Missing operand after switch " + keyword + "\n";
}

// Only the keyword is put in capitals; the operand keeps its spelling, so "setskill setskill"
// complains about setskill after SETSKILL.
std::string invalid_number(const std::string& operand, const std::string& keyword) {
    return "ERROR - Invalid number " + operand + " after switch " + keyword + "\n";
}

TEST(ConfigFileDeathTest, EveryFaultEndsWithItsMessage) {
    const std::string too_long = "ERROR - Token too long in configuration file\n";
    const std::string long_name(CONFIG_TOKEN_MAX + 1, 'X');
    // Ranges are checked after the whole file has been read, so SETSKILL 0 BOGUS reports the
    // unknown keyword first. The checks then run in a fixed order of skill, COM port and players,
    // whatever the order in the file. The number of players is checked even with SETPLAYTYPE
    // ALONE. The two list cases go one entry beyond the capacity, the AUTOINCLUDE one by putting
    // A.WAD before a full set.
    const ConfigErrorCase cases[] = {
        {"BOGUS\r\n", unknown("BOGUS")},
        {"NOSEARCH\r\nDEATHMATCHX", unknown("DEATHMATCHX")},
        {"SETSKILL 4 5", unknown("5")},
        {"SETSKILL 0 BOGUS", unknown("BOGUS")},
        {"\"\"", unknown("")},
        {"SETSKILL", missing_operand("SETSKILL")},
        {"setskill \"\"", missing_operand("SETSKILL")},
        {"WADDIR\r\n# nothing follows\r\n", missing_operand("WADDIR")},
        {"DOOMDIR \"\" WADDIR X", missing_operand("DOOMDIR")},
        {"SETSKILL 0004", invalid_number("0004", "SETSKILL")},
        {"SETNODES 3x", invalid_number("3x", "SETNODES")},
        {"SETSOCKET -1", invalid_number("-1", "SETSOCKET")},
        {"SETCOMPORT +2", invalid_number("+2", "SETCOMPORT")},
        {"setskill setskill", invalid_number("setskill", "SETSKILL")},
        {"SETSKILL 0", "ERROR - Invalid skill number 0\n"},
        {"SETSKILL 6", "ERROR - Invalid skill number 6\n"},
        {"SETCOMPORT 0", "ERROR - Invalid COM port number 0\n"},
        {"SETCOMPORT 5", "ERROR - Invalid COM port number 5\n"},
        {"SETNODES 1", "ERROR - You cannot play network DOOM with 1 player(s)\n"},
        {"SETPLAYTYPE ALONE SETNODES 5", "ERROR - You cannot play network DOOM with 5 player(s)\n"},
        {"SETNODES 9 SETCOMPORT 9 SETSKILL 9", "ERROR - Invalid skill number 9\n"},
        {"SETNODES 9 SETCOMPORT 9", "ERROR - Invalid COM port number 9\n"},
        {"WADINFOFILE C:", "ERROR - Missing pathname after C: in switch WADINFOFILE\n"},
        {"WADINFOFILE d:", "ERROR - Missing pathname after d: in switch WADINFOFILE\n"},
        {"SETPLAYTYPE MODEM", "ERROR - Unknown playtype MODEM\n"},
        {"SORTFILES size", "ERROR - Unknown sort criteria size after keyword SORTFILES\n"},
        {"WADDIR -s", "ERROR - Badly placed switch /S in WADDIR field\n"},
        {"WADDIR /S C:\\A", "ERROR - Badly placed switch /S in WADDIR field\n"},
        {"DOOMDIR D:", "ERROR - Missing path for DOOMDIR in configuration file\n"},
        {"WADDIR C:\\A c:", "ERROR - Missing path for WADDIR in configuration file\n"},
        {"AUTOINCLUDE E:", "ERROR - Missing path for AUTOINCLUDE in configuration file\n"},
        {"ADDSWITCHES NOJOY", "ERROR - Unrecognised ADDSWITCHES NOJOY in configuration file\n"},
        {"ADDSWITCHES -nojoy nomouse",
         "ERROR - Unrecognised ADDSWITCHES nomouse in configuration file\n"},
        {"ADDSWITCHES -NoFoo", "ERROR - Switch -NoFoo not supported in ADDSWITCHES\n"},
        {"ADDSWITCHES -", "ERROR - Switch - not supported in ADDSWITCHES\n"},
        {"WADDIR" + repeated(" X", WAD_DIR_LIST_CAPACITY + 1), "ERROR - Too many WADDIR entries\n"},
        {"AUTOINCLUDE A.WAD" + repeated(" X.WAD", AUTO_INCLUDE_CAPACITY),
         "ERROR - Too many AUTOINCLUDE entries\n"},
        {"DOOMDIR \"MY\r\nWADS\"", "ERROR - Unexpected end of line in configuration file\n"},
        {"DOOMDIR \"MY WADS", "ERROR - Unexpected end of configuration file\n"},
        {"DOOMDIR \"MY\x1AWADS\"", "ERROR - Unexpected end of configuration file\n"},
        {"WADDIR 1:\\X", "\nERROR - Invalid drivename 1:\n"},
        {"AUTOINCLUDE C:\\A(1).WAD", "\nERROR - Invalid name C:\\A(1).WAD\n"},
        {"DOOMDIR C:\\A.B.C", "\nERROR - Invalid name C:\\A.B.C\n"},
        {"WADINFOFILE WADS;1.DSC", "\nERROR - Invalid name WADS;1.DSC\n"},
        {"DOOMDIR " + long_name, too_long},
        {"DOOMDIR \"" + long_name + "\"", too_long},
        {long_name, too_long},
    };
    for (const ConfigErrorCase& c : cases) {
        InProcessMachine machine;
        write_file(machine.drives.c / "VELMORA2.CFG", c.bytes);
        // EXPECT_EXIT runs the call in a child process and matches what it writes to standard
        // error. The exit ends only the child, so the loop goes on with the next case.
        EXPECT_EXIT(read_config_file(), ::testing::ExitedWithCode(1), exact_message(c.message))
            << c.bytes;
    }
}

TEST(ConfigFileDeathTest, AMissingNamedFileEndsTheProgram) {
    InProcessMachine machine;
    std::snprintf(program_state.config_name, PATH_TEXT_SIZE, "VELMORA2.CFG");
    // The name is the one the reader looks for by default, and without this flag its absence would
    // just leave the defaults in place. The flag alone makes the missing file fatal.
    program_state.config_named = true;
    EXPECT_EXIT(read_config_file(), ::testing::ExitedWithCode(1),
                exact_message("ERROR - configuration file not found\n"));
}

} // namespace
