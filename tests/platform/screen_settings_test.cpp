// The settings of the real screens, the choice of screen, and what the real screens keep
// between the host's input and the program's polls.
#include "platform/screens/screen_input.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

namespace {

// Runs the velmora binary under chosen settings and compares its exit code and both outputs, then
// drives the pointer and key buffer functions directly. The process tests go through one helper
// that makes new drives on each call, so no case sees the files of another. The input tests need
// no screen and no sleeping: the state is a local object and the time is an argument of the poll
// and release calls, so the edge of the click hold can be hit exactly.
RunResult run_with(const std::vector<std::pair<std::string, std::string>>& env) {
    TempDrives drives;
    write_file(drives.c / "WADS.DSC", dos_text("0 . ARENA.WAD M01\n"));
    write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
    RunOptions options;
    options.env = env;
    return run_velmora(drives, options);
}

constexpr const char* VGA_MESSAGE = "ERROR - You need a VGA videocard for this utility\n";

} // namespace

TEST(ScreenSettings, UnknownScaleOrEmptyFontEndsAtOnceNamingTheSetting) {
    struct Case {
        const char* name;
        const char* value;
    };
    // 0 and 17 lie just outside the range 1 to 16, whose two ends are accepted below. "2x" starts
    // with a good number, and 99999999999 does not fit in 32 bits. An empty value counts as set,
    // not as absent.
    const Case cases[] = {
        {"VELMORA_SCALE", "0"}, {"VELMORA_SCALE", "17"}, {"VELMORA_SCALE", "2x"},
        {"VELMORA_SCALE", ""},  {"VELMORA_SCALE", "-1"}, {"VELMORA_SCALE", "99999999999"},
        {"VELMORA_FONT", ""},
    };
    for (const Case& c : cases) {
        RunResult result = run_with({{c.name, c.value}});
        EXPECT_EQ(result.exit_code, 1) << c.name << "=" << c.value;
        EXPECT_EQ(result.out, "") << c.name << "=" << c.value;
        // With a start position of 0, rfind can match only at the front, so this is a prefix test;
        // the text inside the parenthesis stays free.
        EXPECT_EQ(result.err.rfind(std::string("velmora: unknown value \"") + c.value + "\" for " +
                                       c.name + " (",
                                   0),
                  0u)
            << result.err;
    }
    for (const char* scale : {"1", "16"}) {
        EXPECT_EQ(run_with({{"VELMORA_SCALE", scale}}).exit_code, 0) << scale;
    }
}

TEST(ScreenSettings, ScreenThatCannotBeHadSaysWhyBeforeTheVgaMessage) {
    struct Case {
        const char* display;
        std::string reason;
    };
    const std::string no_terminal =
        "no terminal: standard input and output are not both a terminal";
    // With "auto" both screens are tried, and the one line joins the window's reason and the
    // terminal's, in that order.
    const Case cases[] = {
        {"sdl", "no window: x11 not available"},
        {"terminal", no_terminal},
        {"auto", "no window: no graphical display (DISPLAY is not set); " + no_terminal},
    };
    for (const Case& c : cases) {
        // Standard input is /dev/null and no DISPLAY is passed on.
        RunResult result = run_with({{"VELMORA_DISPLAY", c.display}, {"SDL_VIDEODRIVER", "x11"}});
        EXPECT_EQ(result.exit_code, 1) << c.display;
        // The whole error output is compared, so a second line before the VGA message would fail
        // the case.
        EXPECT_EQ(result.err, "velmora: " + c.reason + "\n" + VGA_MESSAGE) << c.display;
        EXPECT_EQ(result.out, "") << c.display;
    }
}

TEST(ScreenInput, QuickClickIsSeenOnceByTheNextPollButNotLongAfter) {
    uint16_t buttons = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    PointerState pointer;
    pointer_press(pointer, POINTER_LEFT);
    pointer_release(pointer, POINTER_LEFT, 1000);
    // The hold is counted from the release at 1000, and its last moment still reports the click.
    // The second poll has the same time and gets 0, so it is the first report that uses the click
    // up.
    pointer_status(pointer, 1000 + CLICK_HOLD_MS, &buttons, &x, &y);
    EXPECT_EQ(buttons, POINTER_LEFT);
    pointer_status(pointer, 1000 + CLICK_HOLD_MS, &buttons, &x, &y);
    EXPECT_EQ(buttons, 0);
    // A click while no one polled (a dialog waited for a key) is over by the next poll.
    pointer_press(pointer, POINTER_RIGHT);
    pointer_release(pointer, POINTER_RIGHT, 2000);
    // One past the hold after the release at 2000: the click is dropped without ever having been
    // reported.
    pointer_status(pointer, 2001 + CLICK_HOLD_MS, &buttons, &x, &y);
    EXPECT_EQ(buttons, 0);
    // A held button is down at every poll, however long.
    pointer_press(pointer, POINTER_LEFT | POINTER_RIGHT);
    for (long now : {3000L, 9000L, 60000L}) {
        pointer_status(pointer, now, &buttons, &x, &y);
        EXPECT_EQ(buttons, POINTER_LEFT | POINTER_RIGHT) << now;
    }
}

TEST(ScreenInput, PointerStaysOnThePage) {
    struct Case {
        int x;
        int y;
        uint16_t page_x;
        uint16_t page_y;
    };
    const Case cases[] = {
        {-5, -1, 0, 0},      {639, 479, 639, 479}, {640, 480, 639, 479},
        {2000, 17, 639, 17}, {17, 9000, 17, 479},
    };
    for (const Case& c : cases) {
        PointerState pointer;
        // Each axis is limited on its own: (2000, 17) becomes (639, 17). The limit has to act on
        // the signed value, since -5 cut to 16 bits would be 65531.
        pointer_move(pointer, c.x, c.y);
        uint16_t buttons = 0;
        uint16_t x = 0;
        uint16_t y = 0;
        pointer_status(pointer, 0, &buttons, &x, &y);
        EXPECT_EQ(x, c.page_x) << c.x;
        EXPECT_EQ(y, c.page_y) << c.y;
    }
}

TEST(ScreenInput, KeyBufferHoldsFifteenKeysInOrderAndLosesTheSixteenth) {
    KeyBuffer buffer;
    for (uint16_t key = 1; key <= 16; ++key) {
        key_buffer_push(buffer, key);
    }
    // Popping 1 to 15 shows that the sixteenth push was dropped and did not overwrite the oldest
    // key.
    for (uint16_t key = 1; key <= 15; ++key) {
        ASSERT_FALSE(key_buffer_empty(buffer));
        EXPECT_EQ(key_buffer_pop(buffer), key);
    }
    EXPECT_TRUE(key_buffer_empty(buffer));
    // Around the end of the ring and back.
    key_buffer_push(buffer, 0x1C0D);
    // A key of value 0 is not stored: after these two pushes a single pop leaves the buffer empty.
    key_buffer_push(buffer, 0);
    EXPECT_EQ(key_buffer_pop(buffer), 0x1C0D);
    EXPECT_TRUE(key_buffer_empty(buffer));
}
