// A list cursor left on a position that holds no WAD (the resort puts it at 0, a deletion
// can shorten or empty the last page): no action reads, toggles or draws that position.
#include "screen/screen_fixture.h"

#include "run/fatal_exit.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"
#include "screen/text_grid.h"
#include "screen/wad_list_page.h"

#include <gtest/gtest.h>

namespace {

struct ListCursorWithoutAWad : ScreenFixture {
    // The page as the keyboard leaves it, the cursor at a position of its own.
    void show_page(int wads, int16_t page, int16_t cursor) {
        make_wads(wads);
        program_state.current_page = page;
        program_state.current_field = FIELD_WAD_LIST;
        program_state.wad_cursor = cursor;
        draw_wad_page();
    }
    static int selected_count() {
        int count = 0;
        for (int i = 0; i < program_state.wads.count; ++i) {
            count += program_state.wads.items[i]->selected;
        }
        return count;
    }
};

TEST_F(ListCursorWithoutAWad, ACursorKeyGoesToPositionOne) {
    struct Case {
        int wads;
        int16_t page;
        int16_t cursor;
        uint8_t scan_code;
    };
    const Case cases[] = {
        {10, 0, 0, SCAN_DOWN}, // after a resort
        {10, 0, 0, SCAN_LEFT}, // after a resort
        {59, 1, 7, SCAN_UP},   // a deletion left 5 on the last page
        {59, 1, 54, SCAN_RIGHT}, {12, 0, -4, SCAN_DOWN},
    };
    for (const Case& c : cases) {
        show_page(c.wads, c.page, c.cursor);
        std::string before = headless_page_text();
        wad_list_action(SOURCE_KEYBOARD, c.scan_code);
        EXPECT_EQ(program_state.wad_cursor, 1) << c.wads << " WADs, cursor " << c.cursor;
        EXPECT_EQ(colour_at(13, 1), 12);
        put_text(MARKER_NONE, 13, 1, 7, "%s", program_state.wads.items[c.page * 54]->short_name);
        EXPECT_EQ(headless_page_text(), before) << "only the cursor cell is drawn";
        release_all();
    }
}

TEST_F(ListCursorWithoutAWad, SpaceThereDoesNothing) {
    show_page(10, 0, 0);
    std::string before = headless_page_text();
    wad_list_action(SOURCE_KEYBOARD, SCAN_SPACE);
    EXPECT_EQ(program_state.wad_cursor, 0);
    EXPECT_EQ(selected_count(), 0);
    EXPECT_EQ(headless_page_text(), before);
}

TEST_F(ListCursorWithoutAWad, AnEmptiedPageTakesNoCursorKey) {
    show_page(54, 1, 3); // the last page lost its only WADs
    std::string before = headless_page_text();
    for (uint8_t scan_code : {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_SPACE}) {
        wad_list_action(SOURCE_KEYBOARD, scan_code);
    }
    EXPECT_EQ(program_state.wad_cursor, 3);
    EXPECT_EQ(headless_page_text(), before);
}

TEST_F(ListCursorWithoutAWad, UnhighlightingDrawsNothing) {
    show_page(59, 1, 40);
    std::string before = headless_page_text();
    unhighlight_field(FIELD_NONE);
    EXPECT_EQ(headless_page_text(), before);
}

TEST_F(ListCursorWithoutAWad, PageKeysDrawNoCursorThereOrPullItBack) {
    show_page(60, 1, 0);
    previous_page_action(SOURCE_KEYBOARD);
    EXPECT_EQ(program_state.current_page, 0);
    for (int position = 1; position <= 54; ++position) {
        int row = 13 + (position - 1) % 18;
        int column = 1 + 27 * ((position - 1) / 18);
        ASSERT_EQ(colour_at(row, column), 7) << "position " << position << " is plain";
    }
    next_page_action(SOURCE_KEYBOARD);
    EXPECT_EQ(program_state.wad_cursor, 6) << "pulled back to the last WAD of the page";
    EXPECT_EQ(colour_at(18, 1), 12);
}

} // namespace
