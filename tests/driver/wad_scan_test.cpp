// The search of the WAD directories, seen through the catalogue written on a rescan: its
// lines come in the order the WADs were found.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const std::string EMPTY_WAD = make_wad({}); // 12 bytes: the smallest WAD listed

struct WadScan : ::testing::Test {
    TempDrives drives;

    RunResult rescan(const std::string& config_text) {
        // An empty text leaves VELMORA2.CFG alone, so a second rescan("") runs with the
        // configuration of the call before; both tests of the limits depend on it.
        if (!config_text.empty()) {
            write_file(drives.c / "VELMORA2.CFG", dos_text(config_text));
        }
        RunOptions options;
        options.args = {"/R"};
        return run_velmora(drives, options);
    }
    // The drive, directory and file name of every catalogue line.
    std::string found() {
        std::string lines;
        for (const std::string& line : catalogue_lines()) {
            // Each find starts one past the space before it. "0 . A.WAD mine" is cut at its third
            // space to "0 . A.WAD"; with just two spaces the result is npos and substr keeps the
            // whole line.
            size_t third_space = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
            lines += line.substr(0, third_space) + "\n";
        }
        return lines;
    }
    std::vector<std::string> catalogue_lines() {
        std::string text = read_file(drives.c / "WADS.DSC");
        std::vector<std::string> lines;
        // Text after the last CR LF is dropped, so a final line without its line end would be
        // missing from the result.
        for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }
};

// DOOM2.WAD is left out by name, SHORT.WAD for being 11 bytes, one below the smallest size, and
// NOTES.TXT by its extension although it holds a WAD.
TEST_F(WadScan, TheStartDirectoryLeavesOutTheGameAndFilesTooSmall) {
    write_file(drives.c / "DOOM2.WAD", EMPTY_WAD);
    write_file(drives.c / "SHORT.WAD", EMPTY_WAD.substr(0, 11));
    write_file(drives.c / "SMALL.WAD", EMPTY_WAD);
    write_file(drives.c / "Sound Pack.wad", EMPTY_WAD);
    write_file(drives.c / "NOTES.TXT", EMPTY_WAD);
    write_file(drives.c / "LOCKED.WAD", EMPTY_WAD);
    chmod((drives.c / "LOCKED.WAD").c_str(), 0444);
    RunResult result = rescan("");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(found(), "0 . LOCKED.WAD\n0 . SMALL.WAD\n0 . SOUNDP~1.WAD\n");
}

// Without a WADDIR the DOOMDIR directory is searched. Its closing backslash does not reach the
// catalogue, and C:, the start drive, is written as 0.
TEST_F(WadScan, TheGameDirectoryAsDefaultListsTheGameToo) {
    write_file(drives.c / "GAMES" / "DOOM2.WAD", EMPTY_WAD);
    write_file(drives.c / "GAMES" / "X.WAD", EMPTY_WAD);
    RunResult result = rescan("DOOMDIR C:\\GAMES\\\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(found(), "0 \\GAMES DOOM2.WAD\n0 \\GAMES X.WAD\n");
}

// Z.WAD in .\B comes before W.WAD in .\A\C because the first level is finished before the second
// begins; depth first would reverse them.
TEST_F(WadScan, RecursionIsBreadthFirstAndReachesEveryLevel) {
    write_file(drives.c / "X.WAD", EMPTY_WAD);
    write_file(drives.c / "A" / "Y.WAD", EMPTY_WAD);
    write_file(drives.c / "A" / "DOOM2.WAD", EMPTY_WAD);
    write_file(drives.c / "A" / "C" / "W.WAD", EMPTY_WAD);
    write_file(drives.c / "A" / "C" / "D" / "V.WAD", EMPTY_WAD);
    write_file(drives.c / "B" / "Z.WAD", EMPTY_WAD);
    RunResult result = rescan("WADDIR . /S\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(found(), "0 . X.WAD\n"
                       "0 .\\A DOOM2.WAD\n"
                       "0 .\\A Y.WAD\n"
                       "0 .\\B Z.WAD\n"
                       "0 .\\A\\C W.WAD\n"
                       "0 .\\A\\C\\D V.WAD\n");
}

// A recursive entry finds its WADs and its subdirectories with one search of every name;
// it must take the WADs a search for "*.WAD" takes, as an entry without recursion does.
TEST_F(WadScan, ARecursiveEntryTakesTheWadsASearchForWadsFinds) {
    // The run without /S is the reference, so the test need not say which of these odd names count
    // as WADs, just that both searches agree.
    for (const char* name : {"plain.wad", "Long Name.wad", "x.wadx", "two.dots.wad", "noext",
                             "xwad", "wad", "a.wa", ".wad", "Zed.Wad", "trailing.wad.", "B.WAD"}) {
        write_file(drives.c / "ODD" / name, EMPTY_WAD);
    }
    fs::create_directories(drives.c / "ODD" / "DIR.WAD");
    write_file(drives.c / "ODD" / "DIR.WAD" / "IN.WAD", EMPTY_WAD);
    RunResult flat = rescan("WADDIR \\ODD\n");
    ASSERT_EQ(flat.exit_code, 0) << flat.err;
    // Must be read before the second run, which writes WADS.DSC anew.
    std::string flat_lines = found();
    RunResult deep = rescan("WADDIR \\ODD /S\n");
    ASSERT_EQ(deep.exit_code, 0) << deep.err;
    EXPECT_EQ(found(), flat_lines + "0 \\ODD\\DIR.WAD IN.WAD\n");
    // Without this check the comparison above would also pass if both searches missed all the WADs
    // directly in \ODD.
    EXPECT_NE(flat_lines.find("0 \\ODD PLAIN.WAD\n"), std::string::npos) << flat_lines;
}

TEST_F(WadScan, BelowARootSubdirectoriesHaveOneBackslash) {
    write_file(drives.d / "A.WAD", EMPTY_WAD);
    write_file(drives.d / "SUB" / "B.WAD", EMPTY_WAD);
    RunResult result = rescan("WADDIR D:\\ /S\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(found(), "4 \\ A.WAD\n4 \\SUB B.WAD\n");
}

// /S belongs to the entry before it: the first \WADS gives A.WAD alone, the last gives A.WAD and
// B.WAD. Repeated directories are not merged.
TEST_F(WadScan, ADirectoryNamedTwiceIsSearchedTwice) {
    write_file(drives.c / "WADS" / "A.WAD", EMPTY_WAD);
    write_file(drives.c / "WADS" / "SUB" / "B.WAD", EMPTY_WAD);
    RunResult result = rescan("WADDIR \\WADS \\WADS\\SUB \\WADS /S\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(found(), "0 \\WADS A.WAD\n0 \\WADS\\SUB B.WAD\n0 \\WADS A.WAD\n"
                       "0 \\WADS\\SUB B.WAD\n");
}

// D:. means the current directory of drive D. Had the drive stayed in SUB after the first entry,
// A.WAD would be listed again instead of B.WAD.
TEST_F(WadScan, EachDriveGoesBackToItsDirectoryAfterItsEntry) {
    write_file(drives.d / "SUB" / "A.WAD", EMPTY_WAD);
    write_file(drives.d / "B.WAD", EMPTY_WAD);
    write_file(drives.c / "C.WAD", EMPTY_WAD);
    RunResult result = rescan("WADDIR D:\\SUB D:. C:.\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(found(), "4 \\SUB A.WAD\n4 . B.WAD\n0 . C.WAD\n");
    EXPECT_TRUE(fs::exists(drives.c / "START.BAT"));
}

// The program's message as it is, then one host line: where the path was looked for and
// the DOS names there that come closest ("<C>" stands for drive C's host directory).
TEST_F(WadScan, DirectoriesThatCannotBeSearched) {
    fs::create_directories(drives.c / "My Maps");
    fs::create_directories(drives.c / "NOPES");
    fs::create_directories(drives.c / "NOPED");
    fs::create_directories(drives.d / "Levels/Old");
    // The hint names the deepest directory that was reached: for D:\LEVELS\OLDER that is
    // <D>/Levels, in the host's spelling.
    const struct {
        const char* config;
        const char* message;
        const char* hint;
    } cases[] = {
        {"WADDIR F:\\WADS\n", "ERROR - Drive of WADDIR does not exist\n",
         "drive F: is not mapped; VELMORA_DRIVES maps C: (<C>), D: (<D>), E: (<E>)"},
        {"WADDIR \\NOPE\n", "ERROR - Directory of WADDIR does not exist\n",
         "C:\\NOPE: no such directory; on C: (<C>) the nearest DOS names are NOPED, NOPES"},
        {"WADDIR D:NOPE\n", "ERROR - Directory of WADDIR does not exist\n",
         "D:\\NOPE: no such directory; on D: (<D>) the nearest DOS name is LEVELS"},
        {"WADDIR ..\n", "ERROR - Directory of WADDIR does not exist\n",
         "C:\\..: no such directory; on C: (<C>) the nearest DOS names are NOPED, NOPES"},
        {"WADDIR \"C:\\My Maps\" /S\n", "ERROR - Directory of WADDIR does not exist\n",
         "C:\\MY MAPS: no such directory; on C: (<C>) the nearest DOS name is MYMAPS~1"},
        {"WADDIR D:\\LEVELS\\OLDER\n", "ERROR - Directory of WADDIR does not exist\n",
         "D:\\LEVELS\\OLDER: no such directory; in D:\\LEVELS (<D>/Levels) the nearest DOS name "
         "is OLD"},
        // A typo on the line after WADDIR is read as one more directory.
        {"WADDIR D:\\LEVELS\nSETSKIL 4\n", "ERROR - Directory of WADDIR does not exist\n",
         "C:\\SETSKIL: no such directory; on C: (<C>) the nearest DOS names are NOPED, NOPES"},
    };
    for (const auto& c : cases) {
        RunResult result = rescan(c.config);
        std::string hint = c.hint;
        // The temporary paths are known only at run time, hence the marks. The hint has to show
        // the path with symbolic links resolved, so canonical() is applied here. The 3 passed to
        // replace() is the length of a mark.
        for (const auto& [mark, dir] :
             {std::pair{"<C>", drives.c}, {"<D>", drives.d}, {"<E>", drives.e}}) {
            for (size_t at; (at = hint.find(mark)) != std::string::npos;) {
                hint.replace(at, 3, fs::canonical(dir).string());
            }
        }
        EXPECT_EQ(result.exit_code, 1) << c.config;
        // The run ends inside the search, so nothing may follow this unfinished line.
        EXPECT_EQ(result.out, "Searching for WAD files ... ") << c.config;
        EXPECT_EQ(result.err, c.message + ("velmora: " + hint + "\n")) << c.config;
    }
}

TEST_F(WadScan, TheFourHundredAndFirstDirectoryEndsTheProgram) {
    for (int i = 0; i < 400; ++i) {
        fs::create_directories(drives.d / ("D" + std::to_string(i)));
    }
    RunResult result = rescan("WADDIR D:\\ /S\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "ERROR - Too many WADDIR entries, max is 400\n");

    fs::remove_all(drives.d / "D0");
    write_file(drives.d / "A.WAD", EMPTY_WAD);
    result = rescan("");
    EXPECT_EQ(result.exit_code, 0) << result.err;
}

// W0000 to W0999 fill the thousand places. W1000 to W1002 and LATE.WAD are left out, yet the exit
// code stays 0.
TEST_F(WadScan, AThousandWadsAreTakenAndTheRestPassedOverSilently) {
    for (int i = 0; i < 1003; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "W%04d.WAD", i);
        write_file(drives.c / name, EMPTY_WAD);
    }
    write_file(drives.c / "SUB" / "LATE.WAD", EMPTY_WAD);
    RunResult result = rescan("WADDIR . /S\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> lines = catalogue_lines();
    ASSERT_EQ(lines.size(), 1000U);
    EXPECT_EQ(lines.back().substr(0, 13), "0 . W0999.WAD");

    // The subdirectories after the thousandth WAD are still searched for, and counted.
    for (int i = 0; i < 399; ++i) {
        // The start directory and SUB are two entries, and Z0 to Z398 add 399, which makes 401.
        fs::create_directories(drives.c / ("Z" + std::to_string(i)));
    }
    result = rescan("");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "ERROR - Too many WADDIR entries, max is 400\n");
}

} // namespace
