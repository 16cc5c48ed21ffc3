// READ PREVIOUS on launch files that point back at themselves: the reading ends, keeping
// what it took, instead of following the files round for ever.
#include "commands/read_previous_launch.h"

#include "run/program_state.h"
#include "run/wad_records.h"
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

struct PreviousLaunchLoop : ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        make_wads(2);
    }
};

// A reading that loops would never return; the alarm ends it, and the test with it.
TEST_F(PreviousLaunchLoop, AResponseFileNamingAResponseFileEndsTheReading) {
    const struct {
        const char* label;
        const char* bat;
        const char* opt;
        int16_t skill;
    } cases[] = {
        {"the response file names itself", "ECHO.| DOOM2 @START.OPT\n",
         "-SKILL\n4\n@START.OPT\n-SKILL\n2\n", 4},
        {"the batch file names itself", "ECHO.| DOOM2 -SKILL 5 @START.BAT\n", "", 5},
        {"the response file names the batch file", "ECHO.| DOOM2 @START.OPT\n",
         "-SKILL\n1\n@START.BAT\n", 1},
    };
    for (const auto& c : cases) {
        write_file(machine.drives.c / "START.BAT", dos_text(c.bat));
        write_file(machine.drives.c / "START.OPT", dos_text(c.opt));
        EXPECT_EXIT(
            {
                alarm(60);
                read_previous_launch(true);
                _exit(program_state.launch.skill == c.skill ? 0 : 10 + program_state.launch.skill);
            },
            ::testing::ExitedWithCode(0), "")
            << c.label;
    }
}

} // namespace
