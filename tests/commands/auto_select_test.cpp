// AUTO SELECT on the running program: the start map from the maps the selected WADs hold
// now, shown in the level field and carried by the launch files.
#include "screen/page_composer.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace page_test;

namespace {

// Runs the program with scripted keys and mouse moves on WAD files built for the purpose, then
// compares the page it draws and the launch file it leaves with expected ones. A test lists its
// WADs through AutoSelectRun, which writes the files, fills the page model and selects WADs
// through the configuration. It then runs a script that moves the level away from the expected
// answer, triggers AUTO SELECT and takes snapshots. Finally it sets the expected level in the
// model and composes the page to compare. The model must be complete before the run, because the
// run takes it as input.
std::vector<Lump> maps(std::initializer_list<int> numbers) {
    std::vector<Lump> lumps;
    for (int number : numbers) {
        std::vector<Lump> map = map_lumps(number);
        lumps.insert(lumps.end(), map.begin(), map.end());
    }
    return lumps;
}

struct ListedWad {
    const char* name;
    std::vector<Lump> lumps;
    bool selected;
};

// Keeps the files on the drive, the configuration and the expected page in step. The same model
// goes into the run and later, with its level changed, serves as the expectation.
struct AutoSelectRun {
    PageRun run;
    PageModel model;

    // The catalogue describes every WAD as "M01", whatever its file holds.
    void list(const std::vector<ListedWad>& wads) {
        std::string includes;
        for (const ListedWad& wad : wads) {
            write_wad(run.drives.c / (std::string(wad.name) + ".WAD"), wad.lumps);
            // The fixed "M01" is wrong for most of the files on purpose: a start map taken from
            // the description would be 1 and not the lowest map in the file.
            model.wads.push_back({wad.name, "M01", wad.selected});
            if (wad.selected) {
                includes += std::string(" ") + wad.name + ".WAD";
            }
        }
        // Without a selected WAD no AUTOINCLUDE line is written, so the run starts with an empty
        // selection.
        if (!includes.empty()) {
            run.config_lines = "AUTOINCLUDE" + includes + "\n";
        }
    }
    static std::string level_keys(int level) {
        std::string keys;
        // The field starts at level 1 and each key adds one, so level 5 takes four keys.
        for (int i = 1; i < level; ++i) {
            keys += "key .\n";
        }
        return keys;
    }
    // The page with the list cursor where start-up put it.
    Page page_with_cursor() const {
        Page page = compose_page(model);
        page.recolour(WAD_NAME(1), LIGHT_RED);
        return page;
    }
};

struct AutoSelectCase {
    const char* name;
    std::vector<ListedWad> wads;
    int expected_level;
    const char* start_opt;
};

TEST(AutoSelect, TheStartMapIsTheLowestMapOfTheSelectedWads) {
    const AutoSelectCase cases[] = {
        {"no WAD selected", {{"CASTLE", maps({3}), false}}, 1, "\n"},
        {"WADs that replace no map",
         {{"NOISE", {{"DSPISTOL"}, {"D_RUNNIN"}}, true}, {"PICS", {{"TITLEPIC"}}, true}},
         1,
         "-FILE\nNOISE.WAD\nPICS.WAD\n"},
        {"MAP05 to MAP07 in one WAD and MAP03 in another",
         {{"FIRST", maps({5, 6, 7}), true},
          {"OTHER", maps({1}), false},
          {"SECOND", maps({3}), true}},
         3,
         "-WARP\n03\n-FILE\nFIRST.WAD\nSECOND.WAD\n"},
        {"only MAP33: a level without a title",
         {{"SECRET", maps({33}), true}},
         33,
         "-WARP\n33\n-FILE\nSECRET.WAD\n"},
        {"MAP99 and MAP100: the highest level the field shows",
         {{"HIGH", maps({100, 99}), true}},
         99,
         "-WARP\n99\n-FILE\nHIGH.WAD\n"},
        // Maps past 99 cannot be started from the field; the WAD counts as holding no map,
        // as its catalogue line lists none.
        {"maps only above 99", {{"BEYOND", maps({100, 112}), true}}, 1, "-FILE\nBEYOND.WAD\n"},
        {"a WAD changed on disk since the catalogue said M01",
         {{"CHANGED", maps({7}), true}},
         7,
         "-WARP\n07\n-FILE\nCHANGED.WAD\n"},
    };
    for (const AutoSelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        AutoSelectRun t;
        t.list(c.wads);
        // Level 5 is the answer of none of the cases, so a command that did nothing would fail in
        // each of them.
        RunResult result = t.run.run(t.model, AutoSelectRun::level_keys(5) + "key A\n" +
                                                  t.run.snap("after") + "key ENTER\n");
        ASSERT_EQ(result.exit_code, 0) << result.err;
        t.model.warp_level = c.expected_level;
        EXPECT_TRUE(same_page(t.page_with_cursor(), t.run.snapped("after")));
        // A start map of 1 leaves no -WARP in START.OPT, which is why the cases expecting level 1
        // have none.
        EXPECT_EQ(t.run.start_opt(), dos_text(c.start_opt));
    }
}

TEST(AutoSelect, ASelectedWadThatDisappearedEndsTheProgramWithTheAnalysersMessage) {
    AutoSelectRun t;
    t.list({{"HERE", maps({2}), true}});
    // Added by hand because list() would also create the file. The configuration is then written
    // out again so that it selects both WADs.
    t.model.wads.push_back({"GONE", "M01", true});
    t.run.config_lines = "AUTOINCLUDE HERE.WAD GONE.WAD\n";
    RunResult result = t.run.run(t.model, "key A\nkey ENTER\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "\nERROR - Error opening file GONE.WAD\n");
    // The page was left for the text mode, which writes it out; nothing else was written.
    EXPECT_TRUE(same_page(t.page_with_cursor(), t.run.screen()));
    EXPECT_FALSE(fs::exists(t.run.drives.c / "START.BAT"));
    EXPECT_FALSE(fs::exists(t.run.drives.c / "START.OPT"));
    EXPECT_EQ(read_file(t.run.drives.c / "WADS.DSC"),
              dos_text("0 . HERE.WAD M01\n0 . GONE.WAD M01\n"));
}

TEST(AutoSelect, ThePointerHighlightsTheButtonAndAPressActsOnce) {
    AutoSelectRun t;
    t.run.mouse = true;
    t.list({{"THIRD", maps({3, 4}), true}});
    // The script starts at level 6 and hovers, presses, raises the level by one key while the
    // button is still down, then releases and presses again.
    std::string script = AutoSelectRun::level_keys(6) + mouse_on(AUTO_SELECT_BUTTON) + "idle 1\n" +
                         t.run.snap("hover") + mouse_on(AUTO_SELECT_BUTTON, "L") + "idle 1\n" +
                         t.run.snap("pressed") + "key .\nidle 3\n" + t.run.snap("held") +
                         mouse_on(AUTO_SELECT_BUTTON) + "idle 1\n" +
                         mouse_on(AUTO_SELECT_BUTTON, "L") + "idle 1\n" + t.run.snap("again") +
                         "key ENTER\n";
    RunResult result = t.run.run(t.model, script);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // "held" expects 4, the 3 of the press plus one key: a button that repeated while down would
    // have set 3 again during the idle time.
    for (auto [snap, level] : {std::pair{"hover", 6}, std::pair{"pressed", 3}, std::pair{"held", 4},
                               std::pair{"again", 3}}) {
        t.model.warp_level = level;
        Page page = compose_page(t.model);
        page.recolour(AUTO_SELECT_BUTTON, LIGHT_RED);
        EXPECT_TRUE(same_page(page, t.run.snapped(snap))) << snap;
    }
}

TEST(AutoSelect, TheKeyLeavesTheHighlightWhereItIs) {
    AutoSelectRun t;
    t.run.mouse = true;
    t.list({{"FIFTH", maps({5}), true}});
    // The pointer rests on a skill line before the key is pressed, so a highlight that jumped to
    // the AUTO SELECT button would be seen.
    RunResult result = t.run.run(t.model, mouse_on(SKILL_LINE(2)) + "idle 1\nkey a\n" +
                                              t.run.snap("after") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    t.model.warp_level = 5;
    Page page = compose_page(t.model);
    page.recolour(SKILL_LINE(2), LIGHT_RED);
    EXPECT_TRUE(same_page(page, t.run.snapped("after")));
}

} // namespace
