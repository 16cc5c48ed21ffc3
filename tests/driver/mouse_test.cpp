// The mouse driver as the page sees it: cells, buttons and the fresh press.
#include "platform/platform.h"
#include "platform/screens/headless_view.h"
#include "run/mouse.h"
#include "run/program_state.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// Drives the mouse calls against an in-process machine whose input is a script file, and reads the
// result back from the global program_state. start() has to come first, since it writes the script
// and builds the machine that is told its path. The process id in the path keeps test processes
// running side by side from sharing a script.
struct Mouse : ::testing::Test {
    std::unique_ptr<InProcessMachine> machine;
    fs::path script = fs::temp_directory_path() / ("velmora-mouse-" + std::to_string(getpid()));

    void start(bool installed, const std::string& events = "") {
        write_file(script, events);
        machine = std::make_unique<InProcessMachine>(
            fs::path{},
            std::vector<std::pair<std::string, std::string>>{
                {"VELMORA_MOUSE", installed ? "1" : "0"}, {"VELMORA_INPUT", script.string()}});
        // Only the low byte decides: 0xFFFF from a present driver leaves 0xFF, and 0 means no
        // driver.
        program_state.mouse_present = (mouse_reset() & 0xFF) != 0;
    }
    // The next script event, then a poll that sees it.
    const MouseState& poll_next_event() {
        // Asking for a key is what moves the script on by one event; a mouse or idle event is no
        // key, so the answer must be false. The returned reference is to the one global state, so
        // the next poll changes what it shows.
        EXPECT_FALSE(bios_key_ready());
        mouse_poll();
        return program_state.mouse;
    }
    void TearDown() override {
        machine.reset();
        fs::remove(script);
    }
};

TEST_F(Mouse, WithoutADriverNothingIsShownOrHidden) {
    start(false);
    EXPECT_EQ(mouse_reset(), 0);
    EXPECT_FALSE(program_state.mouse_present);
    mouse_show();
    mouse_hide();
    EXPECT_EQ(headless_show_calls(), 0);
    EXPECT_EQ(headless_hide_calls(), 0);
}

TEST_F(Mouse, WithADriverShowAndHideReachIt) {
    start(true);
    EXPECT_EQ(mouse_reset(), 0xFFFF);
    EXPECT_TRUE(program_state.mouse_present);
    mouse_show();
    // The flag starts at -1 and counts: one show gives 0, two hides give -2, and the last show
    // brings it back only to -1, so the cursor stays hidden.
    EXPECT_EQ(headless_cursor_flag(), 0);
    mouse_hide();
    mouse_hide();
    mouse_show();
    EXPECT_EQ(headless_cursor_flag(), -1);
    EXPECT_EQ(headless_show_calls(), 2);
    EXPECT_EQ(headless_hide_calls(), 2);
}

TEST_F(Mouse, PixelsBecomeCells) {
    start(true, "mouse 639 479\nmouse 0 0\nmouse 7 15\nmouse 8 16\nmouse 327 241\n");
    struct Cell {
        int col;
        int row;
    };
    // A cell is 8 pixels wide and 16 high, rounded down: 639, 479 gives 79, 29 and 327, 241 gives
    // 40, 15. Pixel 7, 15 is the last of cell 0, 0 and 8, 16 the first of cell 1, 1.
    for (Cell want : {Cell{79, 29}, Cell{0, 0}, Cell{0, 0}, Cell{1, 1}, Cell{40, 15}}) {
        const MouseState& mouse = poll_next_event();
        EXPECT_EQ(mouse.col, want.col);
        EXPECT_EQ(mouse.row, want.row);
    }
}

TEST_F(Mouse, MovedComparesWithTheCellOfTheLastDispatch) {
    start(true, "mouse 100 100\nmouse 103 108\nmouse 104 112\n");
    program_state.mouse.prev_col = 12;
    program_state.mouse.prev_row = 6;
    EXPECT_FALSE(poll_next_event().moved) << "pixel 100, 100 is cell 12, 6";
    EXPECT_FALSE(poll_next_event().moved) << "a few pixels within the cell";
    // Pixel 104, 112 is cell 13, 7, the first event outside the cell set above.
    EXPECT_TRUE(poll_next_event().moved);
}

TEST_F(Mouse, AHeldPressIsFreshOnlyOnTheFirstPoll) {
    start(true, "mouse 10 10 L\nidle 3\nmouse 10 10\nmouse 10 10 LR\nmouse 10 10 R\n");
    EXPECT_TRUE(mouse_fresh_press(poll_next_event()));
    // Each step of "idle 3" takes one poll, so the button stays down for three polls before the
    // release is read.
    for (int held = 0; held < 3; ++held) {
        const MouseState& mouse = poll_next_event();
        EXPECT_TRUE(mouse.left);
        EXPECT_TRUE(mouse.left_held);
        EXPECT_FALSE(mouse_fresh_press(mouse));
    }
    const MouseState& released = poll_next_event();
    EXPECT_FALSE(released.left);
    EXPECT_FALSE(released.left_held);
    const MouseState& both = poll_next_event();
    // The release was polled in between, so left counts as fresh again although right went down
    // with it. Both checks must stand before the next poll, which overwrites the same state.
    EXPECT_TRUE(mouse_fresh_press(both));
    EXPECT_TRUE(both.right);
    const MouseState& right = poll_next_event();
    EXPECT_FALSE(right.left);
    EXPECT_TRUE(right.right);
}

TEST_F(Mouse, AReleaseAndPressBetweenTwoPollsIsNoNewPress) {
    start(true, "mouse 10 10 L\nmouse 10 10\nmouse 10 10 L\n");
    EXPECT_TRUE(mouse_fresh_press(poll_next_event()));
    // Two events taken before the next poll: the poll samples only the last state.
    EXPECT_FALSE(bios_key_ready());
    EXPECT_FALSE(mouse_fresh_press(poll_next_event()));
}

} // namespace
