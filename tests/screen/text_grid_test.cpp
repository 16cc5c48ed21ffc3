// put_text on the headless grid, and the drawing of values outside their ranges.
#include "screen/screen_fixture.h"

#include "screen/page_drawing.h"
#include "screen/text_grid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using TextGrid = ScreenFixture;

// A negative mode draws the text alone, zero puts an empty marker of four cells before it and a
// positive mode a filled one. Modes such as -7 and 5 show that the sign decides, not the exact
// value.
TEST_F(TextGrid, MarkersByMode) {
    struct MarkerCase {
        int16_t mode;
        const char* cells;
    };
    const MarkerCase cases[] = {
        {-1, "Ab      "}, {-7, "Ab      "}, {0, "( ) Ab  "}, {1, "(\x07) Ab  "}, {5, "(\x07) Ab  "},
    };
    int16_t row = 2;
    for (const MarkerCase& c : cases) {
        put_text(c.mode, row, 10, 13, "%s", "Ab");
        EXPECT_EQ(text_at(row, 10, 8), c.cells) << "mode " << c.mode;
        EXPECT_EQ(colour_at(row, 10), 13) << "the marker takes the text's colour";
        ++row;
    }
}

// 3-07 fills columns 70 to 73, so xyz starts at 74 and the marker takes 77 to 80, which puts the
// exclamation mark at 81. The calls must follow one another directly, as the position a text
// continues from is state that put_text leaves behind.
TEST_F(TextGrid, RowZeroContinuesWhereThePreviousTextEnded) {
    put_text(MARKER_NONE, 4, 70, 7, "%d-%02d", 3, 7);
    put_text(MARKER_NONE, ROW_CONTINUE, 1, 12, "%c%s", 'x', "yz");
    put_text(MARKER_EMPTY, ROW_CONTINUE, 40, 3, "!");
    EXPECT_EQ(text_at(4, 70, 11), "3-07xyz( ) ") << "the '!' falls past column 80";
    EXPECT_EQ(colour_at(4, 74), 12);
    EXPECT_EQ(colour_at(4, 80), 3);
    EXPECT_EQ(text_at(4, 1, 3), "   ") << "the column of a continued text is ignored";
}

TEST_F(TextGrid, OnlyTheLowEightBitsOfTheColourCount) {
    // 0x10F keeps 0x0F, which is 15.
    put_text(MARKER_NONE, 5, 1, 0x10F, "a");
    EXPECT_EQ(colour_at(5, 1), 15);
}

TEST_F(TextGrid, ALongTextIsCutAtSeventyNineCharacters) {
    const std::string long_text(120, 'L');
    put_text(MARKER_NONE, 6, 1, 7, "%s", long_text.c_str());
    // The text starts in column 1, so a blank column 80 shows that the length limit cut it and not
    // the edge of the display.
    EXPECT_EQ(text_at(6, 1, 80), std::string(79, 'L') + " ");
    // Past column 80 the display drops the rest.
    put_text(MARKER_NONE, 7, 75, 7, "%s", "0123456789");
    EXPECT_EQ(text_at(7, 75, 6), "012345");
    EXPECT_EQ(text_at(8, 1, 5), "     ");
}

// A string in a field of spaces, wider or narrower than the page, either way round, gives
// the cells the formatter's text gives, cut at 79 characters.
TEST_F(TextGrid, StringsInFieldsGiveTheFormattersText) {
    const std::string long_text(100, 'T');
    struct FieldCase {
        int width;
        const char* text;
    };
    const FieldCase cases[] = {
        {25, ""},
        {25, "abc"},
        {-25, "abc"},
        {3, "abcdef"},
        {90, "xy"},
        {-90, "xy"},
        {70, long_text.c_str()},
        {-70, long_text.c_str()},
        {0, ""},
    };
    int16_t row = 1;
    for (const FieldCase& c : cases) {
        char expected[PUT_TEXT_SIZE];
        std::snprintf(expected, sizeof expected, "%*s", c.width, c.text);
        put_text(MARKER_NONE, row, 1, 7, "%*s", c.width, c.text);
        // The formatter's text is cut by the size of its buffer. For width 90 the 88 leading
        // spaces push xy past the cut and the row stays blank; for -90 xy comes first and is kept.
        // The fill to 80 needs a text of at most 80 characters, as the subtraction is unsigned.
        std::string cells = expected + std::string(80 - std::strlen(expected), ' ');
        EXPECT_EQ(text_at(row, 1, 80), cells) << "width " << c.width << " text " << c.text;
        ++row;
    }
    put_text(MARKER_NONE, row, 1, 7, "%40s", "right");
    EXPECT_EQ(text_at(row, 1, 40), std::string(35, ' ') + "right");
}

// Values the options never take on the page: nothing is marked and no table is read
// outside its range.
TEST_F(TextGrid, OutOfRangeOptionsAreDrawnWithoutAMarkOrATitle) {
    // The value is stored in the options and passed to the drawing calls as well, so the colour
    // check also shows that no skill row is highlighted for it.
    for (int16_t value : {int16_t{0}, int16_t{6}, int16_t{-1}, int16_t{32767}}) {
        program_state.launch.skill = value;
        program_state.launch.play_type = value;
        draw_skill_field(value);
        draw_playtype_field(value);
        for (int row = 3; row <= 7; ++row) {
            EXPECT_EQ(text_at(row, 28, 4), "( ) ") << "skill " << value << " row " << row;
            EXPECT_EQ(colour_at(row, 28), 13);
        }
        for (int row = 3; row <= 5; ++row) {
            EXPECT_EQ(text_at(row, 55, 4), "( ) ") << "play type " << value;
        }
        EXPECT_EQ(text_at(6, 55, 25), std::string(25, ' ')) << "no players line";
    }
    for (int16_t level : {int16_t{0}, int16_t{33}, int16_t{-3}, int16_t{150}}) {
        program_state.launch.warp_level = level;
        draw_level_field();
        EXPECT_EQ(text_at(5, 1, 19), std::string(19, ' ')) << "level " << level;
    }
    program_state.launch.warp_level = 150;
    draw_level_arrows(HOVER_NONE);
    EXPECT_EQ(text_at(3, 7, 7), "MAP 150");
    EXPECT_EQ(colour_at(3, 14), 8) << "past 99 the up arrow is at its limit";
    program_state.launch.warp_level = -3;
    // The hover is on the left arrow, yet its colour stays 8: the limit wins over the highlight.
    draw_level_arrows(HOVER_LEFT_ARROW);
    EXPECT_EQ(colour_at(3, 3), 8);
    EXPECT_EQ(colour_at(3, 14), 15);
}

TEST_F(TextGrid, SwitchingToAloneBlanksThePlayersLine) {
    program_state.launch.play_type = PLAY_SERIAL;
    program_state.launch.com_port = 3;
    draw_playtype_field(HOVER_PLAYERS_LINE);
    EXPECT_EQ(text_at(6, 55, 25), "(3) COM port             ");
    // Column 79 is a trailing blank, so the highlight covers the full 25 cells of the line.
    EXPECT_EQ(colour_at(6, 79), 12);
    program_state.launch.play_type = PLAY_ALONE;
    draw_playtype_field(HOVER_NONE);
    EXPECT_EQ(text_at(6, 55, 25), std::string(25, ' '));
    // Blank text alone would not do: spaces left in the highlight's colour would pass the check
    // above and fail here.
    EXPECT_EQ(colour_at(6, 55), 0);
}

} // namespace
