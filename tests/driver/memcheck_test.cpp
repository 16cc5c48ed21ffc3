// Whole runs with the page under valgrind's memcheck: from the scan to the launch files
// through every command of the page, by keyboard and by mouse, without one invalid read or
// write, use of an unset value or lost block. The sanitizer build checks the same through
// its own instrumentation; valgrind cannot run a binary built with it.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::vector<std::string> MEMCHECK = {
    "/usr/bin/valgrind",
    "--tool=memcheck",
    "--quiet",
    "--error-exitcode=99",
    "--leak-check=full",
    "--errors-for-leak-kinds=definite,indirect,possible",
    "--track-origins=yes",
};

void write_collection(const TempDrives& drives) {
    write_wad(drives.c / "WADS" / "CASTLE.WAD", map_lumps(1));
    write_wad(drives.c / "WADS" / "SUB" / "TUNES.WAD", {{"D_RUNNIN"}, {"DSPISTOL"}});
    write_wad(drives.d / "LEVELS" / "Long Name.wad", map_lumps(7));
    write_wad(drives.d / "LEVELS" / "GONE.WAD", {{"PLAYPAL"}});
    for (int i = 0; i < 60; ++i) {
        write_wad(drives.c / "WADS" / ("W" + std::to_string(i) + ".WAD"), map_lumps(i % 32 + 1));
    }
    write_file(drives.c / "VELMORA2.CFG",
               dos_text("WADDIR WADS /S D:\\LEVELS\nAUTOINCLUDE WADS\\CASTLE.WAD\n"
                        "SORTFILES NAME\nSETPLAYTYPE IPX\nADDSWITCHES -NOJOY\n"));
}

TEST(Memcheck, AFullRunWithThePageIsClean) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "valgrind runs the plain build's binary";
#endif
    const struct {
        const char* label;
        const char* mouse;
        std::string script;
    } runs[] = {
        {"keyboard", "0",
         "key DOWN\nkey SPACE\nkey PGDN\nkey UP\nkey SPACE\nkey PGUP\nkey s\nkey p\nkey w\n"
         "key F1\nkey ESC\nkey A\nkey R\nkey F7\nkey y\nkey n\nkey F8\nkey y\n"
         "key F5\nkey y\nkey n\nkey END\nkey DEL\nkey y\nkey ENTER\n"},
        {"mouse", "1",
         "mouse 100 100\nidle 2\nmouse 100 100 L\nidle 2\nmouse 100 100\nmouse 320 200 L\n"
         "idle 2\nmouse 600 40 L\nidle 2\nmouse 600 40\nkey F1\nkey ESC\nidle 2\nkey ENTER\n"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.label);
        TempDrives drives;
        write_collection(drives);
        RunOptions options;
        options.args = {"/R"};
        options.run_under = MEMCHECK;
        options.env = {{"VELMORA_MOUSE", run.mouse},
                       {"VELMORA_SCREEN", (drives.root / "page.txt").string()}};
        options.script = run.script;
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(fs::exists(drives.c / "START.OPT"));
        EXPECT_TRUE(fs::exists(drives.root / "page.txt"));
    }
}

} // namespace
