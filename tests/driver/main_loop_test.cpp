// Which key and which mouse cell reach which action, in which order, and the two aborts.
#include "screen/page_composer.h"

#include <gtest/gtest.h>

using namespace page_test;

namespace {

// Scripted keys and mouse states drive the whole program, and each result is checked from outside.
// The screen is compared with a page composed from a PageModel plus the one region expected in
// light red, and START.OPT shows which options took effect. An abort shows as exit code 1, its
// message and no launch files. The model is also handed to the run, so a test changes it only
// afterwards, to what the keys and clicks should have made of it.
const std::string ABORTED = "Program aborted - Thank you for using DOOM ][ Velmora2\n";

struct MainLoop : ::testing::Test {
    PageRun run;
    PageModel model;
    // Sixty WADs take more than one page, which the paging keys need to have any effect.
    void SetUp() override { model.wads = numbered_wads(60); }

    // Neither launch file may exist, so the abort has to come before the first of them is written.
    // `what` names the case in each message, as some callers run many in a loop.
    void expect_aborted(const RunResult& result, const std::string& what) {
        EXPECT_EQ(result.exit_code, 1) << what << result.err;
        EXPECT_EQ(result.err, ABORTED) << what;
        EXPECT_FALSE(fs::exists(run.drives.c / "START.BAT")) << what;
        EXPECT_FALSE(fs::exists(run.drives.c / "START.OPT")) << what;
    }
};

// The skill that S set to 4 must still show after ESC, with the highlight still on the first WAD
// name.
TEST_F(MainLoop, EscapeAbortsWithThePageLeftAsItWas) {
    RunResult result = run.run(model, "key S\nkey ESC\n");
    expect_aborted(result, "escape");
    model.skill = 4;
    Page page = compose_page(model);
    page.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(page, run.screen()));
}

// The places mix fields with cells that belong to none. The ENTER after the idle passes is a way
// out: if the right button were ignored, the run would end normally and fail the check for exit
// code 1.
TEST_F(MainLoop, TheRightButtonAbortsWhereverThePointerIs) {
    run.mouse = true;
    const Region places[] = {SKILL_LINE(2), WAD_NAME(5), WAD_DESCRIPTION(5), START_BUTTON,
                             {8, 21, 1},    {30, 80, 1}, {1, 1, 1}};
    for (const Region& place : places) {
        // With "LR" on START_BUTTON the right button has to win, because a left press there alone
        // would start the game.
        for (const char* buttons : {"R", "LR"}) {
            RunResult result = run.run(model, mouse_on(place, buttons) + "idle 5\nkey ENTER\n");
            expect_aborted(result, "right button at row " + std::to_string(place.row) + " column " +
                                       std::to_string(place.column) + " " + buttons);
        }
    }
}

// The button goes down while the help page is up and is not released. Key X closes the page, and
// the idle passes then let the loop see the held button and abort before ENTER is reached.
TEST_F(MainLoop, TheRightButtonWaitsWhileTheHelpPageIsUp) {
    run.mouse = true;
    RunResult result =
        run.run(model, "key F1\n" + mouse_on(SKILL_LINE(1), "R") + "key X\nidle 3\nkey ENTER\n");
    expect_aborted(result, "right button in the help page");
    EXPECT_TRUE(same_page(compose_page(model), run.screen())) << "the help page was closed first";
}

// Six keys change six fields of the model, so a lower-case letter that was dropped would show both
// on the page and in START.OPT.
TEST_F(MainLoop, LowerCaseLettersActLikeUpperCase) {
    RunResult result = run.run(model, "key s\nkey t\nkey d\nkey f\nkey p\nkey .\nkey ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    model.skill = 4;
    model.play_type = 2;
    model.deathmatch = model.fast = model.respawn = true;
    model.warp_level = 2;
    // The level stands twice: once beside the -NODES and -SOCKET lines and again after -FAST.
    EXPECT_EQ(run.start_opt(), dos_text("-NODES\n2\n-SOCKET\n0\n-WARP\n02\n-SKILL\n4\n-DEATHMATCH\n"
                                        "-RESPAWN\n-FAST\n-WARP\n02\n"));
    Page page = compose_page(model);
    page.recolour(START_BUTTON, LIGHT_RED);
    EXPECT_TRUE(same_page(page, run.screen()));
}

// The snapshots are taken before ENTER, which would move the highlight to START. "kp3" has to
// equal the first page again, so the dropped keys are tried from a known state.
TEST_F(MainLoop, KeysThatShareAScanCodeActAlikeAndOthersAreDropped) {
    // Keypad 9 and 3 with Num Lock are Page Up and Page Down; the rest does nothing.
    RunResult result = run.run(
        model, "key KP9\n" + run.snap("kp9") + "key KP3\n" + run.snap("kp3") +
                   "key F2\nkey F3\nkey F4\nkey F6\nkey F9\nkey F10\nkey F11\nkey F12\n"
                   "key 0x5400\nkey 0x5E00\nkey 0x6800\nkey INS\nkey HOME\nkey END\nkey TAB\n"
                   "key BACKSPACE\nkey x\nkey 1\n" +
                   run.snap("dropped") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page first = compose_page(model);
    first.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(first, run.snapped("kp3")));
    EXPECT_TRUE(same_page(first, run.snapped("dropped")));
    // Pages count from 0, so 1 is the second page; the highlight is on its first name.
    model.current_page = 1;
    Page second = compose_page(model);
    second.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(second, run.snapped("kp9")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

// Gaps are placed between fields, so a highlight that stayed behind on the field before would
// show. The pointer only rests and no button is pressed, so the options must end as they began.
TEST_F(MainLoop, TheHighlightFollowsThePointerAndLeavesForGaps) {
    run.mouse = true;
    struct Stop {
        Region where;
        Region highlighted;
    };
    const std::vector<Stop> stops = {
        {SKILL_LINE(4), SKILL_LINE(4)},
        {SKILL_LINE(5), SKILL_LINE(5)},
        {{8, 21, 1}, NOTHING}, // the blank between the buttons and the options
        {DEATHMATCH_LINE, DEATHMATCH_LINE},
        {{2, 40, 1}, NOTHING},
        {ALTDEATH_LINE, ALTDEATH_LINE},
        {NOMONSTERS_LINE, NOMONSTERS_LINE},
        {RESPAWN_LINE, RESPAWN_LINE},
        {FAST_LINE, FAST_LINE},
        {LEVEL_UP_ARROW, LEVEL_UP_ARROW},
        {{3, 7, 6}, NOTHING}, // the map label
        {PLAY_TYPE_LINE(2), PLAY_TYPE_LINE(2)},
        {AUTO_SELECT_BUTTON, AUTO_SELECT_BUTTON},
        {READ_PREVIOUS_BUTTON, READ_PREVIOUS_BUTTON},
        {START_BUTTON, START_BUTTON}, // resting on START only highlights it
        {PAGE_FORWARD_ARROW, PAGE_FORWARD_ARROW},
        {{11, 64, 1}, NOTHING}, // the page counter
        {WAD_NAME(30), WAD_NAME(30)},
        {{12, 30, 1}, NOTHING},
    };
    std::string script;
    for (size_t i = 0; i < stops.size(); ++i) {
        // The idle passes give the loop time to act on the move before the screen is taken.
        // Snapshots are named from 0, while the failure message counts stops from 1.
        script += mouse_on(stops[i].where) + "idle 2\n" + run.snap(std::to_string(i));
    }
    RunResult result = run.run(model, script + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    for (size_t i = 0; i < stops.size(); ++i) {
        Page page = compose_page(model);
        page.recolour(stops[i].highlighted, LIGHT_RED);
        EXPECT_TRUE(same_page(page, run.snapped(std::to_string(i)))) << "stop " << i + 1;
    }
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

// The left button stays down across three fields, with idle passes on each in which a repeated
// action would show.
TEST_F(MainLoop, AHeldButtonActsOnce) {
    run.mouse = true;
    RunResult result =
        run.run(model, mouse_on(DEATHMATCH_LINE, "L") + "idle 6\n" + mouse_on(LEVEL_UP_ARROW, "L") +
                           "idle 5\n" + mouse_on(SKILL_LINE(1), "L") + "idle 5\n" +
                           run.snap("held") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Moving with the button held is no new press: only the first field changed.
    model.deathmatch = true;
    Page page = compose_page(model);
    // The highlight still follows the pointer while the button is held, although the skill does
    // not change.
    page.recolour(SKILL_LINE(1), LIGHT_RED);
    EXPECT_TRUE(same_page(page, run.snapped("held")));
    // Deathmatch alone brings no -WARP line, unlike the skill or no-monsters options in the tests
    // below.
    EXPECT_EQ(run.start_opt(), dos_text("-DEATHMATCH\n"));
}

// The script has no ENTER, so the press itself must end the loop and write the launch files.
TEST_F(MainLoop, AFreshPressOnStartEndsTheLoop) {
    run.mouse = true;
    RunResult result = run.run(model, "key M\n" + mouse_on(START_BUTTON, "L") + "idle 1\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    model.no_monsters = true;
    Page page = compose_page(model);
    page.recolour(START_BUTTON, LIGHT_RED);
    EXPECT_TRUE(same_page(page, run.screen()));
    EXPECT_EQ(run.start_opt(), dos_text("-WARP\n01\n-NOMONSTERS\n"));
}

// ENTER highlights START, so the final page tells the order: had the mouse been served before the
// key, START would be light red instead of the second skill line.
TEST_F(MainLoop, AKeyAndAMouseDispatchShareOnePassKeyFirst) {
    run.mouse = true;
    // The mouse event is seen by the poll of the pass that took it, so its dispatch falls in
    // the pass of the key after it.
    RunResult result = run.run(model, mouse_on(FAST_LINE) + "key S\n" + run.snap("both") +
                                          mouse_on(SKILL_LINE(2)) + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    model.skill = 4;
    Page both = compose_page(model);
    both.recolour(FAST_LINE, LIGHT_RED);
    EXPECT_TRUE(same_page(both, run.snapped("both")));
    // Enter ends the loop although the mouse moved in its pass, whose dispatch then took the
    // highlight from START.
    Page last = compose_page(model);
    last.recolour(SKILL_LINE(2), LIGHT_RED);
    EXPECT_TRUE(same_page(last, run.screen()));
    // The pointer only rested on FAST_LINE and SKILL_LINE(2), so there is no -FAST and the skill
    // is still the 4 that S set.
    EXPECT_EQ(run.start_opt(), dos_text("-WARP\n01\n-SKILL\n4\n"));
}

// Both commands are expected to leave the model as it was here, so the highlight is the only
// difference between the two snapshots. They are taken before ENTER moves it to START.
TEST_F(MainLoop, TheButtonsOfTheCommandsTakeTheHighlight) {
    run.mouse = true;
    RunResult result =
        run.run(model, click_on(AUTO_SELECT_BUTTON) + run.snap("auto") +
                           click_on(READ_PREVIOUS_BUTTON) + run.snap("read") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page autos = compose_page(model);
    autos.recolour(AUTO_SELECT_BUTTON, LIGHT_RED);
    EXPECT_TRUE(same_page(autos, run.snapped("auto")));
    Page read = compose_page(model);
    read.recolour(READ_PREVIOUS_BUTTON, LIGHT_RED);
    EXPECT_TRUE(same_page(read, run.snapped("read")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

} // namespace
