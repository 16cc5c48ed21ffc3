// The dialog box and the Y confirmation that the help page and the maintenance commands share.
#include "screen/screen_fixture.h"

#include "screen/help_page.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"
#include "screen/text_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

using DialogBox = ScreenFixture;

// The glyphs of one row of the box, as the layout gives them.
std::string frame_row(int width, char first, char fill, char last) {
    // Four cells of the width are not fill: a blank margin and a frame glyph on each side. A box 6
    // wide so gets 2 fill cells, and width must be at least 4 or the cast turns a negative count
    // into a huge one.
    return std::string(" ") + first + std::string(static_cast<size_t>(width - 4), fill) + last +
           " ";
}

TEST_F(DialogBox, MarginFrameAndBlankInteriorOfEachBox) {
    struct Box {
        int16_t top, left, height, width;
    };
    for (const Box& box : {Box{DIALOG_TOP, DIALOG_LEFT, DIALOG_HEIGHT, DIALOG_WIDTH},
                           Box{14, 2, 16, 78}, Box{2, 70, 5, 6}}) {
        // Something under the box to cover, and a highlighted field for the box to take.
        for (int16_t row = 1; row <= 30; ++row) {
            // The x's fill columns 1 to 79 of every row, so any blank found later was written by
            // the box, and any x left beside or below it was not touched.
            put_text(MARKER_NONE, row, 1, 7, "%s", std::string(79, 'x').c_str());
        }
        // Both values are set to the opposite of what is checked below, so the checks pass only if
        // draw_dialog_box changed them.
        program_state.current_field = FIELD_START;
        program_state.mouse.moved = false;
        draw_dialog_box(box.top, box.left, box.height, box.width);

        EXPECT_EQ(program_state.current_field, FIELD_NONE);
        EXPECT_TRUE(program_state.mouse.moved);
        // The x's had overwritten this button, so its text can only be back because
        // draw_dialog_box drew the field again without the highlight.
        EXPECT_EQ(text_at(9, 1, 15), "( START DOOM2 )") << "the highlight was taken away";
        EXPECT_EQ(colour_at(9, 1), 13);

        // The last row is inclusive: top 14 and height 16 give 29, with the frame's edges on rows
        // 15 and 28 and its sides on 16 to 27.
        const int bottom = box.top + box.height - 1;
        const std::string blank(static_cast<size_t>(box.width), ' ');
        EXPECT_EQ(text_at(box.top, box.left, box.width), blank);
        EXPECT_EQ(text_at(box.top + 1, box.left, box.width),
                  frame_row(box.width, '\xC9', '\xCD', '\xBB'));
        for (int row = box.top + 2; row <= bottom - 2; ++row) {
            EXPECT_EQ(text_at(row, box.left, box.width), frame_row(box.width, '\xBA', ' ', '\xBA'));
            EXPECT_EQ(colour_at(row, box.left + 1), 12);
            EXPECT_EQ(colour_at(row, box.left + 2), 0);
        }
        EXPECT_EQ(text_at(bottom - 1, box.left, box.width),
                  frame_row(box.width, '\xC8', '\xCD', '\xBC'));
        EXPECT_EQ(text_at(bottom, box.left, box.width), blank);
        EXPECT_EQ(colour_at(box.top + 1, box.left + box.width - 2), 12);
        EXPECT_EQ(colour_at(bottom, box.left), 0);
        // Nothing outside the box is touched.
        if (box.left > 1) {
            // A box in column 1 has no cell to its left, and one ending on row 30 has no row
            // below.
            EXPECT_EQ(text_at(box.top, box.left - 1, 1), "x");
        }
        if (bottom < 30) {
            EXPECT_EQ(text_at(bottom + 1, box.left, 1), "x");
        }
    }
}

// The machine with an input script of keys, for the waits that read the keyboard.
struct KeyScript : ::testing::Test {
    // Built only in start(), because the script file must be written before the machine is given
    // its path.
    std::unique_ptr<InProcessMachine> machine;
    // The process id keeps test processes that run at the same time from sharing one script.
    fs::path script = fs::temp_directory_path() / ("velmora-keys-" + std::to_string(getpid()));

    void start(const std::string& text) {
        write_file(script, text);
        machine = std::make_unique<InProcessMachine>(
            fs::path{},
            std::vector<std::pair<std::string, std::string>>{{"VELMORA_INPUT", script.string()}});
    }
    void TearDown() override {
        machine.reset();
        fs::remove(script);
    }
};

TEST_F(KeyScript, OnlyYConfirmsAndEveryKeyIsConsumed) {
    // Ten keys are queued for nine calls. The idle line has no answer of its own, so the ninth
    // call must wait through it, and the tenth key shows that no call took more than one.
    start("key y\nkey Y\nkey N\nkey ENTER\nkey ESC\nkey SPACE\nkey F1\nkey UP\nidle 2\nkey 0x1559\n"
          "key a\n");
    const bool answers[] = {true, true, false, false, false, false, false, false, true};
    for (bool answer : answers) {
        EXPECT_EQ(confirm_key(), answer);
    }
    ASSERT_TRUE(bios_key_ready()) << "the last key is still waiting";
    EXPECT_EQ(bios_read_key(), 0x1E61);
}

} // namespace
