// velmora-play reads the configuration the launcher read: the game line's program is the
// game or the driver the configuration names, whatever the driver is called.
#include "play/play_launch.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One reading of a launch: the configuration files to write, the program on the game line, and
// either the play type that follows from them or the error.
struct DriverCase {
    const char* name;
    // The launcher's own arguments; +FILE names the configuration to read in place of
    // VELMORA2.CFG.
    std::vector<std::string> launcher_args;
    const char* config;      // VELMORA2.CFG; nullptr for none
    const char* mine;        // MINE.CFG; nullptr for none
    const char* program;     // on the game line
    int16_t play_type;       // 0: the reading fails
    // Start and end are compared apart because the directory between them differs with each case's
    // temporary drives.
    const char* error_start; // the message when it fails
    const char* error_end;
};

// MYNET is an IPX driver in VELMORA2.CFG and a serial one in MINE.CFG, so its play type shows
// which file was read. A program that matches no configured driver, like OTHERNET, counts as an
// IPX driver.
const DriverCase CASES[] = {
    {"the game without a configuration", {}, nullptr, nullptr, "DOOM2", PLAY_ALONE, "", ""},
    {"the default serial driver", {}, nullptr, nullptr, "SERSETUP", PLAY_SERIAL, "", ""},
    {"a serial driver of the user's own",
     {},
     "SERDRIVER MYSER\n",
     nullptr,
     "MYSER",
     PLAY_SERIAL,
     "",
     ""},
    {"a serial driver by its path, in other case",
     {},
     "SERDRIVER NET\\MYSER.EXE\n",
     nullptr,
     "net\\myser.exe",
     PLAY_SERIAL,
     "",
     ""},
    {"an IPX driver of the user's own",
     {},
     "IPXDRIVER MYIPX\n",
     nullptr,
     "MYIPX",
     PLAY_IPX,
     "",
     ""},
    {"a program the configuration does not name",
     {},
     "SERDRIVER MYSER\n",
     nullptr,
     "OTHERNET",
     PLAY_IPX,
     "",
     ""},
    {"the configuration the launcher's command line names",
     {"/R", "+MINE.CFG"},
     "IPXDRIVER MYNET\n",
     "SERDRIVER MYNET\n",
     "MYNET",
     PLAY_SERIAL,
     "",
     ""},
    {"a fault of the configuration",
     {},
     "SERDRIVER MYSER\nSETSKILL 9\n",
     nullptr,
     "MYSER",
     0,
     "the configuration VELMORA2.CFG in ",
     ": ERROR - Invalid skill number 9"},
    {"a fault's control characters reach no terminal",
     {},
     "SETPLAYTYPE \x1B[2J\n",
     nullptr,
     "DOOM2",
     0,
     "the configuration VELMORA2.CFG in ",
     ": ERROR - Unknown playtype ?[2J"},
    {"a named configuration that is missing",
     {"+NONE.CFG"},
     nullptr,
     nullptr,
     "DOOM2",
     0,
     "the configuration NONE.CFG in ",
     ": ERROR - configuration file not found"},
};

TEST(PlayConfiguredDrivers, TheGameLinesProgramIsTheConfiguredDriver) {
    for (const DriverCase& c : CASES) {
        SCOPED_TRACE(c.name);
        TempDrives drives;
        if (c.config != nullptr) {
            write_file(drives.c / "VELMORA2.CFG", dos_text(c.config));
        }
        if (c.mine != nullptr) {
            write_file(drives.c / "MINE.CFG", dos_text(c.mine));
        }
        // The game line has its ECHO.| pipe, so the program must be found behind it.
        write_file(drives.c / "START.BAT",
                   dos_text(std::string("@ECHO OFF\nECHO.| ") + c.program + " @C:\\START.OPT\n"));
        write_file(drives.c / "START.OPT", dos_text("-SKILL\n4\n"));
        // The working directory and the environment belong to the whole process. Both are put back
        // before the first check, since a failed ASSERT returns at once and would leave later
        // tests in a directory that is gone.
        fs::path before = fs::current_path();
        fs::current_path(drives.c);
        setenv("VELMORA_DRIVES", drives.drives_setting().c_str(), 1);
        PlayLaunch play;
        std::string error;
        // Kept in a variable and checked after the clean-up below.
        bool read = read_play_launch(c.launcher_args, play, error);
        unsetenv("VELMORA_DRIVES");
        fs::current_path(before);
        if (c.play_type == 0) {
            EXPECT_FALSE(read);
            EXPECT_TRUE(error.starts_with(c.error_start)) << error;
            EXPECT_TRUE(error.ends_with(c.error_end)) << error;
            // After a failed reading there is no launch to compare.
            continue;
        }
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(play.launch.options.play_type, c.play_type);
        // The program keeps the game line's spelling, even where it matched the configuration in
        // another case or without .EXE.
        EXPECT_STREQ(play.launch.program, c.program);
        // The 4 comes from START.OPT, which shows that the file was read along with the batch.
        EXPECT_EQ(play.launch.options.skill, 4);
    }
}

} // namespace
