// The headless machine seen through the platform operations: the grid and its dump, the
// mouse driver, and the order in which the input script is consumed.
#include "platform/platform.h"
#include "platform/screens/headless_view.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace {

// A script file outside the drives, which InProcessMachine makes itself.
struct TempScript {
    explicit TempScript(const std::string& text) {
        // The process id keeps test processes running side by side apart, and the serial keeps
        // scripts within one process apart, so two live scripts do not share a file.
        static std::atomic<int> serial{0};
        path = fs::temp_directory_path() /
               ("velmora-script-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        write_file(path, text);
    }
    ~TempScript() {
        std::error_code ignored;
        // The overload taking an error code reports failure there instead of throwing, since an
        // exception leaving a destructor would end the test program.
        fs::remove(path, ignored);
    }
    // The destructor deletes the file, so a copy going out of scope would take the script away
    // from the object still using it.
    TempScript(const TempScript&) = delete;
    TempScript& operator=(const TempScript&) = delete;

    fs::path path;
};

// Rows and columns count from 1. The position is set only once, so the text relies on
// vga_write_char moving one column on after each character.
void write_text(int row, int column, uint8_t colour, const std::string& text) {
    vga_set_position(row, column);
    vga_set_colour(colour);
    for (char c : text) {
        // Where char is signed, a byte such as 0xC9 is negative; the cast hands it on as the code
        // 0xC9.
        vga_write_char(static_cast<uint8_t>(c));
    }
}

// The dump as the page should read, composed cell by cell.
struct ExpectedPage {
    // A cell holds a string, not a char, because glyphs such as "╔" take several bytes in UTF-8.
    std::array<std::array<std::string, VGA_COLUMNS>, VGA_ROWS> glyphs;
    std::array<std::string, VGA_ROWS> colours;

    // Starts as the blank page, spaces in colour 0, so a test sets only the cells it wrote and the
    // comparison also catches stray writes elsewhere.
    ExpectedPage() {
        for (auto& row : glyphs) {
            row.fill(" ");
        }
        colours.fill(std::string(VGA_COLUMNS, '0'));
    }

    // Takes the 1-based row and column of the platform calls and shifts them to array indexes. The
    // colour is the hex digit the dump shows: colour 12 is 'c', colour 10 is 'a'.
    void set(int row, int column, const std::string& glyph, char colour) {
        glyphs[row - 1][column - 1] = glyph;
        colours[row - 1][column - 1] = colour;
    }

    // Joins the page in the dump's layout: VGA_ROWS lines of glyphs, an empty line, then as many
    // lines with one colour digit per cell.
    std::string text() const {
        std::string out;
        for (const auto& row : glyphs) {
            for (const std::string& glyph : row) {
                out += glyph;
            }
            out += '\n';
        }
        out += '\n';
        for (const std::string& row : colours) {
            out += row + '\n';
        }
        return out;
    }
};

struct MouseReading {
    uint16_t buttons;
    uint16_t x;
    uint16_t y;
    bool operator==(const MouseReading&) const = default;
};

MouseReading poll_mouse() {
    MouseReading reading{};
    mouse_driver_status(&reading.buttons, &reading.x, &reading.y);
    return reading;
}

} // namespace

TEST(HeadlessPage, DumpShowsGlyphsAndColoursOfEveryCell) {
    InProcessMachine machine;
    ASSERT_TRUE(vga_set_graphics_mode());
    write_text(1, 1, 12, "(\x07) ");
    write_text(2, 3, 4, "\xC9\xCD\xBB\xBA\xC8\xBC");
    // The length is given because the first byte is zero; built from the bare literal, the string
    // would end there and be empty.
    write_text(3, 1, 15, std::string("\x00\xFF\x7F\x01\x1F\x82", 6));
    write_text(30, 80, 10, "Z");

    ExpectedPage page;
    page.set(1, 1, "(", 'c');
    page.set(1, 2, "•", 'c');
    page.set(1, 3, ")", 'c');
    // The trailing space was written in colour 12, so its colour digit differs from an untouched
    // cell although the glyph is the same.
    page.set(1, 4, " ", 'c');
    const char* frame[] = {"╔", "═", "╗", "║", "╚", "╝"};
    for (int i = 0; i < 6; ++i) {
        page.set(2, 3 + i, frame[i], '4');
    }
    // Bytes 0x00 and 0xFF both show as a blank, and control codes such as 0x01 show as pictures;
    // these cells still carry the colour written.
    const char* odd_glyphs[] = {" ", " ", "⌂", "☺", "▼", "é"};
    for (int i = 0; i < 6; ++i) {
        page.set(3, 1 + i, odd_glyphs[i], 'f');
    }
    page.set(30, 80, "Z", 'a');
    EXPECT_EQ(headless_page_text(), page.text());
    EXPECT_EQ(headless_cell_glyph(1, 2), "•");
    EXPECT_EQ(headless_cell_byte(2, 3), 0xC9);
    EXPECT_EQ(headless_cell_colour(30, 80), 10);
}

TEST(HeadlessPage, WritingPastTheLastColumnIsDropped) {
    InProcessMachine machine;
    ASSERT_TRUE(vga_set_graphics_mode());
    // Starting at column 78 of 80, A, B and C fill the row, while D and E have no cell and must
    // not wrap to row 6.
    write_text(5, 78, 7, "ABCDE");
    EXPECT_EQ(headless_cell_byte(5, 78), 'A');
    EXPECT_EQ(headless_cell_byte(5, 80), 'C');
    EXPECT_EQ(headless_cell_byte(6, 1), ' ');
    // A space alone could have been written there; colour 0 rather than 7 shows that the cell was
    // not touched.
    EXPECT_EQ(headless_cell_colour(6, 1), 0);
    // Moving the position back onto the page writes again.
    write_text(5, 1, 7, "x");
    EXPECT_EQ(headless_cell_byte(5, 1), 'x');
}

TEST(HeadlessPage, GraphicsModeAndClearBlankThePageInColourZero) {
    InProcessMachine machine;
    ASSERT_TRUE(vga_set_graphics_mode());
    write_text(10, 10, 13, "HELLO");
    // Setting the mode again while it is already active must blank the page too, just as vga_clear
    // does below.
    ASSERT_TRUE(vga_set_graphics_mode());
    EXPECT_EQ(headless_page_text(), ExpectedPage().text());
    write_text(10, 10, 13, "HELLO");
    vga_clear();
    EXPECT_EQ(headless_page_text(), ExpectedPage().text());
}

TEST(HeadlessPage, ScreenSettingIsWrittenWhenGraphicsModeIsLeft) {
    TempDrives place;
    fs::path screen = place.root / "screen.txt";
    InProcessMachine machine({}, {{"VELMORA_SCREEN", screen.string()}});
    vga_set_text_mode();
    EXPECT_FALSE(fs::exists(screen)) << "text mode left no page";

    ASSERT_TRUE(vga_set_graphics_mode());
    write_text(1, 1, 15, "A");
    vga_set_text_mode();
    EXPECT_FALSE(headless_graphics_active());
    ExpectedPage page;
    page.set(1, 1, "A", 'f');
    EXPECT_EQ(read_file(screen), page.text());
}

TEST(HeadlessPage, VgaZeroRefusesTheGraphicsMode) {
    TempDrives place;
    fs::path screen = place.root / "screen.txt";
    InProcessMachine machine({}, {{"VELMORA_VGA", "0"}, {"VELMORA_SCREEN", screen.string()}});
    EXPECT_FALSE(vga_set_graphics_mode());
    EXPECT_FALSE(headless_graphics_active());
    vga_set_text_mode();
    EXPECT_FALSE(fs::exists(screen));
}

TEST(HeadlessMouse, ResetAnswersOnlyWithTheDriverInstalled) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        uint16_t answer;
    };
    const Case cases[] = {
        {{}, 0},
        {{{"VELMORA_MOUSE", "0"}}, 0},
        {{{"VELMORA_MOUSE", "1"}}, 0xFFFF},
    };
    for (const Case& c : cases) {
        InProcessMachine machine({}, c.env);
        EXPECT_EQ(mouse_driver_reset(), c.answer);
        // Without a driver the poll still gives a defined reading: no buttons, at the middle of a
        // 640 by 480 screen.
        EXPECT_EQ(poll_mouse(), (MouseReading{0, 320, 240}));
    }
}

TEST(HeadlessMouse, CursorFlagCountsAsTheDriverDoes) {
    InProcessMachine machine({}, {{"VELMORA_MOUSE", "1"}});
    mouse_driver_reset();
    // The cursor is visible at 0 and hidden below it, so a reset leaves it one show away from
    // visible.
    EXPECT_EQ(headless_cursor_flag(), -1);
    mouse_driver_show();
    EXPECT_EQ(headless_cursor_flag(), 0);
    mouse_driver_show(); // stays at 0: shown once is shown
    EXPECT_EQ(headless_cursor_flag(), 0);
    mouse_driver_hide();
    mouse_driver_hide();
    EXPECT_EQ(headless_cursor_flag(), -2);
    mouse_driver_show();
    EXPECT_EQ(headless_cursor_flag(), -1) << "two hides need two shows";
    // Calls are counted even when they leave the flag alone: the second show, made at 0, is one of
    // the three.
    EXPECT_EQ(headless_show_calls(), 3);
    EXPECT_EQ(headless_hide_calls(), 2);
    mouse_driver_reset();
    EXPECT_EQ(headless_cursor_flag(), -1);
}

TEST(HeadlessInput, KeyStaysReadyUntilItIsRead) {
    TempScript script("key ENTER\nkey s\n");
    InProcessMachine machine({}, {{"VELMORA_INPUT", script.path.string()}});
    EXPECT_TRUE(bios_key_ready());
    EXPECT_TRUE(bios_key_ready());
    // The high byte is the scan code and the low byte the character: 0x1C with 0x0D for ENTER,
    // 0x1F with 0x73 for 's'.
    EXPECT_EQ(bios_read_key(), 0x1C0D);
    EXPECT_TRUE(bios_key_ready());
    EXPECT_EQ(bios_read_key(), 0x1F73);
}

TEST(HeadlessInput, MouseEventIsTakenByOneKeyTestAndSeenByTheNextPoll) {
    TempScript script("mouse 100 200 L\nmouse 639 479\nkey ESC\n");
    InProcessMachine machine({}, {{"VELMORA_MOUSE", "1"}, {"VELMORA_INPUT", script.path.string()}});
    ASSERT_EQ(mouse_driver_reset(), 0xFFFF);
    // Polls alone never take an event.
    EXPECT_EQ(poll_mouse(), (MouseReading{0, 320, 240}));
    EXPECT_EQ(poll_mouse(), (MouseReading{0, 320, 240}));
    // The test answers false because it took a mouse event, not a key. It takes just one, so the
    // second mouse line waits for the next test.
    EXPECT_FALSE(bios_key_ready());
    // The left button is bit 0, giving 1; the right button, used in a later test, is bit 1, giving
    // 2.
    EXPECT_EQ(poll_mouse(), (MouseReading{1, 100, 200}));
    EXPECT_EQ(poll_mouse(), (MouseReading{1, 100, 200})) << "the state stays";
    EXPECT_FALSE(bios_key_ready());
    EXPECT_EQ(poll_mouse(), (MouseReading{0, 639, 479})) << "buttons default to none";
    EXPECT_TRUE(bios_key_ready());
    EXPECT_EQ(bios_read_key(), 0x011B);
}

TEST(HeadlessInput, IdleTakesItsCountOfKeyTests) {
    TempScript script("idle 3\nkey TAB\nidle 1\nidle 0\nkey F1\n");
    InProcessMachine machine({}, {{"VELMORA_INPUT", script.path.string()}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(bios_key_ready()) << "test " << i;
    }
    EXPECT_TRUE(bios_key_ready());
    EXPECT_EQ(bios_read_key(), 0x0F09);
    // Reading TAB brings up "idle 1", which uses up this one test; the next passes "idle 0" and
    // finds F1 at once.
    EXPECT_FALSE(bios_key_ready());
    EXPECT_TRUE(bios_key_ready()) << "idle 0 takes no test";
    // F1 has no character, so the low byte is 0 and only the scan code 0x3B remains.
    EXPECT_EQ(bios_read_key(), 0x3B00);
}

TEST(HeadlessInput, ReadKeyWaitsThroughMouseAndIdleEvents) {
    TempScript script("mouse 8 16 R\nidle 5\nkey 0x1234\n");
    InProcessMachine machine({}, {{"VELMORA_MOUSE", "1"}, {"VELMORA_INPUT", script.path.string()}});
    mouse_driver_reset();
    // The read passes the mouse line and all five idle counts by itself, without a key test before
    // it. A hex number in the script is returned as the key code unchanged.
    EXPECT_EQ(bios_read_key(), 0x1234);
    // The event passed over on the way to the key was still applied to the mouse state.
    EXPECT_EQ(poll_mouse(), (MouseReading{2, 8, 16}));
}

TEST(HeadlessInput, SnapIsTakenOnTheWayWithoutATestOfItsOwn) {
    TempDrives place;
    fs::path first = place.root / "first.txt";
    fs::path second = place.root / "second.txt";
    TempScript script("key A\nsnap " + first.string() + "\nidle 1\nsnap " + second.string() +
                      "\nkey B\n");
    InProcessMachine machine({}, {{"VELMORA_INPUT", script.path.string()}});
    ASSERT_TRUE(vga_set_graphics_mode());
    // The key comes before the first snap, so this test stops at the key and leaves the snap
    // waiting.
    EXPECT_TRUE(bios_key_ready());
    EXPECT_EQ(bios_read_key(), 0x1E41);
    write_text(1, 1, 7, "A"); // the key's action
    EXPECT_FALSE(fs::exists(first)) << "a snap waits for a key-ready test";

    EXPECT_FALSE(bios_key_ready()); // passes the first snap, then takes the idle test
    ExpectedPage after_a;
    after_a.set(1, 1, "A", '7');
    EXPECT_EQ(read_file(first), after_a.text());
    EXPECT_FALSE(fs::exists(second));

    write_text(1, 2, 9, "b");
    // Finding key B means passing the second snap, which therefore holds the "b" written since the
    // idle test.
    EXPECT_TRUE(bios_key_ready());
    after_a.set(1, 2, "b", '9');
    EXPECT_EQ(read_file(second), after_a.text());
    EXPECT_EQ(bios_read_key(), 0x3042);
}

TEST(HeadlessInputDeathTest, ExhaustedInputEndsWithCodeThree) {
    TempScript script("key ENTER\n");
    InProcessMachine machine({}, {{"VELMORA_INPUT", script.path.string()}});
    ASSERT_EQ(bios_read_key(), 0x1C0D);
    // The statement runs in a child process, so the exit does not end this test and the script is
    // still exhausted here for the second check. The pattern is matched against the child's
    // standard error.
    EXPECT_EXIT(bios_key_ready(), testing::ExitedWithCode(3), "^headless: input exhausted\n$");
    EXPECT_EXIT(bios_read_key(), testing::ExitedWithCode(3), "^headless: input exhausted\n$");
}

TEST(HeadlessInputDeathTest, NoScriptIsAnEmptyScript) {
    InProcessMachine machine;
    EXPECT_EXIT(bios_key_ready(), testing::ExitedWithCode(3), "^headless: input exhausted\n$");
}

TEST(HeadlessInputDeathTest, ExhaustedInputWritesThePageOnlyWhileItIsUp) {
    TempDrives place;
    fs::path screen = place.root / "screen.txt";
    InProcessMachine machine({}, {{"VELMORA_SCREEN", screen.string()}});
    EXPECT_EXIT(bios_key_ready(), testing::ExitedWithCode(3), "input exhausted");
    // The page was never up in graphics mode, so the exit had nothing to dump.
    EXPECT_FALSE(fs::exists(screen));

    ASSERT_TRUE(vga_set_graphics_mode());
    write_text(2, 2, 14, "!");
    EXPECT_EXIT(bios_key_ready(), testing::ExitedWithCode(3), "input exhausted");
    ExpectedPage page;
    page.set(2, 2, "!", 'e');
    // The child inherited the page written above and dumped it before exiting; the file outlives
    // the child, so it can be read here.
    EXPECT_EQ(read_file(screen), page.text());
}
