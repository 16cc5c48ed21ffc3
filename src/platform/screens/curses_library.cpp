/*
 * Binds the wide-character ncurses library at run time and hands out one table of its functions
 * and variables. curses_library passes the table, its loaded flag and load_curses to
 * library_table; load_curses pairs each symbol's name with the slot that receives it. Callers
 * reach curses through the returned pointer.
 */
#include "platform/screens/curses_library.h"

#include "platform/host/shared_library.h"

#include <iterator>

namespace {

// The wide-character build is needed for setcchar and mvadd_wch.
constexpr const char* CURSES_LIBRARY_NAME = "libncursesw.so.6";

CursesLibrary curses_functions;
bool curses_loaded = false;

bool load_curses(std::string* error) {
    CursesLibrary& f = curses_functions;
    // Each name must match the exported symbol exactly and stand beside its own slot. From stdscr
    // on the entries name variables, not functions, so a lookup finds the address of the variable
    // and not its value.
    const LibrarySymbol symbols[] = {
        {"newterm", library_slot(f.newterm)},
        {"set_term", library_slot(f.set_term)},
        {"delscreen", library_slot(f.delscreen)},
        {"endwin", library_slot(f.endwin)},
        {"cbreak", library_slot(f.cbreak)},
        {"noecho", library_slot(f.noecho)},
        {"nonl", library_slot(f.nonl)},
        {"intrflush", library_slot(f.intrflush)},
        {"keypad", library_slot(f.keypad)},
        {"curs_set", library_slot(f.curs_set)},
        {"def_prog_mode", library_slot(f.def_prog_mode)},
        {"has_colors", library_slot(f.has_colors)},
        {"start_color", library_slot(f.start_color)},
        {"init_pair", library_slot(f.init_pair)},
        {"setcchar", library_slot(f.setcchar)},
        {"mvadd_wch", library_slot(f.mvadd_wch)},
        {"mvaddnstr", library_slot(f.mvaddnstr)},
        {"attrset", library_slot(f.attrset)},
        {"erase", library_slot(f.erase)},
        {"refresh", library_slot(f.refresh)},
        {"clearok", library_slot(f.clearok)},
        {"resize_term", library_slot(f.resize_term)},
        {"setupterm", library_slot(f.setupterm)},
        {"tigetstr", library_slot(f.tigetstr)},
        {"del_curterm", library_slot(f.del_curterm)},
        {"stdscr", library_slot(f.stdscr)},
        {"curscr", library_slot(f.curscr)},
        {"COLORS", library_slot(f.COLORS)},
        {"COLOR_PAIRS", library_slot(f.COLOR_PAIRS)},
        {"COLS", library_slot(f.COLS)},
        {"cur_term", library_slot(f.cur_term)},
    };
    return load_library(CURSES_LIBRARY_NAME, symbols, std::size(symbols), error);
}

} // namespace

const CursesLibrary* curses_library(std::string* error) {
    return library_table(curses_functions, curses_loaded, load_curses, error);
}
