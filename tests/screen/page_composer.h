// Test support: the selection page as the layout describes it, composed cell by cell from
// the page's rows, columns, texts and colours, and compared with the page the headless
// machine wrote. It knows nothing of the program's drawing code.
#pragma once

#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace page_test {

// Rows and columns count from 1 throughout; only Page::at and the dump's vectors turn them into
// indexes from 0. The same sizes fix the form of the dump that parse_dump accepts.
constexpr int ROWS = 30;
constexpr int COLUMNS = 80;

// The values are compared with the hex digits of the dump, so LIGHT_MAGENTA, 13, matches the digit
// D. They cannot be renumbered.
enum Colour : uint8_t {
    BLACK = 0,
    GREEN = 2,
    CYAN = 3,
    LIGHT_GREY = 7,
    DARK_GREY = 8,
    LIGHT_GREEN = 10,
    LIGHT_RED = 12,
    LIGHT_MAGENTA = 13,
    WHITE = 15,
};

constexpr char BULLET = '\x07';

// A cell that no compose function writes stays a black blank, and same_page compares it like the
// others, so stray output in an empty part of the page is a failure too.
struct Cell {
    uint8_t byte = ' ';
    uint8_t colour = BLACK;
};

// A run of cells on one row, 1-based as the page counts.
struct Region {
    int row;
    int column;
    int width;
};

// With width 0 recolour changes no cell, while the row and column remain valid ones.
constexpr Region NOTHING = {1, 1, 0};
// Skills 1 to 5 lie on rows 3 to 7. The 25 cells are the 4 of marker() and the 21 of a padded
// name.
constexpr Region SKILL_LINE(int skill) {
    return {skill + 2, 28, 25};
}
constexpr Region PLAY_TYPE_LINE(int type) {
    return {type + 2, 55, 25};
}
// One line with two uses: the number of players for play type 2 and the COM port for play type 3.
constexpr Region PLAYERS_LINE = {6, 55, 25};
constexpr Region DEATHMATCH_LINE = {8, 55, 25};
constexpr Region ALTDEATH_LINE = {9, 55, 25};
constexpr Region NOMONSTERS_LINE = {9, 28, 25};
constexpr Region RESPAWN_LINE = {10, 28, 25};
constexpr Region FAST_LINE = {11, 28, 25};
constexpr Region START_BUTTON = {9, 1, 15};
constexpr Region AUTO_SELECT_BUTTON = {10, 1, 15};
constexpr Region READ_PREVIOUS_BUTTON = {11, 1, 15};
constexpr Region LEVEL_DOWN_ARROW = {3, 3, 3};
constexpr Region LEVEL_UP_ARROW = {3, 14, 3};
constexpr Region PAGE_BACK_ARROW = {11, 60, 3};
constexpr Region PAGE_FORWARD_ARROW = {11, 78, 3};

// The short name of page position 1 to 54: three columns of 18.
constexpr Region WAD_NAME(int position) {
    // Positions run down a column before going to the next. Position 18 is row 30, column 1;
    // position 19 is row 13, column 28; position 54 is row 30, column 55. A position below 1 gives
    // no valid cell.
    return {13 + (position - 1) % 18, 1 + 27 * ((position - 1) / 18), 8};
}
constexpr Region WAD_DESCRIPTION(int position) {
    // The description starts 9 cells after its name, which leaves one blank between them. In the
    // third column it covers 64 to 79, still within the page.
    return {13 + (position - 1) % 18, 10 + 27 * ((position - 1) / 18), 16};
}

inline const char* const TITLE = "DOOM ][ Velmora2 v1.01 - made by the Velmora2 project";

// The trailing blanks matter: they are drawn in the line's colour, and same_page compares the
// colour of blanks as well.
inline const std::array<const char*, 5> SKILL_NAMES = {
    "I'm too young to die ", "Hey, not too rough   ", "Hurt me plenty       ",
    "Ultra-Violence!      ", "NIGHTMARE            ",
};
inline const std::array<const char*, 3> PLAY_TYPE_NAMES = {
    "Alone                ", "IPX-compatible       ", "Serial link          "};
// Indexed by level - 1. Each title is padded to 19 cells, the same width as the blank text that
// compose_level puts for a level without a title.
inline const std::array<const char*, 32> LEVEL_TITLES = {
    "     Entryway      ", "    Underhalls     ", "    The Gantlet    ", "     The Focus     ",
    " The Waste Tunnels ", "    The Crusher    ", "    Dead Simple    ", " Tricks and Traps  ",
    "      The Pit      ", "  Refueling Base   ", "  Circle of Death  ", "    The Factory    ",
    "     Downtown      ", "  The Inmost Dens  ", "  Industrial Zone  ", "      Suburbs      ",
    "     Tenements     ", "   The Courtyard   ", "    The Citadel    ", "      Gotcha!      ",
    "      Nirvana      ", "   The Catacombs   ", "   Barrels o'Fun   ", "     The Chasm     ",
    "    Bloodfalls     ", "The Abandoned Mines", "   Monster Condo   ", " The Spirit World  ",
    "  The Living End   ", "    Icon of Sin    ", "    Wolfenstein    ", "      Grosse       ",
};

struct Page {
    std::array<std::array<Cell, COLUMNS>, ROWS> cells{};

    // Neither overload checks its range, so callers must keep to rows 1 to 30 and columns 1 to 80.
    Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
    const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }

    // Bytes past column 80 are dropped, as the display drops them.
    void put(int row, int column, int colour, const std::string& text) {
        // Only the right edge is clipped: five characters put at column 78 keep their first three.
        // The row and the first column must be valid. Each cell is replaced whole, so later text
        // hides both the glyph and the colour of earlier text.
        for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= COLUMNS; ++i) {
            at(row, column + static_cast<int>(i)) = {static_cast<uint8_t>(text[i]),
                                                     static_cast<uint8_t>(colour)};
        }
    }
    void blank(int row, int column, int width) { put(row, column, BLACK, std::string(width, ' ')); }
    // The bytes stay as they are, which is how a highlight is laid over text already composed.
    // Nothing is clipped here, so the region must end by column 80.
    void recolour(Region region, int colour) {
        for (int c = region.column; c < region.column + region.width; ++c) {
            at(region.row, c).colour = static_cast<uint8_t>(colour);
        }
    }
};

// Both forms are 4 cells wide, so the text after them starts in the same column whether or not the
// choice is on.
inline std::string marker(bool chosen) {
    return chosen ? std::string("(") + BULLET + ") " : "( ) ";
}

// The width is a minimum: 3 gives " 3" and 12 gives "12", but 100 would take three cells and shift
// what follows.
inline std::string two_digits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    return text;
}

struct WadLine {
    std::string name;        // the file name without ".WAD", up to 8 characters
    std::string description; // as the page shows it, up to 16 characters
    bool selected = false;

    // The subtraction is unsigned, so a name longer than 8 would ask for a huge string instead of
    // none; the same holds for descriptions over 16.
    std::string short_name() const { return name + std::string(8 - name.size(), ' '); }
    std::string padded_description() const {
        return description + std::string(16 - description.size(), ' ');
    }
};

// What the page shows: the start options, the drivers' locks and the WAD list.
struct PageModel {
    int skill = 3;
    int play_type = 1;
    int players = 2;
    int com_port = 1;
    int warp_level = 1;
    bool deathmatch = false;
    bool altdeath = false;
    bool respawn = false;
    bool no_monsters = false;
    bool fast = false;
    bool custom_ipx = false;
    bool custom_serial = false;
    // Alone blanks only columns 55 to 75 of the players line: the 4 cells after them keep
    // the colour of the players or COM-port line drawn last.
    int players_tail = BLACK;
    std::vector<WadLine> wads;
    int current_page = 0;

    // Pages count from 0: 54 WADs give 53 / 54 = 0 and 55 give 1. An empty list gives -1 / 54,
    // which C++ rounds toward zero, so it still has page 0.
    int last_page() const { return (static_cast<int>(wads.size()) - 1) / 54; }
    // The WAD at a position of the current page, or nullptr.
    const WadLine* wad_at(int position) const {
        // Position 1 of page 1 is index 54. Positions after the end of the list give nullptr,
        // which compose_wad_list takes as a slot to leave blank.
        size_t index = static_cast<size_t>(current_page * 54 + position - 1);
        return index < wads.size() ? &wads[index] : nullptr;
    }
    // Gives a reference through which a test can mark a WAD as selected. Unlike wad_at it checks
    // nothing, so the position must hold a WAD.
    WadLine& wad_on_page(int position) {
        return wads[static_cast<size_t>(current_page * 54 + position - 1)];
    }
};

inline int arrow_colour(bool at_limit) {
    return at_limit ? DARK_GREY : WHITE;
}

inline void compose_options(Page& page, const PageModel& model) {
    for (int skill = 1; skill <= 5; ++skill) {
        Region line = SKILL_LINE(skill);
        page.put(line.row, line.column, LIGHT_MAGENTA,
                 marker(skill == model.skill) + SKILL_NAMES[skill - 1]);
    }
    for (int type = 1; type <= 3; ++type) {
        Region line = PLAY_TYPE_LINE(type);
        page.put(line.row, line.column, LIGHT_MAGENTA,
                 marker(type == model.play_type) + PLAY_TYPE_NAMES[type - 1]);
    }
    if (model.play_type == 1) {
        // The glyphs are blanks either way; only their colour can differ. The default tail, BLACK,
        // equals untouched cells, so a test sets it after a play type that coloured this line.
        page.put(6, 76, model.players_tail, "    ");
    } else if (model.play_type == 2) {
        // A custom driver only greys the line; the number is still expected on it.
        page.put(6, 55, model.custom_ipx ? DARK_GREY : LIGHT_MAGENTA,
                 "(" + std::to_string(model.players) + ") Number of players    ");
    } else if (model.play_type == 3) {
        page.put(6, 55, model.custom_serial ? DARK_GREY : LIGHT_MAGENTA,
                 "(" + std::to_string(model.com_port) + ") COM port             ");
    }
    struct Switch {
        Region line;
        bool on;
        const char* text;
    };
    for (const Switch& s : {Switch{DEATHMATCH_LINE, model.deathmatch, "DEATHMATCH!          "},
                            Switch{ALTDEATH_LINE, model.altdeath, "DEATHMATCH! V2.0     "},
                            Switch{NOMONSTERS_LINE, model.no_monsters, "No Monsters          "},
                            Switch{RESPAWN_LINE, model.respawn, "Respawn monsters     "},
                            Switch{FAST_LINE, model.fast, "Fast monsters        "}}) {
        page.put(s.line.row, s.line.column, LIGHT_MAGENTA, marker(s.on) + s.text);
    }
    page.put(START_BUTTON.row, 1, LIGHT_MAGENTA, "( START DOOM2 )");
    page.put(AUTO_SELECT_BUTTON.row, 1, LIGHT_MAGENTA, "( AUTO SELECT )");
    page.put(READ_PREVIOUS_BUTTON.row, 1, LIGHT_MAGENTA, "(READ PREVIOUS)");
}

inline void compose_level(Page& page, const PageModel& model) {
    char label[16];
    std::snprintf(label, sizeof label, "MAP %02d", model.warp_level);
    page.put(3, 7, CYAN, label);
    // Levels outside 1 to 32 have no title, but their 19 blanks are still put in light grey. The
    // check also keeps the index inside LEVEL_TITLES.
    bool titled = model.warp_level >= 1 && model.warp_level <= 32;
    page.put(5, 1, LIGHT_GREY, titled ? LEVEL_TITLES[model.warp_level - 1] : std::string(19, ' '));
    // An arrow is dark grey where its direction ends: down at level 1, up at level 99.
    page.put(3, 3, arrow_colour(model.warp_level <= 1), "<<<");
    page.put(3, 14, arrow_colour(model.warp_level >= 99), ">>>");
}

inline void compose_wad_list(Page& page, const PageModel& model) {
    for (int position = 1; position <= 54; ++position) {
        Region name = WAD_NAME(position);
        // An empty slot is not written at all, so it stays black. Selection changes the colour of
        // the name only; the description is cyan in both states.
        if (const WadLine* wad = model.wad_at(position)) {
            page.put(name.row, name.column, wad->selected ? GREEN : LIGHT_GREY, wad->short_name());
            page.put(name.row, name.column + 9, CYAN, wad->padded_description());
        }
    }
    page.put(11, 60, arrow_colour(model.current_page <= 0), "<<<");
    page.put(11, 78, arrow_colour(model.current_page >= model.last_page()), ">>>");
    // The text is 13 cells, columns 64 to 76, such as "PAGE  1 OF  2" for page 0 of 55 WADs. Both
    // numbers are shown counted from 1.
    page.put(11, 64, WHITE,
             "PAGE " + two_digits(model.current_page + 1) + " OF " +
                 two_digits(model.last_page() + 1));
}

// The whole page with nothing highlighted and no list cursor.
inline Page compose_page(const PageModel& model) {
    // The three parts write separate cells, so their order is free. A cursor, a box or the help
    // page must be added to the returned page, since composing the parts again would overwrite
    // them.
    Page page;
    page.put(1, 1, WHITE, TITLE);
    page.put(1, 72, LIGHT_GREY, "F1 = HELP");
    compose_options(page, model);
    compose_level(page, model);
    compose_wad_list(page, model);
    return page;
}

// The list cursor (or the mouse highlight) on a short name: light green when selected.
inline void show_cursor(Page& page, const PageModel& model, int position) {
    // The position must hold a WAD, as the result of wad_at is used without a check. The selected
    // state is read from the model, so change the model before calling this.
    page.recolour(WAD_NAME(position), model.wad_at(position)->selected ? LIGHT_GREEN : LIGHT_RED);
}

// A dialog box of the page: a blank margin around the double frame in light red, and a
// blank inside.
inline void compose_box(Page& page, int top, int left, int height, int width) {
    // For top 14, left 2, height 16 and width 78, the margins are rows 14 and 29, the frame's
    // edges rows 15 and 28, its sides rows 16 to 27, and the columns 2 to 79.
    const std::string line(static_cast<size_t>(width - 4), '\xCD');
    page.blank(top, left, width);
    // On the frame's own rows the margin cells are light red blanks, while the margin rows above
    // and below are black. Glyphs alone would not show the difference.
    page.put(top + 1, left, LIGHT_RED, " \xC9" + line + "\xBB ");
    for (int row = top + 2; row <= top + height - 3; ++row) {
        page.put(row, left, LIGHT_RED, " \xBA");
        page.blank(row, left + 2, width - 4);
        page.put(row, left + width - 2, LIGHT_RED, "\xBA ");
    }
    page.put(top + height - 2, left, LIGHT_RED, " \xC8" + line + "\xBC ");
    page.blank(top + height - 1, left, width);
}

// The help page over the WAD list, with the lines a set-up leaves out left blank.
inline void compose_help_page(Page& page, bool mouse, bool custom_ipx, bool custom_serial) {
    // The box goes first because it blanks the area; the help text is then written over it.
    compose_box(page, 14, 2, 16, 78);
    page.put(17, 24, CYAN, "The following keys are available:");
    struct HelpLine {
        int row;
        int column;
        const char* label;
        const char* text;
        bool shown;
    };
    // Labels carry their own padding, 3 cells in the first column and 8 in the other two, so the
    // texts line up. An entry with shown false keeps the box's black blanks.
    const std::vector<HelpLine> lines = {
        {19, 5, ".  ", "Level up", true},
        {20, 5, ",  ", "Level down", true},
        {21, 5, "S  ", "Skill", true},
        {22, 5, "T  ", "Playtype", true},
        {23, 5, "D  ", "Deathmatch", true},
        {24, 5, "V  ", "Deathmatch v2.0", true},
        {25, 5, "N  ", "Number of players", !custom_ipx},
        {26, 5, "C  ", "COM port", !custom_serial},
        {19, 28, "M       ", "No monsters", true},
        {20, 28, "P       ", "Respawn monsters", true},
        {21, 28, "F       ", "Fast monsters", true},
        {22, 28, "A       ", "AUTO SELECT", true},
        {23, 28, "R       ", "READ PREVIOUS", true},
        {24, 28, "[ENTER] ", "START DOOM!", true},
        {25, 28, "[ESC]   ", "Abort Velmora", true},
        {26, 28, "[DEL]   ", "Delete WAD", true},
        {19, 55, "[PG UP] ", "Next WAD page", true},
        {20, 55, "[PG DN] ", "Previous page", true},
        {21, 55, "[F1]    ", "This help page", true},
        {22, 55, "[F5]    ", "Rescan WADDIRs", true},
        {23, 55, "[F7]    ", "Reset fullname", true},
        {24, 55, "[F8]    ", "Resort WADs", true},
        {25, 55, "[CURS]  ", "Move around", !mouse},
        {26, 55, "[SPACE] ", "Select WAD", !mouse},
    };
    for (const HelpLine& help : lines) {
        if (help.shown) {
            std::string label = help.label;
            page.put(help.row, help.column, LIGHT_GREY, label);
            page.put(help.row, help.column + static_cast<int>(label.size()), CYAN, help.text);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The headless machine's page dump: 30 lines of glyphs, an empty line, 30 lines of hex
// colours.

inline std::string glyph_of(uint8_t byte) {
    // Turns a composed byte into the UTF-8 text the dump uses for it. Byte 0 counts as a blank,
    // and a byte without an entry becomes "?", so a new glyph on the page needs a case here to be
    // told apart from others.
    switch (byte) {
    case 0x07:
        return "\u2022";
    case 0xC9:
        return "\u2554";
    case 0xCD:
        return "\u2550";
    case 0xBB:
        return "\u2557";
    case 0xBA:
        return "\u2551";
    case 0xC8:
        return "\u255A";
    case 0xBC:
        return "\u255D";
    case 0x00:
        return " ";
    default:
        return byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte)) : "?";
    }
}

struct DumpCell {
    std::string glyph;
    // No dump colour is negative, so a cell that was never filled in cannot match an expected one.
    int colour = -1;
};

struct Dump {
    // Complete only while error is empty: a bad row ends the parsing and leaves the rows before it
    // here.
    std::vector<std::vector<DumpCell>> rows;
    std::string error; // empty when the text had the dump's form
};

// The lead byte gives the length: the corner U+2554 is E2 95 94, and E2 means 3 bytes. The bytes
// after it are not validated, and substr cuts a character that the line's end breaks off.
inline std::vector<std::string> utf8_characters(const std::string& line) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < line.size();) {
        size_t length = 1;
        auto lead = static_cast<unsigned char>(line[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        characters.push_back(line.substr(i, length));
        i += length;
    }
    return characters;
}

inline Dump parse_dump(const std::string& text) {
    Dump dump;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // A dump has 30 + 1 + 30 = 61 lines. The count is tested first, so lines[ROWS] is read only
    // when it exists.
    if (lines.size() != 2 * ROWS + 1 || !lines[ROWS].empty()) {
        dump.error =
            "not a page dump (" + std::to_string(lines.size()) + " lines): " + text.substr(0, 200);
        return dump;
    }
    for (int row = 0; row < ROWS; ++row) {
        std::vector<std::string> glyphs = utf8_characters(lines[row]);
        const std::string& colours = lines[ROWS + 1 + row];
        // Glyphs are counted as characters, colours as bytes, because a frame glyph takes three
        // bytes but its colour one digit.
        if (glyphs.size() != COLUMNS || colours.size() != COLUMNS) {
            dump.error = "row " + std::to_string(row + 1) + " is not 80 cells wide";
            return dump;
        }
        std::vector<DumpCell> cells;
        for (int column = 0; column < COLUMNS; ++column) {
            // One hex digit per cell, so "d" gives 13. std::stoi throws on a character that is no
            // hex digit.
            cells.push_back({glyphs[column], std::stoi(colours.substr(column, 1), nullptr, 16)});
        }
        dump.rows.push_back(cells);
    }
    return dump;
}

// Every cell, glyph and colour; the first differences are listed with the rows they lie on.
inline ::testing::AssertionResult same_page(const Page& expected, const std::string& dump_text) {
    Dump dump = parse_dump(dump_text);
    // This must come before the comparison, which indexes dump.rows without checking that all 30
    // rows are there.
    if (!dump.error.empty()) {
        return ::testing::AssertionFailure() << dump.error;
    }
    std::ostringstream differences;
    int count = 0;
    for (int row = 1; row <= ROWS; ++row) {
        std::string want_row;
        std::string got_row;
        bool row_differs = false;
        for (int column = 1; column <= COLUMNS; ++column) {
            const Cell& want = expected.at(row, column);
            const DumpCell& got = dump.rows[row - 1][column - 1];
            std::string glyph = glyph_of(want.byte);
            want_row += glyph;
            got_row += got.glyph;
            if (glyph != got.glyph || want.colour != got.colour) {
                row_differs = true;
                // Every difference is counted, but only the first 12 are described, so a page that
                // is wrong everywhere still gives a readable message.
                if (++count <= 12) {
                    // The colour is cast to int because a uint8_t would be streamed as a
                    // character.
                    differences << "  row " << row << " column " << column << ": want '" << glyph
                                << "' colour " << int(want.colour) << ", got '" << got.glyph
                                << "' colour " << got.colour << "\n";
                }
            }
        }
        if (row_differs) {
            differences << "  row " << row << " want |" << want_row << "|\n"
                        << "  row " << row << " got  |" << got_row << "|\n";
        }
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << count << " cells differ\n" << differences.str();
}

// ---------------------------------------------------------------------------------------
// Script lines

// The mouse on a grid cell (1-based), inside it; buttons "-", "L", "R" or "LR".
inline std::string mouse_on(int row, int column, const std::string& buttons = "-") {
    // A cell is 8 by 16 units, and 3 and 7 more put the point inside it, away from the edges. Row
    // 9, column 1 gives "mouse 3 135".
    return "mouse " + std::to_string((column - 1) * 8 + 3) + " " +
           std::to_string((row - 1) * 16 + 7) + " " + buttons + "\n";
}
inline std::string mouse_on(Region region, const std::string& buttons = "-") {
    // Points at the leftmost cell of the region.
    return mouse_on(region.row, region.column, buttons);
}

// A press and release on a region, its action done when the next event is taken.
inline std::string click_on(Region region) {
    // The idle line after the press keeps press and release apart as two states for the program to
    // see; the last one lets it take the event that does the action.
    return mouse_on(region, "L") + "idle 1\n" + mouse_on(region) + "idle 1\n";
}

// ---------------------------------------------------------------------------------------
// A run of the program on a WAD list taken from the catalogue file alone (NOSEARCH).

struct PageRun {
    TempDrives drives;
    // Appended as it is after the NOSEARCH line, so each setting needs its own "\n".
    std::string config_lines;
    bool mouse = false;

    fs::path screen_path() const { return drives.root / "screen.txt"; }
    fs::path snap_path(const std::string& name) const { return drives.root / (name + ".txt"); }
    std::string snap(const std::string& name) const {
        // A script line, to be joined into the script given to run(); snapped() with the same name
        // reads the page it saved.
        return "snap " + snap_path(name).string() + "\n";
    }
    std::string screen() const { return read_file(screen_path()); }
    std::string snapped(const std::string& name) const { return read_file(snap_path(name)); }
    std::string start_opt() const { return read_file(drives.c / "START.OPT"); }

    RunResult run(const PageModel& model, const std::string& script) {
        std::string catalogue;
        for (const WadLine& wad : model.wads) {
            // Only names and descriptions reach the program. The model's options, selections and
            // current page do not, so the script must bring them about before the pages can match.
            catalogue += "0 . " + wad.name + ".WAD " + wad.description + "\n";
        }
        write_file(drives.c / "WADS.DSC", dos_text(catalogue));
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n" + config_lines));
        RunOptions options;
        options.script = script;
        options.env = {{"VELMORA_SCREEN", screen_path().string()},
                       {"VELMORA_MOUSE", mouse ? "1" : "0"}};
        // The drives last as long as this object, so a second run would otherwise find the first
        // one's page and START.OPT and could pass on them. Removing a file that is not there is no
        // error.
        fs::remove(screen_path());
        fs::remove(drives.c / "START.OPT");
        return run_velmora(drives, options);
    }
};

// WADs named WAD001, WAD002 ... with descriptions "Level pack 1" ...
inline std::vector<WadLine> numbered_wads(int count) {
    std::vector<WadLine> wads;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        // The zeros keep the order by name the same as the order by number up to 999: WAD002 sorts
        // before WAD010.
        std::snprintf(name, sizeof name, "WAD%03d", i);
        wads.push_back({name, "Level pack " + std::to_string(i)});
    }
    return wads;
}

} // namespace page_test
