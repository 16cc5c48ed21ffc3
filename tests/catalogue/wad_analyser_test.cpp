// The analyser on small WADs made for each rule, its fatal messages, and its walk to the
// record's drive and directory.
#include "catalogue/wad_analyser.h"

#include "catalogue_fixture.h"
#include "platform/platform.h"
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The expected content for maps, level lumps and empty markers, which set no content bit even when
// the analyser recognises them.
constexpr uint8_t NOTHING = 0;

struct LumpCase {
    const char* label;
    std::vector<Lump> lumps;
    uint8_t content;
    std::set<int> maps;
};

// Each row becomes one WAD. A lump given with size 0 stands for a marker without data, which
// matters for names that no group claims: S_START is a graphic with 12 bytes and nothing with 0.
// Map numbers follow strtol, which skips a space and accepts a sign, so "MAP 9" is 9, "MAP+5" is 5
// and "MAP-3" is -3 and out of range. The rows for maps 32 and 33, 64 and 65, and 96 and 97
// straddle the borders between the four masks.
const std::vector<LumpCase> LUMP_CASES = {
    {"no lumps", {}, NOTHING, {}},
    {"lower-case map name", {{"map07", 0}}, NOTHING, {7}},
    {"two spellings of one map", {{"MAP07", 0}, {"MAP7", 0}}, NOTHING, {7}},
    {"MAPINFO has no number and is no graphic", {{"MAPINFO", 12}}, NOTHING, {}},
    {"numbers outside 1 to 112", {{"MAP00", 0}, {"MAP113", 0}, {"MAP200", 0}}, NOTHING, {}},
    {"the number as the C library reads it",
     {{"MAP 9", 0}, {"MAP+5", 0}, {"MAP-3", 0}},
     NOTHING,
     {5, 9}},
    {"each mask at both ends",
     {{"MAP01"}, {"MAP32"}, {"MAP33"}, {"MAP64"}, {"MAP65"}, {"MAP96"}, {"MAP97"}, {"MAP112"}},
     NOTHING,
     {1, 32, 33, 64, 65, 96, 97, 112}},
    {"level lumps record nothing", map_lumps(3), NOTHING, {3}},
    {"every level lump name",
     {{"SEGS"}, {"SSECTORS"}, {"NODES"}, {"REJECT"}, {"BLOCKMAP"}, {"INFOPACK"}, {"PLATFORM"}},
     NOTHING,
     {}},
    {"palette before the sprites PLAY and COL", {{"PLAYPAL"}}, CONTENT_PALETTE, {}},
    {"COLORMAP", {{"COLORMAP"}}, CONTENT_PALETTE, {}},
    {"BOSSBACK begins with the sprite BOSS", {{"BOSSBACK"}}, CONTENT_SPRITES, {}},
    {"sprites of the last prefix, any case", {{"vilea1d1"}}, CONTENT_SPRITES, {}},
    {"DS sound", {{"DSPISTOL"}}, CONTENT_SOUNDS, {}},
    {"DP sound", {{"DPPISTOL"}}, CONTENT_SOUNDS, {}},
    {"D_ music", {{"D_RUNNIN"}}, CONTENT_MUSIC, {}},
    {"the music tables", {{"GENMIDI"}, {"DMXGUSC"}}, CONTENT_MUSIC, {}},
    {"DEMO1", {{"DEMO1"}}, CONTENT_DEMOS, {}},
    {"marker without data", {{"S_START", 0}}, NOTHING, {}},
    {"marker with data", {{"S_START", 12}}, CONTENT_GRAPHICS, {}},
    {"empty name with data", {{"", 12}}, NOTHING, {}},
    {"a name shorter than the entry does not match", {{"DEM"}, {"D"}}, CONTENT_GRAPHICS, {}},
    {"every kind at once",
     {{"MAP01", 0}, {"PLAYPAL"}, {"DEMO2"}, {"DSOOF"}, {"D_E1M1"}, {"TROOA1"}, {"TITLEPIC"}},
     CONTENT_PALETTE | CONTENT_DEMOS | CONTENT_SOUNDS | CONTENT_MUSIC | CONTENT_SPRITES |
         CONTENT_GRAPHICS,
     {1}},
};

struct Analyser : ::testing::Test {
    InProcessMachine machine;

    // A record for NAME in the start directory, filled with stale results to be overwritten.
    WadRecord* stale_record(const std::string& name) {
        WadRecord* record = add_wad_record(0, ".", name);
        // All six content bits and every map bit are set beforehand. A result that is only added
        // to, and not cleared first, therefore shows up as extra kinds or maps.
        record->content = 0x3F;
        record->maps_01_32 = record->maps_33_64 = record->maps_65_96 = 0xFFFFFFFFu;
        record->maps_97_112 = 0xFFFF;
        return record;
    }
};

TEST_F(Analyser, EachLumpNameRecordsItsKindOrMap) {
    for (const LumpCase& test : LUMP_CASES) {
        write_wad(machine.drives.c / "CASE.WAD", test.lumps);
        WadRecord* record = stale_record("CASE.WAD");
        analyse_wad(0, false);
        EXPECT_EQ(record->content, test.content) << test.label;
        EXPECT_EQ(maps_of(record), test.maps) << test.label;
        // Removing the record makes the next case's record number 0 again, the index passed to
        // analyse_wad.
        remove_wad(0);
    }
}

TEST_F(Analyser, TheIdentificationIgnoresCase) {
    for (const char* identification : {"iwad", "Pwad", "IWAD"}) {
        write_wad(machine.drives.c / "ID.WAD", {{"DEMO1"}}, identification);
        WadRecord* record = stale_record("ID.WAD");
        // The records of earlier rounds stay in the list, so the new one is at the last index and
        // not at 0.
        analyse_wad(static_cast<int16_t>(program_state.wads.count - 1), false);
        EXPECT_EQ(record->content, CONTENT_DEMOS) << identification;
    }
}

// A count far beyond the file fails at the first missing entry without allocating anything
// for the count; a negative count reads no entry at all.
TEST_F(Analyser, TheLumpCountIsSignedAndReadEntryByEntry) {
    std::string negative = make_wad({});
    // Bytes 4 to 7 of the header hold the count, lowest byte first: these four make 0x80000000,
    // the most negative 32-bit number. The explicit length is needed because the text contains
    // NULs.
    negative.replace(4, 4, std::string("\x00\x00\x00\x80", 4));
    write_file(machine.drives.c / "NEGATIVE.WAD", negative);
    WadRecord* record = stale_record("NEGATIVE.WAD");
    analyse_wad(0, false);
    EXPECT_EQ(record->content, NOTHING);
    EXPECT_TRUE(maps_of(record).empty());

    std::string huge = make_wad({{"DEMO1"}});
    // These bytes make 0x7FFFFFFF, or 2,147,483,647 entries, in a file that holds one.
    huge.replace(4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    write_file(machine.drives.c / "HUGE.WAD", huge);
    stale_record("HUGE.WAD");
    // The index is 1 because NEGATIVE.WAD is still record 0. EXPECT_EXIT runs the call in a child
    // process, so the exit does not end the test program.
    EXPECT_EXIT(analyse_wad(1, false), ::testing::ExitedWithCode(1),
                "^\nERROR - Error reading file HUGE\\.WAD\n$");
}

struct BrokenWad {
    const char* name;
    std::string bytes; // empty: no file at all
    // A regular expression for the whole error output: the dot in the file name is escaped, and
    // the anchors leave no room for further text.
    const char* message;
};

TEST_F(Analyser, BrokenFilesEndTheProgramWithTheirMessage) {
    std::string past_end = make_wad({{"DEMO1"}});
    // Bytes 8 to 11 hold the directory's offset; these four make 0x1000, or 4096, well past the
    // end of this small file.
    past_end.replace(8, 4, std::string("\x00\x10\x00\x00", 4));
    std::string cut_directory = make_wad({{"DEMO1"}, {"DEMO2"}});
    // One byte less leaves the last directory entry incomplete, while the entry before it can
    // still be read.
    cut_directory.resize(cut_directory.size() - 1);
    // SHORT.WAD has 11 bytes, one fewer than a header, and so fails as a read error. JUNK.WAD has
    // the full 12 and gets as far as the identification check. PWAX differs from a valid
    // identification in its last letter only.
    const std::vector<BrokenWad> cases = {
        {"MISSING.WAD", "", "^\nERROR - Error opening file MISSING\\.WAD\n$"},
        {"SHORT.WAD", "JUNK5678901", "^\nERROR - Error reading file SHORT\\.WAD\n$"},
        {"JUNK.WAD", "JUNK56789012", "^\nERROR - File JUNK\\.WAD is not a WAD file\n$"},
        {"PWADX.WAD", make_wad({}, "PWAX"), "^\nERROR - File PWADX\\.WAD is not a WAD file\n$"},
        {"PASTEND.WAD", past_end, "^\nERROR - Error reading file PASTEND\\.WAD\n$"},
        {"CUT.WAD", cut_directory, "^\nERROR - Error reading file CUT\\.WAD\n$"},
    };
    for (const BrokenWad& test : cases) {
        if (!test.bytes.empty()) {
            write_file(machine.drives.c / test.name, test.bytes);
        }
        add_wad_record(0, ".", test.name);
        EXPECT_EXIT(analyse_wad(0, false), ::testing::ExitedWithCode(1), test.message) << test.name;
        // The analyser ran in the child process, so the record is still in this process's list and
        // has to go before the next case uses index 0.
        remove_wad(0);
    }
}

struct AnalyserElsewhere : Analyser {
    std::string current_dir(int drive) {
        char dir[256] = "";
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. If the
        // call fails, the test is marked as failed and the buffer's initial empty string is
        // returned.
        EXPECT_TRUE(dos_get_current_dir(drive, dir, sizeof dir));
        return dir;
    }
};

TEST_F(AnalyserElsewhere, GoesToTheRecordsDirectoryAndBack) {
    write_wad(machine.drives.c / "SUB" / "HERE.WAD", {{"DSPISTOL"}});
    WadRecord* record = add_wad_record(0, "\\SUB", "HERE.WAD");
    // The directory is noted before the analysis, which has to enter \SUB to find the file and
    // must then come back.
    std::string start_dir = current_dir(0);
    analyse_wad(0, true);
    EXPECT_EQ(record->content, CONTENT_SOUNDS);
    EXPECT_EQ(current_dir(0), start_dir);
    EXPECT_EQ(dos_get_drive(), program_state.start_drive);
}

// The other drive's current directory is its own, and it gets it back.
TEST_F(AnalyserElsewhere, AnotherDriveKeepsItsCurrentDirectory) {
    write_wad(machine.drives.d / "WADS" / "THERE.WAD", {{"D_RUNNIN"}});
    fs::create_directories(machine.drives.d / "OTHER");
    // D: is left in a directory other than the record's, so an analyser that failed to restore it
    // would leave it in \WADS.
    ASSERT_TRUE(dos_change_dir("D:\\OTHER"));
    WadRecord* record = add_wad_record(4, "\\WADS", "THERE.WAD");
    analyse_wad(0, true);
    EXPECT_EQ(record->content, CONTENT_MUSIC);
    // Drive 4 is D:, as the expected path shows. The directory of that drive and the current drive
    // are restored separately, so each has its own check.
    EXPECT_EQ(current_dir(4), "D:\\OTHER");
    EXPECT_EQ(dos_get_drive(), 3);
}

// A directory that is gone is not reported: the open looks where the analyser stands.
TEST_F(AnalyserElsewhere, AMissingDirectoryOpensInTheCurrentOne) {
    // The file lies in the start directory, not in the one its record names, so DEMO1 can be found
    // only if the open goes ahead after the failed change of directory.
    write_wad(machine.drives.c / "SAME.WAD", {{"DEMO1"}});
    WadRecord* record = add_wad_record(0, "\\NOWHERE", "SAME.WAD");
    analyse_wad(0, true);
    EXPECT_EQ(record->content, CONTENT_DEMOS);

    // This file exists in neither place. The message is then about opening the file and does not
    // mention the missing directory.
    add_wad_record(0, "\\NOWHERE", "ELSE.WAD");
    EXPECT_EXIT(analyse_wad(1, true), ::testing::ExitedWithCode(1),
                "^\nERROR - Error opening file ELSE\\.WAD\n$");
}

} // namespace
