// READ PREVIOUS in a whole run when the game directory is a root: a path relative to it
// names the directory below the root, as the game running there finds it.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

namespace {

struct RootCase {
    const char* name;
    const char* wad; // below the root of all drives
    const char* config;
    const char* bat;
    const char* opt;         // hand-written, read back with R
    const char* written_opt; // what Enter then writes
};

const RootCase CASES[] = {
    {"the start drive's root", "c/SUB/X.WAD", "DOOMDIR C:\\\nWADDIR \\SUB\n",
     "@ECHO OFF\nCD \\\nECHO.| DOOM2 @C:\\LAUNCH\\START.OPT\nCD \\LAUNCH\n", "-FILE\nSUB\\X.WAD\n",
     "-FILE\n\\SUB\\X.WAD\n"},
    {"another drive's root", "d/SUB/X.WAD", "DOOMDIR D:\\\nWADDIR D:\\SUB\n",
     "@ECHO OFF\nD:\nCD \\\nECHO.| DOOM2 @C:\\LAUNCH\\START.OPT\nC:\nCD \\LAUNCH\n",
     "-FILE\nSUB\\X.WAD\n", "-FILE\n\\SUB\\X.WAD\n"},
};

TEST(PreviousLaunchInRoot, APathRelativeToARootGameDirectorySelectsItsWad) {
    for (const RootCase& c : CASES) {
        TempDrives drives;
        fs::path start = drives.c / "LAUNCH";
        write_wad(drives.root / c.wad, map_lumps(1));
        write_file(start / "VELMORA2.CFG", dos_text(c.config));
        write_file(start / "START.BAT", dos_text(c.bat));
        write_file(start / "START.OPT", dos_text(c.opt));
        RunOptions options;
        options.cwd = start;
        options.script = "key r\nkey ENTER\n";
        RunResult result = run_velmora(drives, options);
        ASSERT_EQ(result.exit_code, 0) << c.name << "\n" << result.err;
        EXPECT_EQ(read_file(start / "START.BAT"), dos_text(c.bat)) << c.name;
        EXPECT_EQ(read_file(start / "START.OPT"), dos_text(c.written_opt)) << c.name;
    }
}

} // namespace
