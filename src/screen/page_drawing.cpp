/*
 * Draws the fields of the selection page at fixed cells through put_text. Markers, numbers and
 * locked colours come from program_state, while the caller passes in only what is highlighted, so
 * state has to be changed first and drawn afterwards. New text simply overwrites old text, which
 * is why texts that replace one another are padded or followed by blanks. draw_wad_page does more
 * than draw: it consumes wad_names_fresh and may call follow_wad_files before it reads the names.
 */
#include "screen/page_drawing.h"

#include "catalogue/shown_descriptions.h"
#include "catalogue/wad_files.h"
#include "driver/program_state.h"
#include "screen/text_grid.h"
#include "screen/wad_list_page.h"

#include <utility>

namespace {

constexpr char TITLE_LINE[] = "DOOM ][ Velmora2 v1.01 - made by the Velmora2 project";

constexpr int16_t SKILL_COUNT = 5;
// Skills count from 1, so skill n is at index n - 1.
constexpr const char* SKILL_NAMES[SKILL_COUNT] = {
    "I'm too young to die ", "Hey, not too rough   ", "Hurt me plenty       ",
    "Ultra-Violence!      ", "NIGHTMARE            ",
};

constexpr int16_t PLAY_TYPE_COUNT = 3;
constexpr const char* PLAY_TYPE_NAMES[PLAY_TYPE_COUNT] = {
    "Alone                ",
    "IPX-compatible       ",
    "Serial link          ",
};

constexpr int16_t TITLED_LEVELS = 32;
// Indexed by level - 1. Each title is padded to 19 characters, so a short one wipes out a longer
// one drawn before it.
constexpr const char* LEVEL_TITLES[TITLED_LEVELS] = {
    "     Entryway      ", "    Underhalls     ", "    The Gantlet    ", "     The Focus     ",
    " The Waste Tunnels ", "    The Crusher    ", "    Dead Simple    ", " Tricks and Traps  ",
    "      The Pit      ", "  Refueling Base   ", "  Circle of Death  ", "    The Factory    ",
    "     Downtown      ", "  The Inmost Dens  ", "  Industrial Zone  ", "      Suburbs      ",
    "     Tenements     ", "   The Courtyard   ", "    The Citadel    ", "      Gotcha!      ",
    "      Nirvana      ", "   The Catacombs   ", "   Barrels o'Fun   ", "     The Chasm     ",
    "    Bloodfalls     ", "The Abandoned Mines", "   Monster Condo   ", " The Spirit World  ",
    "  The Living End   ", "    Icon of Sin    ", "    Wolfenstein    ", "      Grosse       ",
};
constexpr char NO_LEVEL_TITLE[] = "                   ";

// The five on/off lines: where each stands, its text and the option it shows.
struct SwitchLine {
    int16_t row;
    int16_t column;
    const char* text;
    // A pointer to member lets draw_switch_line read whichever option the line names.
    uint8_t LaunchOptions::*flag;
};

constexpr SwitchLine DEATHMATCH_LINE = {8, 55, "DEATHMATCH!          ", &LaunchOptions::deathmatch};
constexpr SwitchLine ALTDEATH_LINE = {9, 55, "DEATHMATCH! V2.0     ", &LaunchOptions::altdeath};
constexpr SwitchLine NOMONSTERS_LINE = {9, 28, "No Monsters          ",
                                        &LaunchOptions::no_monsters};
constexpr SwitchLine RESPAWN_LINE = {10, 28, "Respawn monsters     ", &LaunchOptions::respawn};
constexpr SwitchLine FAST_LINE = {11, 28, "Fast monsters        ", &LaunchOptions::fast};

constexpr int16_t OPTIONS_FIRST_ROW = 3;
constexpr int16_t SKILL_COLUMN = 28;
constexpr int16_t PLAY_TYPE_COLUMN = 55;
constexpr int16_t PLAYERS_ROW = 6;
// A players line is 25 characters, "(2) " and a label of 21. Both labels end in at least four
// spaces, so these 21 blanks erase everything visible.
constexpr char PLAYERS_BLANK[] = "                     "; // the 4 cells after it are blank already

int16_t option_colour(bool highlight) {
    return highlight ? COLOUR_HIGHLIGHT : COLOUR_OPTION;
}

int16_t arrow_colour(bool at_limit, bool hovered) {
    // The limit wins over the pointer: an arrow that can go no further is never highlighted.
    if (at_limit) {
        return COLOUR_LOCKED;
    }
    return hovered ? COLOUR_HIGHLIGHT : COLOUR_ARROW;
}

int16_t marker_for(bool chosen) {
    return chosen ? MARKER_CHOSEN : MARKER_EMPTY;
}

void draw_switch_line(const SwitchLine& line, bool highlight) {
    // The flag itself serves as the marker mode: 0 draws the empty marker and 1 the bullet.
    put_text(program_state.launch.*line.flag, line.row, line.column, option_colour(highlight), "%s",
             line.text);
}

// The value must be a single digit, because '0' + value makes exactly one character: 3 gives "(3)
// ". A locked line ignores the pointer.
void draw_players_line(const char* label, int16_t value, bool locked, bool hovered) {
    int16_t colour = locked ? COLOUR_LOCKED : option_colour(hovered);
    put_text(MARKER_NONE, PLAYERS_ROW, PLAY_TYPE_COLUMN, colour, "(%c) %s",
             static_cast<char>('0' + value), label);
}

void draw_wad_cell(int16_t position) {
    int16_t row = position_row(position);
    int16_t column = position_column(position);
    WadRecord* wad = wad_at_position(position);
    if (wad == nullptr) {
        // Positions past the last WAD are blanked, or a short page would keep names and
        // descriptions from the page shown before it.
        put_text(MARKER_NONE, row, column, COLOUR_BLACK, "%25s", "");
        return;
    }
    put_text(MARKER_NONE, row, column, plain_name_colour(wad), "%s", wad->short_name);
    // The column depends on SHORT_NAME_LENGTH and not on this name's own length, so the
    // descriptions line up.
    put_text(MARKER_NONE, row, static_cast<int16_t>(column + SHORT_NAME_LENGTH + 1), COLOUR_CYAN,
             "%s", shown_description(wad));
}

} // namespace

void draw_skill_field(int16_t hover_line) {
    for (int16_t skill = 1; skill <= SKILL_COUNT; ++skill) {
        // Skill 1 lands on row 3 and skill 5 on row 7. The mouse code in option_fields.cpp turns a
        // row back into a line by subtracting 2, so OPTIONS_FIRST_ROW cannot change without it.
        put_text(marker_for(skill == program_state.launch.skill),
                 static_cast<int16_t>(skill + OPTIONS_FIRST_ROW - 1), SKILL_COLUMN,
                 option_colour(skill == hover_line), "%s", SKILL_NAMES[skill - 1]);
    }
}

void draw_playtype_field(int16_t hover_line) {
    const LaunchOptions& launch = program_state.launch;
    for (int16_t type = 1; type <= PLAY_TYPE_COUNT; ++type) {
        put_text(marker_for(type == launch.play_type),
                 static_cast<int16_t>(type + OPTIONS_FIRST_ROW - 1), PLAY_TYPE_COLUMN,
                 option_colour(type == hover_line), "%s", PLAY_TYPE_NAMES[type - 1]);
    }
    bool hovered = hover_line == HOVER_PLAYERS_LINE;
    switch (launch.play_type) {
    case PLAY_ALONE:
        // Wipes the number left on this row by an earlier IPX or serial choice.
        put_text(MARKER_NONE, PLAYERS_ROW, PLAY_TYPE_COLUMN, COLOUR_BLACK, "%s", PLAYERS_BLANK);
        break;
    case PLAY_IPX:
        draw_players_line("Number of players    ", launch.players,
                          program_state.custom_ipx_driver != 0, hovered);
        break;
    case PLAY_SERIAL:
        draw_players_line("COM port             ", launch.com_port,
                          program_state.custom_serial_driver != 0, hovered);
        break;
    default:
        break;
    }
}

void draw_deathmatch_field(bool highlight) {
    draw_switch_line(DEATHMATCH_LINE, highlight);
}
void draw_altdeath_field(bool highlight) {
    draw_switch_line(ALTDEATH_LINE, highlight);
}
void draw_nomonsters_field(bool highlight) {
    draw_switch_line(NOMONSTERS_LINE, highlight);
}
void draw_respawn_field(bool highlight) {
    draw_switch_line(RESPAWN_LINE, highlight);
}
void draw_fast_field(bool highlight) {
    draw_switch_line(FAST_LINE, highlight);
}

void draw_start_button(bool highlight) {
    put_text(MARKER_NONE, 9, 1, option_colour(highlight), "( START DOOM2 )");
}

void draw_auto_select_button(bool highlight) {
    put_text(MARKER_NONE, 10, 1, option_colour(highlight), "( AUTO SELECT )");
}

void draw_read_previous_button(bool highlight) {
    put_text(MARKER_NONE, 11, 1, option_colour(highlight), "(READ PREVIOUS)");
}

// Both arrows are written on every call, so highlighting one also takes the highlight off the
// other, and HOVER_NONE clears both.
void draw_level_arrows(int16_t hover_arrow) {
    int16_t level = program_state.launch.warp_level;
    put_text(MARKER_NONE, 3, 3,
             arrow_colour(level <= WARP_LEVEL_FIRST, hover_arrow == HOVER_LEFT_ARROW), "<<<");
    put_text(MARKER_NONE, 3, 14,
             arrow_colour(level >= WARP_LEVEL_LAST, hover_arrow == HOVER_RIGHT_ARROW), ">>>");
}

void draw_level_field() {
    int16_t level = program_state.launch.warp_level;
    put_text(MARKER_NONE, 3, 7, COLOUR_CYAN, "MAP %02d", level);
    // Guards the array index: level 7 shows "MAP 07" and the title at index 6, while a level
    // outside 1 to 32 gets blanks in place of the previous title.
    bool titled = level >= 1 && level <= TITLED_LEVELS;
    put_text(MARKER_NONE, 5, 1, COLOUR_LIGHT_GREY, "%s",
             titled ? LEVEL_TITLES[level - 1] : NO_LEVEL_TITLE);
}

void draw_page_arrows(int16_t hover_arrow) {
    // Pages count from 0 and last_page is an index too, so with a single page, 0 of 0, both arrows
    // are locked.
    int16_t page = program_state.current_page;
    put_text(MARKER_NONE, 11, 60, arrow_colour(page <= 0, hover_arrow == HOVER_LEFT_ARROW), "<<<");
    put_text(MARKER_NONE, 11, 78,
             arrow_colour(page >= program_state.last_page, hover_arrow == HOVER_RIGHT_ARROW),
             ">>>");
}

void draw_wad_page() {
    // The flag is read and cleared in one step, so setting it spares one call of follow_wad_files
    // and the next drawing makes the call again.
    if (!std::exchange(program_state.wad_names_fresh, false)) {
        // The range is a zero-based list index and a count: page 0 starts at 0, page 1 at
        // WADS_PER_PAGE.
        follow_wad_files(program_state.current_page * WADS_PER_PAGE, WADS_PER_PAGE);
    }
    // Runs over all positions, not just the filled ones, so that the empty cells are blanked.
    for (int16_t position = 1; position <= WADS_PER_PAGE; ++position) {
        draw_wad_cell(position);
    }
}

void draw_page_number() {
    // Page index 0 is shown as 1. The width of two fills columns 69 and 70 each time, so going
    // from 10 back to 9 leaves no stray digit.
    put_text(MARKER_NONE, 11, 69, COLOUR_WHITE, "%2d", program_state.current_page + 1);
}

void draw_fixed_texts() {
    put_text(MARKER_NONE, 1, 1, COLOUR_WHITE, "%s", TITLE_LINE);
    put_text(MARKER_NONE, 1, 72, COLOUR_LIGHT_GREY, "F1 = HELP");
    // The current page is written as a fixed 1, so draw_page_number has to follow whenever
    // current_page is not 0.
    put_text(MARKER_NONE, 11, 64, COLOUR_WHITE, "PAGE  1 OF %2d", program_state.last_page + 1);
}
