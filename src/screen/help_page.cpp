/*
 * Draws framed boxes over the page and runs the help screen in one of them. A box is drawn from
 * the top row down, leaving the mouse hidden and no field current; the caller fills it, waits for
 * a key, restores the page and shows the mouse again.
 */
#include "screen/help_page.h"

#include "platform/platform.h"
#include "run/mouse.h"
#include "run/program_state.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"
#include "screen/text_grid.h"

namespace {

// Double-line box characters of the PC's code page 437.
constexpr uint8_t FRAME_TOP_LEFT = 0xC9;
constexpr uint8_t FRAME_TOP_RIGHT = 0xBB;
constexpr uint8_t FRAME_BOTTOM_LEFT = 0xC8;
constexpr uint8_t FRAME_BOTTOM_RIGHT = 0xBC;
constexpr uint8_t FRAME_LINE = 0xCD;
constexpr uint8_t FRAME_SIDE = 0xBA;

// The box covers rows 14 to 29 and columns 2 to 79, its outermost cells blank, so the frame stands
// on rows 15 and 28 and columns 3 and 78.
constexpr int16_t HELP_TOP = 14;
constexpr int16_t HELP_LEFT = 2;
constexpr int16_t HELP_HEIGHT = 16;
constexpr int16_t HELP_WIDTH = 78;

// Which help lines stand only in some set-ups.
enum HelpCondition : uint8_t {
    HELP_ALWAYS,
    HELP_STANDARD_IPX,    // the players key works only with IPXSETUP
    HELP_STANDARD_SERIAL, // the COM-port key works only with SERSETUP
    HELP_NO_MOUSE,        // the list cursor keys work only without a mouse
};

// Row and column are cells of the screen, not of the box: moving the box means changing every line
// of the table too.
struct HelpLine {
    int16_t row;
    int16_t column;
    const char* label; // padded so that every explanation of a block starts in one column
    const char* explanation;
    HelpCondition condition;
};

constexpr HelpLine HELP_LINES[] = {
    {19, 5, ".  ", "Level up", HELP_ALWAYS},
    {20, 5, ",  ", "Level down", HELP_ALWAYS},
    {21, 5, "S  ", "Skill", HELP_ALWAYS},
    {22, 5, "T  ", "Playtype", HELP_ALWAYS},
    {23, 5, "D  ", "Deathmatch", HELP_ALWAYS},
    {24, 5, "V  ", "Deathmatch v2.0", HELP_ALWAYS},
    {25, 5, "N  ", "Number of players", HELP_STANDARD_IPX},
    {26, 5, "C  ", "COM port", HELP_STANDARD_SERIAL},
    {19, 28, "M       ", "No monsters", HELP_ALWAYS},
    {20, 28, "P       ", "Respawn monsters", HELP_ALWAYS},
    {21, 28, "F       ", "Fast monsters", HELP_ALWAYS},
    {22, 28, "A       ", "AUTO SELECT", HELP_ALWAYS},
    {23, 28, "R       ", "READ PREVIOUS", HELP_ALWAYS},
    {24, 28, "[ENTER] ", "START DOOM!", HELP_ALWAYS},
    {25, 28, "[ESC]   ", "Abort Velmora", HELP_ALWAYS},
    {26, 28, "[DEL]   ", "Delete WAD", HELP_ALWAYS},
    {19, 55, "[PG UP] ", "Next WAD page", HELP_ALWAYS},
    {20, 55, "[PG DN] ", "Previous page", HELP_ALWAYS},
    {21, 55, "[F1]    ", "This help page", HELP_ALWAYS},
    {22, 55, "[F5]    ", "Rescan WADDIRs", HELP_ALWAYS},
    {23, 55, "[F7]    ", "Reset fullname", HELP_ALWAYS},
    {24, 55, "[F8]    ", "Resort WADs", HELP_ALWAYS},
    {25, 55, "[CURS]  ", "Move around", HELP_NO_MOUSE},
    {26, 55, "[SPACE] ", "Select WAD", HELP_NO_MOUSE},
};

// The conditions are read at each drawing, so the help follows the drivers and the mouse as they
// are at that moment.
bool help_line_shown(HelpCondition condition) {
    switch (condition) {
    case HELP_STANDARD_IPX:
        return program_state.custom_ipx_driver == 0;
    case HELP_STANDARD_SERIAL:
        return program_state.custom_serial_driver == 0;
    case HELP_NO_MOUSE:
        return !program_state.mouse_present;
    default:
        return true;
    }
}

void draw_blank_row(int16_t row, int16_t left, int16_t width) {
    for (int16_t column = left; column < left + width; ++column) {
        put_text(MARKER_NONE, row, column, COLOUR_BLACK, " ");
    }
}

// Two blanks and two corners take four cells, the line the rest: a width of 78 gives 74 line
// characters. The pieces after the first carry on where the last one ended.
void draw_frame_row(int16_t row, int16_t left, int16_t width, uint8_t first, uint8_t last) {
    put_text(MARKER_NONE, row, left, COLOUR_FRAME, " %c", first);
    for (int16_t i = 0; i < width - 4; ++i) {
        put_text(MARKER_NONE, ROW_CONTINUE, 0, COLOUR_FRAME, "%c", FRAME_LINE);
    }
    put_text(MARKER_NONE, ROW_CONTINUE, 0, COLOUR_FRAME, "%c ", last);
}

// Laid out as draw_frame_row, but the inside is written as blanks, which wipes what the page
// showed there.
void draw_side_row(int16_t row, int16_t left, int16_t width) {
    put_text(MARKER_NONE, row, left, COLOUR_FRAME, " %c", FRAME_SIDE);
    for (int16_t i = 0; i < width - 4; ++i) {
        put_text(MARKER_NONE, ROW_CONTINUE, 0, COLOUR_BLACK, " ");
    }
    put_text(MARKER_NONE, ROW_CONTINUE, 0, COLOUR_FRAME, "%c ", FRAME_SIDE);
}

void draw_help_lines() {
    put_text(MARKER_NONE, 17, 24, COLOUR_CYAN, "The following keys are available:");
    for (const HelpLine& line : HELP_LINES) {
        if (help_line_shown(line.condition)) {
            put_text(MARKER_NONE, line.row, line.column, COLOUR_LIGHT_GREY, "%s", line.label);
            put_text(MARKER_NONE, ROW_CONTINUE, 0, COLOUR_CYAN, "%s", line.explanation);
        }
    }
}

// Blanks rows 15 to 28 from column 3 to 78, the frame included. The cells around them were already
// blanked when the box was drawn.
void erase_help_box() {
    for (int16_t row = HELP_TOP + 1; row <= HELP_TOP + HELP_HEIGHT - 2; ++row) {
        put_text(MARKER_NONE, row, HELP_LEFT + 1, COLOUR_BLACK, "%76s", "");
    }
}

} // namespace

// The mouse stays hidden on return, so the caller has to show it once the box is gone.
void draw_dialog_box(int16_t top, int16_t left, int16_t height, int16_t width) {
    mouse_hide();
    // Done before the box is drawn, so that the change of highlight cannot paint over it.
    unhighlight_field(FIELD_NONE);
    program_state.current_field = FIELD_NONE;
    // The next pass of the main loop then highlights whatever lies under the pointer.
    program_state.mouse.moved = true;
    int16_t bottom = static_cast<int16_t>(top + height - 1);
    draw_blank_row(top, left, width);
    draw_frame_row(static_cast<int16_t>(top + 1), left, width, FRAME_TOP_LEFT, FRAME_TOP_RIGHT);
    // The blank row and the frame row take two rows at each end: for the help box the sides run
    // from row 16 to 27.
    for (int16_t row = static_cast<int16_t>(top + 2); row <= bottom - 2; ++row) {
        draw_side_row(row, left, width);
    }
    draw_frame_row(static_cast<int16_t>(bottom - 1), left, width, FRAME_BOTTOM_LEFT,
                   FRAME_BOTTOM_RIGHT);
    draw_blank_row(bottom, left, width);
}

// Waits for a key and takes it from the keyboard buffer, so it is not read again as a command of
// the page. The low byte is the character, and both y and Y confirm; a key without a character,
// such as F1, gives 0 there and counts as no.
bool confirm_key() {
    while (!bios_key_ready()) {
    }
    return ascii_upper(static_cast<char>(bios_read_key() & 0xFF)) == 'Y';
}

void show_help_page() {
    draw_dialog_box(HELP_TOP, HELP_LEFT, HELP_HEIGHT, HELP_WIDTH);
    draw_help_lines();
    // Used only to wait: the answer is dropped, and whichever key comes closes the help.
    confirm_key();
    erase_help_box();
    // The page is drawn again before the pointer returns, so that the drawing does not run over a
    // visible pointer.
    draw_wad_page();
    mouse_show();
}
