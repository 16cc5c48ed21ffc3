// The selection page as the real program draws it on the headless machine, compared cell by
// cell with the page composed from the layout, and the launch file it leaves.
#include "screen/page_composer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace page_test;

namespace {

// Ties one run of the program to the model of the page it should draw. A test sets up both
// members, runs the script once, then composes the expected pages from the model and compares them
// with the snapshots the run kept by name.
struct SelectionPage : ::testing::Test {
    PageRun run;
    PageModel model;

    // Three WADs serve most tests; one that needs another count replaces the list before it runs
    // the script.
    void SetUp() override { model.wads = numbered_wads(3); }

    // Runs the script and expects the normal end and the lines of START.OPT.
    void run_to_start(const std::string& script, const std::string& start_opt) {
        // A fatal assertion returns from this helper only, so after an abnormal exit the calling
        // test still goes on to its page comparisons.
        RunResult result = run.run(model, script);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(run.start_opt(), dos_text(start_opt));
    }
};

TEST_F(SelectionPage, FirstPageWithoutAMouseHasTheListCursorOnTheFirstWad) {
    // The model must agree with the AUTOINCLUDE line below: wads counts from 0, so entries 0 and 2
    // are WAD001 and WAD003.
    model.wads[0].selected = true;
    model.wads[2].selected = true;
    run.config_lines = "AUTOINCLUDE WAD001.WAD WAD003.WAD\n";
    run_to_start(run.snap("first") + "key ENTER\n", "-FILE\nWAD001.WAD\nWAD003.WAD\n");

    Page first = compose_page(model);
    first.recolour(WAD_NAME(1), LIGHT_RED); // light red even on a selected WAD
    EXPECT_TRUE(same_page(first, run.snapped("first")));

    // Composed afresh rather than from the first page, because Enter moves the light red from the
    // list to the start button and the old highlight must be gone.
    Page last = compose_page(model);
    last.recolour(START_BUTTON, LIGHT_RED);
    EXPECT_TRUE(same_page(last, run.screen()));
}

TEST_F(SelectionPage, FirstPageWithAMouseHighlightsNothingUntilThePointerIsOnAField) {
    // Without this flag the list cursor would light the first WAD, as in the test above.
    run.mouse = true; // the pointer starts at pixel 320, 240: a description
    run_to_start(run.snap("first") + mouse_on(SKILL_LINE(1)) + "idle 1\n" + run.snap("hover") +
                     "key ENTER\n",
                 "\n");
    EXPECT_TRUE(same_page(compose_page(model), run.snapped("first")));

    Page hover = compose_page(model);
    hover.recolour(SKILL_LINE(1), LIGHT_RED);
    EXPECT_TRUE(same_page(hover, run.snapped("hover")));

    // The skill line is expected in its plain colour again, although the pointer was last put
    // there: after Enter only the start button is lit.
    Page last = compose_page(model);
    last.recolour(START_BUTTON, LIGHT_RED);
    EXPECT_TRUE(same_page(last, run.screen()));
}

// 54 is the largest count that still fits one page: (54 - 1) / 54 is 0, so the last page has index
// 0.
TEST_F(SelectionPage, FiftyFourWadsFillOnePageAndPageUpDoesNothing) {
    model.wads = numbered_wads(54);
    // The snapshot comes before PGDN, so that key is checked only through the normal end and the
    // unchanged START.OPT.
    run_to_start("key PGUP\n" + run.snap("after") + "key PGDN\nkey ENTER\n", "\n");
    // These two cells are checked on the composed page itself, so that the expectation is pinned
    // down before the screen is compared with it. With a single page both are dark grey.
    Page page = compose_page(model);
    EXPECT_EQ(page.at(11, 60).colour, DARK_GREY);
    EXPECT_EQ(page.at(11, 78).colour, DARK_GREY);
    page.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(page, run.snapped("after")));
}

// One WAD more than a page holds: (55 - 1) / 54 is 1, so there is a second page, with a single
// name on it. PGUP goes forward to it and PGDN comes back.
TEST_F(SelectionPage, FiftyFiveWadsMakeTwoPagesAndTheSecondIsBlankButOne) {
    model.wads = numbered_wads(55);
    run_to_start(run.snap("one") + "key PGUP\n" + run.snap("two") + "key PGDN\n" +
                     run.snap("back") + "key ENTER\n",
                 "\n");
    Page one = compose_page(model);
    one.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(one, run.snapped("one")));
    EXPECT_TRUE(same_page(one, run.snapped("back")));

    // Pages count from 0, so 1 is the second page.
    model.current_page = 1;
    Page two = compose_page(model);
    // WAD_NAME counts positions on the visible page, not WADs in the list: position 1 is the 55th
    // WAD here, and the list cursor starts there after the page change.
    two.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_EQ(two.at(11, 60).colour, WHITE);
    EXPECT_EQ(two.at(11, 78).colour, DARK_GREY);
    EXPECT_TRUE(same_page(two, run.snapped("two")));
}

// One key of the keyboard and what it does to the options.
struct OptionStep {
    const char* key;
    // Applied to the model as the earlier steps left it, so a step names only what differs from
    // the step before.
    std::function<void(PageModel&)> change;
};

// One row of a key test. The config text sets the program's starting state and start sets the same
// state in the model, so the two must be changed together.
struct KeyCycle {
    const char* name;
    std::string config;
    std::function<void(PageModel&)> start;
    std::vector<OptionStep> steps;
    const char* start_opt; // after the last step and Enter
};

// Plays all keys in one run with a snapshot after each, then replays the changes on the model and
// compares step by step. The options therefore carry over from key to key, in the program as in
// the model.
void run_key_cycle(const KeyCycle& cycle, bool mouse) {
    PageRun run;
    run.mouse = mouse;
    run.config_lines = cycle.config;
    PageModel model;
    model.wads = numbered_wads(2);
    cycle.start(model);
    std::string script;
    for (size_t i = 0; i < cycle.steps.size(); ++i) {
        // Snapshots are named by the step's index from 0, and the comparison loop looks them up by
        // the same name; the failure message counts keys from 1.
        script += std::string("key ") + cycle.steps[i].key + "\n" + run.snap(std::to_string(i));
    }
    RunResult result = run.run(model, script + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << cycle.name << result.err;
    for (size_t i = 0; i < cycle.steps.size(); ++i) {
        cycle.steps[i].change(model);
        Page page = compose_page(model);
        // None of the option keys moves the list cursor, so without a mouse the first WAD stays
        // light red after each step.
        if (!mouse) {
            page.recolour(WAD_NAME(1), LIGHT_RED);
        }
        EXPECT_TRUE(same_page(page, run.snapped(std::to_string(i))))
            << cycle.name << " after key " << i + 1 << " (" << cycle.steps[i].key << ")";
    }
    EXPECT_EQ(run.start_opt(), dos_text(cycle.start_opt)) << cycle.name;
}

// Does the same as unchanged below; the two names tell a starting state that needs no adjustment
// from a key that has no effect.
auto no_start = [](PageModel&) {};
// This and the next three build a change that sets a fixed value instead of adding one, so a table
// spells out the wrap-around: after skill 5 comes skill 1.
auto skill = [](int value) { return [value](PageModel& m) { m.skill = value; }; };
auto play_type = [](int value) { return [value](PageModel& m) { m.play_type = value; }; };
auto players = [](int value) { return [value](PageModel& m) { m.players = value; }; };
auto com_port = [](int value) { return [value](PageModel& m) { m.com_port = value; }; };
auto unchanged = [](PageModel&) {};

// The mouse test picks rows by index, 0 for skill and 2 for players, so new rows belong at the
// end. Each cycle passes its wrap-around: skill runs 4, 5, 1, 2, 3 and ends on its default, which
// leaves START.OPT with one empty line. N counts only for play type 2 and C only for play type 3;
// elsewhere they are expected to change nothing.
const std::vector<KeyCycle> KEY_CYCLES = {
    {"skill",
     "",
     no_start,
     {{"S", skill(4)}, {"s", skill(5)}, {"S", skill(1)}, {"S", skill(2)}, {"S", skill(3)}},
     "\n"},
    {"play type",
     "",
     no_start,
     {{"T", play_type(2)},
      {"t", play_type(3)},
      {"T",
       [](PageModel& m) {
           // Going back to play type 1 leaves the tail of the players line in the colour it had,
           // so the model has to be told that colour as well as the play type.
           m.play_type = 1;
           m.players_tail = LIGHT_MAGENTA;
       }},
      {"T", play_type(2)}},
     "-NODES\n2\n-SOCKET\n0\n"},
    {"players",
     "SETPLAYTYPE IPX\nSETSOCKET 17\n",
     [](PageModel& m) { m.play_type = 2; },
     {{"N", players(3)}, {"n", players(4)}, {"N", players(2)}, {"C", unchanged}, {"N", players(3)}},
     "-NODES\n3\n-SOCKET\n17\n"},
    {"COM port",
     "SETPLAYTYPE SERIAL\n",
     [](PageModel& m) { m.play_type = 3; },
     {{"C", com_port(2)},
      {"c", com_port(3)},
      {"C", com_port(4)},
      {"C", com_port(1)},
      {"N", unchanged},
      {"C", com_port(2)}},
     "-COM2\n"},
    {"N and C while alone", "", no_start, {{"N", unchanged}, {"C", unchanged}}, "\n"},
};

TEST(SelectionPageKeys, EachOptionCyclesThroughItsValues) {
    for (const KeyCycle& cycle : KEY_CYCLES) {
        // A fatal failure inside ends that cycle only; the remaining cycles still run.
        run_key_cycle(cycle, false);
    }
}

// With the pointer resting on the description area, a key changes an option without any
// highlight appearing.
TEST(SelectionPageKeys, KeysChangeOptionsWithoutAHighlightWhenAMouseIsPresent) {
    // Rows 0 and 2 are the skill and players cycles.
    run_key_cycle(KEY_CYCLES[0], true);
    run_key_cycle(KEY_CYCLES[2], true);
}

// The rules tested are: deathmatch and altdeath clear each other; no_monsters clears both respawn
// and fast, and either of those clears no_monsters; respawn and fast may be on together. In the
// first cycle only altdeath is on at the end, yet START.OPT holds both -DEATHMATCH and -ALTDEATH.
// In the second only fast is left, and the file names level 01 before it although the level was
// never changed.
TEST(SelectionPageKeys, SwitchesExcludeEachOther) {
    auto set = [](bool PageModel::*flag, bool on) {
        return [flag, on](PageModel& m) { m.*flag = on; };
    };
    // Joins two changes into one, applied in order. It nests, which is how the no-monsters step
    // sets one switch and clears two.
    auto both = [](std::function<void(PageModel&)> a, std::function<void(PageModel&)> b) {
        return [a, b](PageModel& m) {
            a(m);
            b(m);
        };
    };
    const std::vector<KeyCycle> cycles = {
        {"deathmatch against v2.0",
         "",
         no_start,
         {{"D", set(&PageModel::deathmatch, true)},
          {"V", both(set(&PageModel::altdeath, true), set(&PageModel::deathmatch, false))},
          {"D", both(set(&PageModel::deathmatch, true), set(&PageModel::altdeath, false))},
          {"D", set(&PageModel::deathmatch, false)},
          {"v", set(&PageModel::altdeath, true)}},
         "-DEATHMATCH\n-ALTDEATH\n"},
        {"no monsters against respawn and fast",
         "",
         no_start,
         {{"P", set(&PageModel::respawn, true)},
          {"F", set(&PageModel::fast, true)},
          {"M", both(set(&PageModel::no_monsters, true),
                     both(set(&PageModel::respawn, false), set(&PageModel::fast, false)))},
          {"P", both(set(&PageModel::respawn, true), set(&PageModel::no_monsters, false))},
          {"M", both(set(&PageModel::no_monsters, true), set(&PageModel::respawn, false))},
          {"F", both(set(&PageModel::fast, true), set(&PageModel::no_monsters, false))},
          {"M", both(set(&PageModel::no_monsters, true), set(&PageModel::fast, false))},
          {"m", set(&PageModel::no_monsters, false)},
          {"f", set(&PageModel::fast, true)}},
         "-WARP\n01\n-FAST\n"},
    };
    for (const KeyCycle& cycle : cycles) {
        run_key_cycle(cycle, false);
    }
}

// Level 1 is the start, so the first comma must change nothing. The 98 presses of the full stop
// then reach 99, and one more must leave it there.
TEST(SelectionPageKeys, LevelStopsAtOneAndNinetyNineAndTitlesEndAtThirtyTwo) {
    PageRun run;
    PageModel model;
    model.wads = numbered_wads(1);
    std::string script = "key ,\n" + run.snap("1");
    // The variable is the level expected after the press. Snapshots are taken only at 32, the last
    // level with a title, at 33, the first without one, and at the upper limit.
    for (int level = 2; level <= 99; ++level) {
        script +=
            "key .\n" + (level == 32 || level == 33 || level == 99 ? run.snap(std::to_string(level))
                                                                   : std::string());
    }
    script += "key .\n" + run.snap("99-again") + "key ENTER\n";
    RunResult result = run.run(model, script);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Each value here needs a snapshot of the same name from the script, and 99 must stay last
    // because the check after the loop composes its page from the level left in the model.
    for (int level : {1, 32, 33, 99}) {
        model.warp_level = level;
        Page page = compose_page(model);
        page.recolour(WAD_NAME(1), LIGHT_RED);
        EXPECT_TRUE(same_page(page, run.snapped(std::to_string(level)))) << "level " << level;
    }
    Page at_99 = compose_page(model);
    at_99.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(at_99, run.snapped("99-again")));
    EXPECT_EQ(run.start_opt(), dos_text("-WARP\n99\n"));
}

// A click of the mouse and what it does: the option changes and the pointer's line shows.
struct ClickStep {
    Region where;
    std::function<void(PageModel&)> change;
    // Usually the region clicked; NOTHING where the field cannot be used and so must not light up.
    Region highlighted;
};

// start_opt: the lines of START.OPT after the last click and Enter.
void run_clicks(const char* name, const std::string& config, PageModel model,
                const std::vector<ClickStep>& steps, const char* start_opt) {
    // The model arrives by value, so the changes made here do not reach the caller and one test
    // can start several runs from the same model.
    PageRun run;
    run.mouse = true;
    run.config_lines = config;
    std::string script;
    for (size_t i = 0; i < steps.size(); ++i) {
        script += click_on(steps[i].where) + run.snap(std::to_string(i));
    }
    RunResult result = run.run(model, script + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << name << result.err;
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].change(model);
        // A new page for each click keeps the highlight of the previous one from carrying over.
        Page page = compose_page(model);
        page.recolour(steps[i].highlighted, LIGHT_RED);
        EXPECT_TRUE(same_page(page, run.snapped(std::to_string(i))))
            << name << " after click " << i + 1;
    }
    EXPECT_EQ(run.start_opt(), dos_text(start_opt)) << name;
}

TEST(SelectionPageClicks, SkillAndPlayTypeTakeTheLineClicked) {
    PageModel model;
    model.wads = numbered_wads(2);
    std::vector<ClickStep> skill_steps;
    // A click takes the line's own value whatever the current one is; the jump from 2 to 4 would
    // fail if it merely stepped on like the S key. Ending on 3, the default, keeps START.OPT at
    // one empty line.
    for (int line : {5, 1, 2, 4, 3}) {
        skill_steps.push_back({SKILL_LINE(line), skill(line), SKILL_LINE(line)});
    }
    run_clicks("skill", "", model, skill_steps, "\n");

    // Clicks on the players line step through the value that the play type uses: COM port 2, 3, 4,
    // 1 under type 3, then players 3, 4, 2 under type 2. Under type 1 the same click does nothing
    // and the line is not highlighted.
    run_clicks("play type", "", model,
               {{PLAY_TYPE_LINE(3), play_type(3), PLAY_TYPE_LINE(3)},
                {PLAYERS_LINE, com_port(2), PLAYERS_LINE},
                {PLAYERS_LINE, com_port(3), PLAYERS_LINE},
                {PLAYERS_LINE, com_port(4), PLAYERS_LINE},
                {PLAYERS_LINE, com_port(1), PLAYERS_LINE},
                {PLAY_TYPE_LINE(2), play_type(2), PLAY_TYPE_LINE(2)},
                {PLAYERS_LINE, players(3), PLAYERS_LINE},
                {PLAYERS_LINE, players(4), PLAYERS_LINE},
                {PLAYERS_LINE, players(2), PLAYERS_LINE},
                {PLAY_TYPE_LINE(1),
                 [](PageModel& m) {
                     m.play_type = 1;
                     m.players_tail = LIGHT_RED; // the line was drawn under the pointer last
                 },
                 PLAY_TYPE_LINE(1)},
                {PLAYERS_LINE, unchanged, NOTHING}},
               "\n");
}

TEST(SelectionPageClicks, SwitchesAndLevelArrows) {
    PageModel model;
    model.wads = numbered_wads(2);
    // Flips the model's current value, so the result depends on the steps before: the two clicks
    // on the no-monsters line switch it on and off again.
    auto toggle = [](bool PageModel::*flag) {
        return [flag](PageModel& m) { m.*flag = !(m.*flag); };
    };
    run_clicks("switches", "", model,
               {{DEATHMATCH_LINE, toggle(&PageModel::deathmatch), DEATHMATCH_LINE},
                {ALTDEATH_LINE,
                 [](PageModel& m) {
                     m.altdeath = true;
                     m.deathmatch = false;
                 },
                 ALTDEATH_LINE},
                {RESPAWN_LINE, toggle(&PageModel::respawn), RESPAWN_LINE},
                {FAST_LINE, toggle(&PageModel::fast), FAST_LINE},
                {NOMONSTERS_LINE,
                 [](PageModel& m) {
                     m.no_monsters = true;
                     m.respawn = m.fast = false;
                 },
                 NOMONSTERS_LINE},
                {NOMONSTERS_LINE, toggle(&PageModel::no_monsters), NOMONSTERS_LINE}},
               "-DEATHMATCH\n-ALTDEATH\n");

    // The arrows lead 2, 3, 2, 1, so the level ends where it began and START.OPT gets no -WARP.
    auto level = [](int value) { return [value](PageModel& m) { m.warp_level = value; }; };
    run_clicks("level", "", model,
               {{LEVEL_UP_ARROW, level(2), LEVEL_UP_ARROW},
                {LEVEL_UP_ARROW, level(3), LEVEL_UP_ARROW},
                {LEVEL_DOWN_ARROW, level(2), LEVEL_DOWN_ARROW},
                {LEVEL_DOWN_ARROW, level(1), NOTHING}}, // dark grey at 1, not highlighted
               "\n");
}

TEST(SelectionPageClicks, ALockedPlayersOrComPortLineStaysDarkGreyAndUnchanged) {
    struct Locked {
        const char* config;
        int play_type;
        // Selects which of the two custom driver flags the model gets; exactly one is set in each
        // case.
        bool ipx;
    };
    for (const Locked& locked :
         {Locked{"SETPLAYTYPE IPX\nIPXDRIVER MYIPX\n", 2, true},
          Locked{"SETPLAYTYPE SERIAL\nSERDRIVER c:\\NET\\SER.EXE\n", 3, false}}) {
        PageRun run;
        run.mouse = true;
        run.config_lines = locked.config;
        PageModel model;
        model.wads = numbered_wads(2);
        model.play_type = locked.play_type;
        model.custom_ipx = locked.ipx;
        model.custom_serial = !locked.ipx;
        // Keys, hovering and a click are all tried on the locked line. The S that follows the
        // snapshots shows that the program still takes input: skill goes from 3 to 4, which is
        // what START.OPT reports.
        std::string script = "key N\nkey C\n" + mouse_on(PLAYERS_LINE) + "idle 1\n" +
                             run.snap("hover") + click_on(PLAYERS_LINE) + run.snap("clicked") +
                             "key S\nkey ENTER\n";
        RunResult result = run.run(model, script);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        Page page = compose_page(model);
        // Checks the expectation itself, so the two comparisons below cannot agree on a line that
        // is not dark grey.
        EXPECT_EQ(page.at(6, 55).colour, DARK_GREY);
        EXPECT_TRUE(same_page(page, run.snapped("hover"))) << locked.config;
        EXPECT_TRUE(same_page(page, run.snapped("clicked"))) << locked.config;
        // No network item, but the separator stays: the file begins with an empty line.
        EXPECT_EQ(run.start_opt(), dos_text("\n-WARP\n01\n-SKILL\n4\n"));
    }
}

TEST(SelectionPageHelp, HelpPageLeavesOutWhatTheSetUpCannotUse) {
    struct HelpCase {
        bool mouse;
        const char* config;
        bool custom_ipx;
        bool custom_serial;
        const char* start_opt;
    };
    // The cases cover both mouse settings and each custom driver. A driver alone, without a play
    // type that uses it, adds nothing to START.OPT.
    for (const HelpCase& help :
         {HelpCase{false, "", false, false, "\n"}, HelpCase{true, "", false, false, "\n"},
          HelpCase{false, "IPXDRIVER IPX2\n", true, false, "\n"},
          HelpCase{true, "SERDRIVER sersetup\n", false, true, "\n"}}) {
        PageRun run;
        run.mouse = help.mouse;
        run.config_lines = help.config;
        PageModel model;
        model.wads = numbered_wads(40);
        model.custom_ipx = help.custom_ipx;
        model.custom_serial = help.custom_serial;
        RunResult result = run.run(model, "key F1\n" + run.snap("help") + "key X\n" +
                                              run.snap("closed") + "key ENTER\n");
        ASSERT_EQ(result.exit_code, 0) << result.err;
        Page page = compose_page(model);
        // The help box is drawn on a copy, because the page without it is still needed for the
        // snapshot taken after closing.
        Page with_help = page;
        compose_help_page(with_help, help.mouse, help.custom_ipx, help.custom_serial);
        EXPECT_TRUE(same_page(with_help, run.snapped("help"))) << help.mouse << help.config;
        // Closed again: no highlight and, without a mouse, no list cursor either.
        EXPECT_TRUE(same_page(page, run.snapped("closed"))) << help.mouse << help.config;
        EXPECT_EQ(run.start_opt(), dos_text(help.start_opt)) << help.mouse << help.config;
    }
}

TEST(SelectionPageHelp, EscapeClosesTheHelpPageWithoutAborting) {
    PageModel model;
    model.wads = numbered_wads(2);
    PageRun run;
    // S after ESC proves that the selection page is still running: the skill moves from 3 to 4 and
    // appears in START.OPT.
    RunResult result =
        run.run(model, "key F1\nkey ESC\n" + run.snap("closed") + "key S\nkey ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(same_page(compose_page(model), run.snapped("closed")));
    EXPECT_EQ(run.start_opt(), dos_text("-WARP\n01\n-SKILL\n4\n"));
}

TEST(SelectionPageHelp, AfterTheHelpPageTheFieldUnderThePointerIsHighlightedAgain) {
    PageModel model;
    model.wads = numbered_wads(2);
    PageRun run;
    run.mouse = true;
    RunResult result =
        run.run(model, mouse_on(SKILL_LINE(2)) + "idle 1\nkey F1\n" + run.snap("help") +
                           "key SPACE\n" + run.snap("closed") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page help = compose_page(model); // the box took the highlight away
    compose_help_page(help, true, false, false);
    EXPECT_TRUE(same_page(help, run.snapped("help")));
    Page closed = compose_page(model);
    // The highlight must return without any new pointer movement, since the script only presses a
    // key to close the box.
    closed.recolour(SKILL_LINE(2), LIGHT_RED);
    EXPECT_TRUE(same_page(closed, run.snapped("closed")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

} // namespace
