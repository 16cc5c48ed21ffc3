// The WAD list: the keyboard's list cursor, the mouse highlight, the pages, and positions
// that hold no WAD.
#include "screen/page_composer.h"

#include <gtest/gtest.h>

using namespace page_test;

namespace {

// One key and the position the list cursor must then be on.
struct CursorStep {
    const char* key;
    // Counted from 1 down the three columns of 18: 1 to 18, 19 to 36, 37 to 54.
    int position;
};

struct CursorWalk {
    const char* name;
    int wads;
    std::vector<CursorStep> steps;
    const char* start_opt; // after the last step and Enter
};

// Plays the steps in one run with a snapshot after each, named by the step's index, then compares
// each snapshot with a page composed afresh in which just the expected name is light red. A
// highlight left behind on the previous name therefore fails the step too. The walk starts from
// position 1 and selects nothing, and each later step depends on those before it.
void walk_cursor(const CursorWalk& walk) {
    PageRun run;
    PageModel model;
    model.wads = numbered_wads(walk.wads);
    std::string script;
    for (size_t i = 0; i < walk.steps.size(); ++i) {
        script += std::string("key ") + walk.steps[i].key + "\n" + run.snap(std::to_string(i));
    }
    RunResult result = run.run(model, script + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << walk.name << result.err;
    for (size_t i = 0; i < walk.steps.size(); ++i) {
        Page page = compose_page(model);
        page.recolour(WAD_NAME(walk.steps[i].position), LIGHT_RED);
        EXPECT_TRUE(same_page(page, run.snapped(std::to_string(i))))
            << walk.name << ", step " << i + 1 << ": " << walk.steps[i].key << " to "
            << walk.steps[i].position;
    }
    EXPECT_EQ(run.start_opt(), dos_text(walk.start_opt)) << walk.name;
}

// Up and down stay within a column of 18. Left and right move by 18 and keep the row: from 54,
// right gives 72, which wraps by 54 to 18, and from 1, left gives -17, which wraps to 37.
TEST(ListCursor, WrapsWithinAFullPage) {
    walk_cursor({"full page",
                 54,
                 {{"UP", 18},
                  {"DOWN", 1},
                  {"LEFT", 37},
                  {"UP", 54}, // the top of the third column goes to its bottom
                  {"RIGHT", 18},
                  {"RIGHT", 36},
                  {"RIGHT", 54},
                  {"DOWN", 37},
                  {"RIGHT", 1},
                  {"LEFT", 37},
                  {"LEFT", 19},
                  {"LEFT", 1}},
                 "\n"});
}

// A sideways move that lands on an empty position goes on in the same direction to the next column
// that has a WAD in that row. From 18, left tries 54, which is empty, and stops at 36.
TEST(ListCursor, WrapsWithinAPartlyFilledPage) {
    walk_cursor({"40 WADs: the third column holds 37 to 40",
                 40,
                 {{"LEFT", 37},
                  {"DOWN", 38},
                  {"DOWN", 39},
                  {"DOWN", 40},
                  {"DOWN", 37}, // the last WAD of the column goes to its top
                  {"UP", 40},
                  {"RIGHT", 4},
                  {"UP", 3},
                  {"UP", 2},
                  {"UP", 1},
                  {"UP", 18},
                  {"RIGHT", 36},
                  {"RIGHT", 18}, // nothing below position 54: the first column
                  {"LEFT", 36},  // position 54 is empty, so the second column
                  {"LEFT", 18}},
                 "\n"});
    // With two columns begun, left from 1 skips the empty 37 and stops at 19. From 3, both 39 and
    // 21 are empty, so the search comes round to 3 itself.
    walk_cursor({"20 WADs: the second column holds 19 and 20",
                 20,
                 {{"LEFT", 19},
                  {"DOWN", 20},
                  {"DOWN", 19},
                  {"UP", 20},
                  {"LEFT", 2},
                  {"DOWN", 3},
                  {"LEFT", 3}, // no WAD to the right in either column: it stays
                  {"RIGHT", 3},
                  {"UP", 2},
                  {"RIGHT", 20}},
                 "\n"});
}

TEST(ListCursor, KeypadWithNumLockActsAsTheArrowKeys) {
    walk_cursor({"keypad", 54, {{"KP8", 18}, {"KP2", 1}, {"KP4", 37}, {"KP6", 1}}, "\n"});
}

// The cursor goes to 2, where space is pressed twice, then to 3, where it is pressed once, and
// ends on 4. A selected WAD under the cursor is light green and an unselected one light red.
TEST(ListCursor, SpaceTogglesTheWadUnderTheCursor) {
    PageRun run;
    PageModel model;
    model.wads = numbered_wads(5);
    RunResult result =
        run.run(model, "key DOWN\nkey SPACE\n" + run.snap("on") + "key SPACE\n" + run.snap("off") +
                           "key DOWN\nkey SPACE\nkey DOWN\n" + run.snap("moved") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The snapshots are checked out of script order: the model starts with nothing selected, which
    // is the state of the off snapshot.
    Page off = compose_page(model);
    off.recolour(WAD_NAME(2), LIGHT_RED);
    EXPECT_TRUE(same_page(off, run.snapped("off")));
    model.wads[1].selected = true;
    Page on = compose_page(model);
    on.recolour(WAD_NAME(2), LIGHT_GREEN);
    EXPECT_TRUE(same_page(on, run.snapped("on")));

    model.wads[1].selected = false;
    model.wads[2].selected = true;
    Page moved = compose_page(model); // WAD 3 selected, plain green; cursor on 4
    moved.recolour(WAD_NAME(4), LIGHT_RED);
    EXPECT_TRUE(same_page(moved, run.snapped("moved")));
    EXPECT_EQ(run.start_opt(), dos_text("-FILE\nWAD003.WAD\n"));
}

TEST(ListCursor, PageUpPullsTheCursorBackOnAShortLastPage) {
    PageRun run;
    PageModel model;
    model.wads = numbered_wads(59); // the second page holds 5
    // Two steps right lead to 37 and three down to 40. PGUP turns forward, to the page of 5, where
    // 40 is pulled back to 5. PGDN returns to the first page, and the cursor stays at 5 rather
    // than going back to 40.
    std::string to_40 = "key RIGHT\nkey RIGHT\nkey DOWN\nkey DOWN\nkey DOWN\n";
    RunResult result = run.run(model, to_40 + "key PGUP\n" + run.snap("last") + "key PGDN\n" +
                                          run.snap("back") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page back = compose_page(model);
    back.recolour(WAD_NAME(5), LIGHT_RED);
    EXPECT_TRUE(same_page(back, run.snapped("back")));
    model.current_page = 1;
    Page last = compose_page(model);
    last.recolour(WAD_NAME(5), LIGHT_RED);
    EXPECT_TRUE(same_page(last, run.snapped("last")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

// Space selects WAD 1, and the two page turns redraw the cursor on it light red, not the light
// green that space gives. The selection itself is kept: once the cursor moves on, WAD 1 has its
// selected colour again, and it still goes into start_opt.
TEST(ListCursor, AfterAPageChangeTheCursorIsLightRedEvenOnASelectedWad) {
    PageRun run;
    PageModel model;
    model.wads = numbered_wads(60);
    RunResult result = run.run(model, "key SPACE\nkey PGUP\nkey PGDN\n" + run.snap("turned") +
                                          "key DOWN\n" + run.snap("moved") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    model.wads[0].selected = true;
    Page turned = compose_page(model);
    turned.recolour(WAD_NAME(1), LIGHT_RED);
    EXPECT_TRUE(same_page(turned, run.snapped("turned")));
    Page moved = compose_page(model);
    moved.recolour(WAD_NAME(2), LIGHT_RED);
    EXPECT_TRUE(same_page(moved, run.snapped("moved")));
    EXPECT_EQ(run.start_opt(), dos_text("-FILE\nWAD001.WAD\n"));
}

struct MouseList : ::testing::Test {
    PageRun run;
    PageModel model;
    void SetUp() override {
        run.mouse = true;
        model.wads = numbered_wads(60);
    }
};

TEST_F(MouseList, TheHighlightFollowsThePointerFromNameToName) {
    // The pointer visits 21 without a snapshot so that there is a highlight for the move into the
    // gap to clear.
    RunResult result = run.run(
        model, mouse_on(WAD_NAME(3)) + "idle 1\n" + run.snap("3") + mouse_on(WAD_NAME(40)) +
                   "idle 1\n" + run.snap("40") + mouse_on(WAD_DESCRIPTION(40)) + "idle 1\n" +
                   run.snap("description") + mouse_on(WAD_NAME(21)) + "idle 1\n" +
                   mouse_on(13, 26) + "idle 1\n" + run.snap("gap") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page plain = compose_page(model);
    for (int position : {3, 40}) {
        Page page = plain;
        page.recolour(WAD_NAME(position), LIGHT_RED);
        EXPECT_TRUE(same_page(page, run.snapped(std::to_string(position)))) << position;
    }
    EXPECT_TRUE(same_page(plain, run.snapped("description")));
    EXPECT_TRUE(same_page(plain, run.snapped("gap")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

// A press toggles when the button goes down and not again while it is held. Releasing it changes
// nothing; the second press clears the selection, and the name is then light red under the
// pointer.
TEST_F(MouseList, APressTogglesOnceAndRedrawsAtOnce) {
    RunResult result =
        run.run(model, mouse_on(WAD_NAME(7), "L") + "idle 1\n" + run.snap("pressed") + "idle 3\n" +
                           run.snap("held") + mouse_on(WAD_NAME(7)) + "idle 1\n" +
                           mouse_on(WAD_NAME(7), "L") + "idle 1\n" + mouse_on(WAD_NAME(7)) +
                           "idle 1\n" + run.snap("twice") + click_on(WAD_NAME(8)) +
                           click_on(WAD_DESCRIPTION(9)) + run.snap("description") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    model.wads[6].selected = true;
    Page pressed = compose_page(model);
    pressed.recolour(WAD_NAME(7), LIGHT_GREEN);
    EXPECT_TRUE(same_page(pressed, run.snapped("pressed")));
    EXPECT_TRUE(same_page(pressed, run.snapped("held")));

    model.wads[6].selected = false;
    Page twice = compose_page(model);
    twice.recolour(WAD_NAME(7), LIGHT_RED);
    EXPECT_TRUE(same_page(twice, run.snapped("twice")));

    model.wads[7].selected = true;
    // No name is recoloured, as the pointer is on a description. The click there selected nothing:
    // WAD 8 is the one selected.
    EXPECT_TRUE(same_page(compose_page(model), run.snapped("description")));
    EXPECT_EQ(run.start_opt(), dos_text("-FILE\nWAD008.WAD\n"));
}

// With two pages, one click reaches either end. The hover snapshot is still the first page: the
// pointer alone turns nothing.
TEST_F(MouseList, ThePageArrowsTurnThePagesOnAPress) {
    RunResult result =
        run.run(model, mouse_on(PAGE_FORWARD_ARROW) + "idle 1\n" + run.snap("hover") +
                           click_on(PAGE_FORWARD_ARROW) + run.snap("turned") +
                           click_on(PAGE_BACK_ARROW) + run.snap("back") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page hover = compose_page(model);
    hover.recolour(PAGE_FORWARD_ARROW, LIGHT_RED);
    EXPECT_TRUE(same_page(hover, run.snapped("hover")));
    // On the last page the forward arrow is dark grey even under the pointer.
    model.current_page = 1;
    EXPECT_TRUE(same_page(compose_page(model), run.snapped("turned")));
    // Back on the first page the back arrow is dark grey under the pointer too.
    model.current_page = 0;
    EXPECT_TRUE(same_page(compose_page(model), run.snapped("back")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

// With a mouse the keyboard's page turn keeps wad_cursor where the highlight was, past the
// last WAD of a short page; leaving that position must not draw a name there.
TEST_F(MouseList, LeavingAHighlightPastTheLastWadOfTheNewPageDrawsNothing) {
    // Position 40 of the second page would be WAD 94 of 60. Both snapshots must equal the page
    // with no highlight at all, unlike the keyboard's cursor, which is pulled back to the last
    // WAD.
    RunResult result = run.run(model, mouse_on(WAD_NAME(40)) + "idle 1\nkey PGUP\n" +
                                          run.snap("turned") + mouse_on(WAD_DESCRIPTION(40)) +
                                          "idle 1\n" + run.snap("left") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    model.current_page = 1;
    Page page = compose_page(model);
    EXPECT_TRUE(same_page(page, run.snapped("turned")));
    EXPECT_TRUE(same_page(page, run.snapped("left")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

// If the keys acted, DOWN would move the highlight off 2 and SPACE would put a WAD into start_opt.
// Enter still works, as it ends the run.
TEST_F(MouseList, ArrowKeysAndSpaceDoNothingWithAMouse) {
    RunResult result = run.run(model, mouse_on(WAD_NAME(2)) + "idle 1\n" +
                                          "key DOWN\nkey SPACE\nkey LEFT\nkey KP2\n" +
                                          run.snap("keys") + "key ENTER\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    Page page = compose_page(model);
    page.recolour(WAD_NAME(2), LIGHT_RED);
    EXPECT_TRUE(same_page(page, run.snapped("keys")));
    EXPECT_EQ(run.start_opt(), dos_text("\n"));
}

} // namespace
