// Where the launch files tell the game to find each WAD, from a whole run: the directories
// the scan stored, the game directory, and the drive each lies on.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

namespace {

struct LaunchCase {
    const char* name;
    const char* start_dir;          // below drive C's host directory; "" for its root
    std::vector<const char*> files; // host paths below the root of all drives: "c/...", "d/..."
    const char* config;
    const char* bat;
    const char* opt;
};

// The order after -FILE is part of the check and is not that of AUTOINCLUDE: the first row
// includes SUB\B.WAD before IN.WAD but expects it last. In the second row D:WADS\X.WAD becomes
// \WADS\X.WAD, while D:\GAMES\WADS\Y.WAD, being below the game directory, shrinks to WADS\Y.WAD.
const LaunchCase CASES[] = {
    {"relative directories on the game drive are written from the root",
     "LAUNCH",
     {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD", "c/GAMES/IN.WAD"},
     "DOOMDIR \\GAMES\nWADDIR . /S \\GAMES\nAUTOINCLUDE A.WAD .\\SUB\\B.WAD \\GAMES\\IN.WAD\n",
     "@ECHO OFF\nCD \\GAMES\nECHO.| DOOM2 @C:\\LAUNCH\\START.OPT\nCD \\LAUNCH\n",
     "-FILE\n\\LAUNCH\\A.WAD\n\\GAMES\\IN.WAD\n\\LAUNCH\\SUB\\B.WAD\n"},
    {"a relative directory on another game drive starts at that drive's root",
     "LAUNCH",
     {"d/WADS/X.WAD", "d/GAMES/WADS/Y.WAD"},
     "DOOMDIR D:\\GAMES\nWADDIR D:WADS D:\\GAMES\\WADS\nAUTOINCLUDE D:WADS\\X.WAD "
     "D:\\GAMES\\WADS\\Y.WAD\n",
     "@ECHO OFF\nD:\nCD \\GAMES\nECHO.| DOOM2 @C:\\LAUNCH\\START.OPT\nC:\nCD \\LAUNCH\n",
     "-FILE\n\\WADS\\X.WAD\nWADS\\Y.WAD\n"},
    {"WADs of the start drive name it when the game runs on another",
     "LAUNCH",
     {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD", "c/WADS/C.WAD", "e/E.WAD"},
     "DOOMDIR D:\\GAMES\nWADDIR . /S C:\\WADS E:.\nAUTOINCLUDE A.WAD .\\SUB\\B.WAD \\WADS\\C.WAD "
     "E:E.WAD\n",
     "@ECHO OFF\nD:\nCD \\GAMES\nECHO.| DOOM2 @C:\\LAUNCH\\START.OPT\nC:\nCD \\LAUNCH\n",
     "-FILE\nC:A.WAD\nC:\\WADS\\C.WAD\nE:E.WAD\nC:.\\SUB\\B.WAD\n"},
    {"without a game directory a WAD below the start directory is written relative to it",
     "LAUNCH",
     {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD"},
     "WADDIR . /S\nAUTOINCLUDE A.WAD .\\SUB\\B.WAD\n",
     "@ECHO OFF\nECHO.| DOOM2 @C:\\LAUNCH\\START.OPT\n",
     "-FILE\nA.WAD\nSUB\\B.WAD\n"},
    {"a root start directory and WADs in roots have single backslashes",
     "",
     {"c/X.WAD", "d/Y.WAD"},
     "WADDIR \\ D:\\\nAUTOINCLUDE \\X.WAD D:\\Y.WAD\n",
     "@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n",
     "-FILE\n\\X.WAD\nD:\\Y.WAD\n"},
};

TEST(LaunchPaths, EveryWadIsNamedWhereTheGameFindsIt) {
    for (const LaunchCase& c : CASES) {
        TempDrives drives;
        // An empty start_dir adds no directory, so the run starts in the root of C and
        // create_directories finds nothing to make.
        fs::path start = drives.c / c.start_dir;
        fs::create_directories(start);
        for (const char* file : c.files) {
            write_wad(drives.root / file, {{"MAP01", 0}});
        }
        write_file(start / "VELMORA2.CFG", dos_text(c.config));
        RunOptions options;
        options.cwd = start;
        RunResult result = run_velmora(drives, options);
        // A failed run ends the test here, rows after it included, since its launch files may not
        // be there to read.
        ASSERT_EQ(result.exit_code, 0) << c.name << "\n" << result.err;
        EXPECT_EQ(read_file(start / "START.BAT"), dos_text(c.bat)) << c.name;
        EXPECT_EQ(read_file(start / "START.OPT"), dos_text(c.opt)) << c.name;
    }
}

} // namespace
