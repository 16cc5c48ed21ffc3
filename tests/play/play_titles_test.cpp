// velmora-play shows a player's page: titles on, unless the player set VELMORA_TITLES.
#include "play_session.h"
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

constexpr int RUN_SECONDS = 30;

TEST(PlayTitles, OnUnlessThePlayerSetThem) {
    struct Case {
        const char* setting; // nullptr: not set
        const char* shown;
    };
    // Each expected text is 25 cells: the 8-character short name, one space and the description
    // padded to 16. Unset and "1" must give the same row, while "0" gives M07, in step with the 7
    // passed to map_lumps.
    for (const Case& c :
         {Case{nullptr, "TOWERS~1 Tower Seven     "}, Case{"1", "TOWERS~1 Tower Seven     "},
          Case{"0", "TOWERS~1 M07             "}}) {
        TempDrives drives;
        write_wad(drives.c / "Tower Seven.wad", map_lumps(7));
        fs::path screen = drives.root / "screen.txt";
        PlayRunOptions options;
        options.args = {"--once", "--runner=native"};
        options.script = "key ESC\n";
        options.env = {{"VELMORA_SCREEN", screen.string()}};
        // A null setting adds nothing to the environment list, so velmora-play must choose by
        // itself; the "1" case passes the same choice explicitly.
        if (c.setting != nullptr) {
            options.env.emplace_back("VELMORA_TITLES", c.setting);
        }
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        EXPECT_EQ(session.exit_code, 1) << session.output;
        std::istringstream page(read_file(screen));
        std::string row;
        // Each read replaces row, so after 13 reads it holds the thirteenth line of the dump.
        for (int n = 1; n <= 13; ++n) {
            std::getline(page, row); // the first WAD is on row 13
        }
        EXPECT_EQ(row.substr(0, 25), c.shown) << (c.setting ? c.setting : "unset");
    }
}

} // namespace
