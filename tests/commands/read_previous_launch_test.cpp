// READ PREVIOUS on hand-written launch files: what each switch and path gives, where the
// reading stops and what it keeps when it does.
#include "commands/read_previous_launch.h"

#include "run/program_state.h"
#include "run/wad_records.h"
#include "screen/option_fields.h"
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

namespace {

// Writes START.BAT and START.OPT by hand, calls read_previous_launch and compares the options and
// the selected WADs in the shared program_state with the expected ones. Most tests go through
// tables of cases: before each reading the state is filled with other values, and afterwards it is
// turned into short texts that name only what differs from the reset. The fixture sets up a fixed
// list of WADs on three drives, and the expected names refer to that list. The last tests look at
// the page and at the difference between a direct call and one made by the mouse.
constexpr int16_t SOCKET_BEFORE = 33;
constexpr int DRIVE_D = 4;
constexpr int DRIVE_E = 5;

// The program word decides the play type that the cases expect: DOOM2 leaves it at 1, which
// changed_options does not mention, IPXSETUP gives play=2 and SERSETUP play=3.
const char* const ALONE_BAT = "@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n";
const char* const IPX_BAT = "@ECHO OFF\nECHO.| IPXSETUP @C:\\START.OPT\n";
const char* const SERIAL_BAT = "@ECHO OFF\nECHO.| SERSETUP @C:\\START.OPT\n";

// The options that differ from the values the reading resets to, e.g. "skill=4 fast".
std::string changed_options() {
    // The text follows the fixed order of the lists below and not that of the file, so -FAST,
    // -SKILL 4, -SOCKET 9 reads "skill=4 socket=9 fast".
    const LaunchOptions& o = program_state.launch;
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    // The socket is compared with the value set_other_options stores, so a reading without -SOCKET
    // must leave 33 there. The int{} gives its tuple the same type as the others, which a braced
    // list in a for loop needs.
    for (auto [name, value, reset] :
         {std::tuple{"skill", o.skill, 3}, std::tuple{"play", o.play_type, 1},
          std::tuple{"players", o.players, 2}, std::tuple{"socket", o.socket, int{SOCKET_BEFORE}},
          std::tuple{"com", o.com_port, 1}, std::tuple{"warp", o.warp_level, 1}}) {
        if (value != reset) {
            add(std::string(name) + "=" + std::to_string(value));
        }
    }
    for (auto [name, flag] : {std::pair{"deathmatch", o.deathmatch},
                              std::pair{"altdeath", o.altdeath}, std::pair{"respawn", o.respawn},
                              std::pair{"nomonsters", o.no_monsters}, std::pair{"fast", o.fast}}) {
        if (flag != 0) {
            add(name);
        }
    }
    return text;
}

// The selected WADs as "drive:directory\file".
std::set<std::string> selected_wads() {
    // A set, so the order in which the files name the WADs does not matter to the comparison.
    std::set<std::string> names;
    for (int i = 0; i < program_state.wads.count; ++i) {
        const WadRecord* wad = program_state.wads.items[i];
        if (wad->selected != 0) {
            // Drive and directory belong to the name because A.WAD is listed twice, on drive 0 and
            // on drive 5.
            names.insert(std::to_string(wad->drive) + ":" + wad->directory + "|" + wad->file_name);
        }
    }
    return names;
}

// Eight WADs cover the kinds of directory a path can name: the start directory, one below it, a
// root, absolute directories, a relative one on another drive, and that drive's current directory.
// Drive 0 stands for the start drive.
struct ReadPrevious : ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        add_wad(0, ".", "A.WAD");
        add_wad(0, ".\\SUB", "B.WAD");
        add_wad(DRIVE_D, "\\WADS", "C.WAD");
        add_wad(DRIVE_D, "\\GAMES\\WADS", "G.WAD");
        add_wad(DRIVE_D, "\\GAMES", "H.WAD");
        add_wad(0, "\\", "R.WAD");
        add_wad(DRIVE_D, "WADS", "W.WAD");
        add_wad(DRIVE_E, ".", "A.WAD");
        program_state.last_page = 0;
    }

    static void add_wad(int drive, const char* directory, const char* file_name) {
        WadRecord* wad = new_wad_record();
        wad->drive = static_cast<int8_t>(drive);
        std::snprintf(wad->directory, sizeof wad->directory, "%s", directory);
        std::snprintf(wad->file_name, sizeof wad->file_name, "%s", file_name);
        // The short name is cut from file_name, so it can be derived only after that has been
        // filled in.
        derive_short_name(wad);
        append_wad(wad);
    }

    // Options and a selection far from the reset values, so that the reset shows.
    static void set_other_options() {
        // The values are given by position and must follow the order in which LaunchOptions
        // declares its fields.
        program_state.launch = {5, PLAY_SERIAL, 4, SOCKET_BEFORE, 3, 20, 1, 0, 1, 0, 1};
        for (int i = 0; i < program_state.wads.count; ++i) {
            // With all WADs selected beforehand, an expected empty selection proves that the
            // reading cleared it.
            program_state.wads.items[i]->selected = 1;
        }
    }

    // START.OPT is written even when the batch file names another response file. Its -FAST then
    // shows whether the reading wrongly fell back on it.
    void write_launch_files(const std::string& bat, const std::string& opt) {
        write_file(machine.drives.c / "START.BAT", dos_text(bat));
        write_file(machine.drives.c / "START.OPT", dos_text(opt));
    }

    static void set_game_dir(int drive, const char* path) {
        program_state.doom_dir_drive = static_cast<int16_t>(drive);
        std::snprintf(program_state.doom_dir_path, sizeof program_state.doom_dir_path, "%s", path);
    }
};

// One reading: the two files that go in and the two texts that must come out.
struct LaunchCase {
    const char* name;
    const char* bat;
    std::string opt;
    const char* options;            // changed_options() after the reading
    std::set<std::string> selected; // selected_wads() after the reading
};

const std::set<std::string> NONE = {};
// These names are spelt as selected_wads() builds them, with the drive number, a colon, the
// directory, a bar and the file name. A spelling that differs in one character would never match.
const std::string A = "0:.|A.WAD";
const std::string B = "0:.\\SUB|B.WAD";
const std::string C = "4:\\WADS|C.WAD";
const std::string G = "4:\\GAMES\\WADS|G.WAD";
const std::string H = "4:\\GAMES|H.WAD";
const std::string R = "0:\\|R.WAD";
const std::string W = "4:WADS|W.WAD";
const std::string E_A = "5:.|A.WAD";

// An option whose value equals the reset is not named, so "-WARP 01" leaves no trace in the
// expected text. Limits are tested from the accepted side here: 32767 for the socket, 99 for the
// level and 255 characters for a word. A last word without a line end is dropped, and "CD DOOM2"
// fixes the play type before IPXSETUP is read.
const LaunchCase SWITCH_CASES[] = {
    {"each flag", ALONE_BAT, "-RESPAWN\n-FAST\n", "respawn fast", NONE},
    {"-DEATHMATCH alone", ALONE_BAT, "-DEATHMATCH\n", "deathmatch", NONE},
    {"-DEATHMATCH with -ALTDEATH is v2.0", ALONE_BAT, "-DEATHMATCH\n-ALTDEATH\n", "altdeath", NONE},
    {"-NOMONSTERS clears -RESPAWN and -FAST", ALONE_BAT,
     "-WARP\n01\n-RESPAWN\n-FAST\n-NOMONSTERS\n", "nomonsters", NONE},
    {"-WARP 07", ALONE_BAT, "-WARP\n07\n", "warp=7", NONE},
    {"-WARP 99", ALONE_BAT, "-WARP\n99\n", "warp=99", NONE},
    {"-SKILL and the level it came with", ALONE_BAT, "-WARP\n05\n-SKILL\n1\n", "skill=1 warp=5",
     NONE},
    {"-NODES and -SOCKET", IPX_BAT, "-NODES\n3\n-SOCKET\n32767\n", "play=2 players=3 socket=32767",
     NONE},
    {"-COM3", SERIAL_BAT, "-COM3\n", "play=3 com=3", NONE},
    {"-com2 in lower case", SERIAL_BAT, "-com2\n", "play=3 com=2", NONE},
    {"switches in any order, each in a pass of its own",
     ALONE_BAT,
     "-FILE\nA.WAD\n-FAST\n-SKILL\n4\n-SOCKET\n9\n",
     "skill=4 socket=9 fast",
     {A}},
    {"an unknown switch and a bare number are skipped", ALONE_BAT, "-NOSOUND\n17\n-FAST\n", "fast",
     NONE},
    {"a word of 255 characters is skipped", ALONE_BAT, std::string(255, 'X') + "\n-FAST\n", "fast",
     NONE},
    {"a word cut off by the end of the file is not taken", ALONE_BAT, "-RESPAWN\n-FAST", "respawn",
     NONE},
    {"Ctrl-Z ends the file", ALONE_BAT, "-RESPAWN\n\x1A-FAST\n", "respawn", NONE},
    {"the first program word decides, even a bare DOOM2 in a CD line",
     "@ECHO OFF\nCD DOOM2\nECHO.| IPXSETUP @C:\\START.OPT\n", "-NODES\n3\n", "players=3", NONE},
};

// Each stops the reading: what was taken before stays, the rest keeps its reset value.
const LaunchCase STOP_CASES[] = {
    {"-SKILL 6", ALONE_BAT, "-WARP\n05\n-SKILL\n6\n-FAST\n", "warp=5", NONE},
    {"-SKILL 0", ALONE_BAT, "-FAST\n-SKILL\n0\n-RESPAWN\n", "fast", NONE},
    {"-SKILL 12", ALONE_BAT, "-FAST\n-SKILL\n12\n-RESPAWN\n", "fast", NONE},
    {"-COM5", SERIAL_BAT, "-FAST\n-COM5\n-RESPAWN\n", "play=3 fast", NONE},
    {"-COM0", SERIAL_BAT, "-FAST\n-COM0\n-RESPAWN\n", "play=3 fast", NONE},
    {"-COM12", SERIAL_BAT, "-FAST\n-COM12\n-RESPAWN\n", "play=3 fast", NONE},
    {"-NODES 1", IPX_BAT, "-FAST\n-NODES\n1\n-RESPAWN\n", "play=2 fast", NONE},
    {"-NODES 5", IPX_BAT, "-FAST\n-NODES\n5\n-RESPAWN\n", "play=2 fast", NONE},
    {"-SOCKET with a letter", IPX_BAT, "-FAST\n-SOCKET\n12A\n-RESPAWN\n", "play=2 fast", NONE},
    {"-SOCKET past 16 bits", IPX_BAT, "-FAST\n-SOCKET\n32768\n-RESPAWN\n", "play=2 fast", NONE},
    {"-SOCKET at the end of the file", IPX_BAT, "-FAST\n-SOCKET\n", "play=2 fast", NONE},
    {"-WARP past 99", ALONE_BAT, "-FAST\n-WARP\n100\n-RESPAWN\n", "fast", NONE},
    {"-WARP past 16 bits", ALONE_BAT, "-FAST\n-WARP\n70000\n-RESPAWN\n", "fast", NONE},
    {"-WARP 00", ALONE_BAT, "-FAST\n-WARP\n00\n-RESPAWN\n", "fast", NONE},
    {"a word of 256 characters", ALONE_BAT, "-FAST\n" + std::string(256, 'X') + "\n-RESPAWN\n",
     "fast", NONE},
    {"a path ending in .PK3", ALONE_BAT, "-FILE\nA.WAD\nX.PK3\nH.WAD\n-FAST\n", "", {A}},
    {"a path ending in .WADX", ALONE_BAT, "-FILE\nA.WAD\nX.WADX\nH.WAD\n-FAST\n", "", {A}},
    {"a name past 8 characters", ALONE_BAT, "-FILE\nA.WAD\nLONGNAME9.WAD\nB.WAD\n", "", {A}},
    {"nothing before .WAD", ALONE_BAT, "-FILE\nA.WAD\n.WAD\nR.WAD\n", "", {A}},
    {"a backslash before .WAD", ALONE_BAT, "-FILE\nA.WAD\n\\.WAD\nR.WAD\n", "", {A}},
    {"a drive that is no letter", ALONE_BAT, "-FILE\nA.WAD\n1:R.WAD\nR.WAD\n", "", {A}},
    {"a missing response file", "ECHO.| DOOM2 @C:\\MISSING.OPT\n", "-FAST\n", "", NONE},
    {"no launch program word", "@ECHO OFF\nECHO.| GAME @C:\\START.OPT\n", "-FAST\n-FILE\nA.WAD\n",
     "", NONE},
};

const LaunchCase PATH_CASES[] = {
    {"lower-case names and drive letters",
     ALONE_BAT,
     "-FILE\na.wad\nc:.\\sub\\b.wad\nD:\\wads\\C.wad\ne:a.WAD\n",
     "",
     {A, B, C, E_A}},
    {"a root directory", ALONE_BAT, "-FILE\n\\R.WAD\n", "", {R}},
    {"a path naming no WAD of the list is passed over",
     ALONE_BAT,
     "-FILE\nZ.WAD\nD:\\NOWHERE\\C.WAD\nA.WAD\n-FAST\n",
     "fast",
     {A}},
    {"the start drive's letter reads as drive 0",
     ALONE_BAT,
     "-FILE\nC:A.WAD\nC:.\\SUB\\B.WAD\n",
     "",
     {A, B}},
};

void run_cases(ReadPrevious& fixture, const LaunchCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const LaunchCase& c = cases[i];
        // Done before each case, so that nothing a previous case set or selected can make the next
        // one pass.
        fixture.set_other_options();
        fixture.write_launch_files(c.bat, c.opt);
        read_previous_launch(true);
        EXPECT_EQ(changed_options(), c.options) << c.name;
        EXPECT_EQ(selected_wads(), c.selected) << c.name;
    }
}

TEST_F(ReadPrevious, EachSwitchSetsItsOption) {
    run_cases(*this, SWITCH_CASES, std::size(SWITCH_CASES));
}

TEST_F(ReadPrevious, AMalformedItemStopsTheReadingAndKeepsWhatCameBefore) {
    // Most of these files put one valid item before the bad one and another after it. The result
    // "fast" without "respawn" shows that the reading stopped there and did not just skip the
    // item.
    run_cases(*this, STOP_CASES, std::size(STOP_CASES));
}

TEST_F(ReadPrevious, PathsSelectTheirWads) {
    run_cases(*this, PATH_CASES, std::size(PATH_CASES));
}

TEST_F(ReadPrevious, PathsWithoutADriveLieInTheGameDirectory) {
    // With D:\GAMES as the game directory, "WADS\G.WAD" means D:\GAMES\WADS\G.WAD and a bare
    // "H.WAD" means D:\GAMES\H.WAD. A leading backslash starts from D:'s root instead, and a
    // written drive letter overrides the game drive.
    set_game_dir(DRIVE_D, "\\GAMES");
    const LaunchCase cases[] = {
        {"relative to the game directory, and the game directory itself",
         ALONE_BAT,
         "-FILE\nWADS\\G.WAD\nH.WAD\n",
         "",
         {G, H}},
        {"D:WADS was found from D:'s root, where \\WADS names it",
         ALONE_BAT,
         "-FILE\n\\WADS\\W.WAD\n",
         "",
         {W}},
        {"the start directory's WADs carry the start drive's letter",
         ALONE_BAT,
         "-FILE\nC:A.WAD\n",
         "",
         {A}},
    };
    run_cases(*this, cases, std::size(cases));
}

TEST_F(ReadPrevious, RelativeDirectoriesOfTheStartDriveAreNamedFromTheStartDirectory) {
    // The game directory lies on the start drive, and the files name "\A.WAD" and "\SUB\B.WAD"
    // from its root. The list holds these WADs under "." and ".\SUB", so the two forms must be
    // recognised as the same place.
    set_game_dir(0, "\\GAMES");
    const LaunchCase cases[] = {
        {"the start directory is the root here",
         ALONE_BAT,
         "-FILE\n\\A.WAD\n\\SUB\\B.WAD\n",
         "",
         {A, B}},
    };
    run_cases(*this, cases, std::size(cases));
}

TEST_F(ReadPrevious, ADirectoryPast255CharactersStopsTheReading) {
    // The game directory is 250 characters long, and "\SUBDIR" brings it to 257, past the limit.
    // The -FAST after the path must therefore go unread.
    set_game_dir(0, ("\\" + std::string(249, 'D')).c_str());
    set_other_options();
    write_launch_files(ALONE_BAT, "-FILE\nSUBDIR\\A.WAD\n-FAST\n");
    read_previous_launch(true);
    EXPECT_EQ(changed_options(), "");
    EXPECT_EQ(selected_wads(), NONE);
}

TEST_F(ReadPrevious, ACustomDriverIsFoundIgnoringCase) {
    std::snprintf(program_state.ipx_driver, sizeof program_state.ipx_driver, "NET\\MYIPX.EXE");
    set_other_options();
    // The batch file spells the driver in small letters while the setting has capitals. The
    // response file begins with an empty line, which must not end the reading.
    write_launch_files("ECHO.| net\\myipx.exe @C:\\START.OPT\n", "\n-FAST\n");
    read_previous_launch(true);
    EXPECT_EQ(changed_options(), "play=2 fast");
}

TEST_F(ReadPrevious, TheOptionsReadAreShownOnThePage) {
    write_launch_files(ALONE_BAT, "-WARP\n07\n-SKILL\n1\n-FILE\nA.WAD\n");
    read_previous_launch(true);
    // Level, title, skill mark and WAD colour are read from the screen, so the reading has to
    // redraw all of these fields and not just store the values.
    EXPECT_EQ(text_at(3, 7, 6), "MAP 07");
    // The title is centred in 19 cells: the 11 characters of "Dead Simple" leave four blanks on
    // either side.
    EXPECT_EQ(text_at(5, 1, 19), "    Dead Simple    ");
    EXPECT_EQ(text_at(3, 28, 4), "(\x07) ");
    EXPECT_EQ(colour_at(13, 1), 2) << "A.WAD shows selected";
}

// A level the field cannot show is refused, so the title comes from its table.
TEST_F(ReadPrevious, ALevelPast99LeavesTheLevelFieldInItsRange) {
    // Starting from 20 shows that the refused 150 leaves the reset value 1 and not the level that
    // was set before.
    program_state.launch.warp_level = 20;
    write_launch_files(ALONE_BAT, "-WARP\n150\n");
    read_previous_launch(true);
    EXPECT_EQ(program_state.launch.warp_level, 1);
    // Seven cells are read, one more than "MAP 01" needs, so a third digit left in the field would
    // be seen.
    EXPECT_EQ(text_at(3, 7, 7), "MAP 01 ");
    EXPECT_EQ(text_at(5, 1, 19), "     Entryway      ");
}

TEST_F(ReadPrevious, WithoutStartBatNothingChanges) {
    // No launch file is written in this test. All values differ from the reset except the socket,
    // so a reset done before the batch file is looked for would be noticed.
    set_other_options();
    const LaunchOptions before = program_state.launch;
    std::string page = headless_page_text();
    read_previous_launch(true);
    EXPECT_EQ(std::memcmp(&program_state.launch, &before, sizeof before), 0);
    // All eight WADs of the fixture are still selected, so the selection was not cleared either.
    EXPECT_EQ(selected_wads().size(), 8u);
    EXPECT_EQ(headless_page_text(), page) << "nothing is redrawn";
}

TEST_F(ReadPrevious, ThePointerOnTheButtonOnlyHighlightsIt) {
    write_launch_files(ALONE_BAT, "-FAST\n");
    program_state.current_field = FIELD_NONE;
    // With false the call depends on the mouse, while the other tests pass true and read at once
    // without a button. The field starts as FIELD_NONE, so the move to the button can be seen.
    read_previous_launch(false); // no button down
    EXPECT_EQ(program_state.launch.fast, 0);
    EXPECT_EQ(program_state.current_field, FIELD_READ_PREVIOUS);
    EXPECT_EQ(colour_at(11, 1), 12);

    // The files are the same as before, so the change of fast from 0 to 1 comes from the press
    // alone.
    program_state.mouse.left = true; // a fresh press
    read_previous_launch(false);
    EXPECT_EQ(program_state.launch.fast, 1);
}

} // namespace
