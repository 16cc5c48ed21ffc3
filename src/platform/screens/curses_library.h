// libncursesw (with libtinfo), opened when the terminal is considered as the screen, so
// that a start on the headless machine or in a window never loads it.
#pragma once

#define NCURSES_WIDECHAR 1
// Every curses call goes through the table below, never through a macro of the header.
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

#include <string>

struct term; // the terminfo entry, TERMINAL

struct CursesLibrary {
    decltype(&::newterm) newterm;
    decltype(&::set_term) set_term;
    decltype(&::delscreen) delscreen;
    decltype(&::endwin) endwin;
    decltype(&::cbreak) cbreak;
    decltype(&::noecho) noecho;
    decltype(&::nonl) nonl;
    decltype(&::intrflush) intrflush;
    decltype(&::keypad) keypad;
    decltype(&::curs_set) curs_set;
    decltype(&::def_prog_mode) def_prog_mode;
    decltype(&::has_colors) has_colors;
    decltype(&::start_color) start_color;
    decltype(&::init_pair) init_pair;
    decltype(&::setcchar) setcchar;
    decltype(&::mvadd_wch) mvadd_wch;
    decltype(&::mvaddnstr) mvaddnstr;
    decltype(&::attrset) attrset;
    decltype(&::erase) erase;
    decltype(&::refresh) refresh;
    decltype(&::clearok) clearok;
    decltype(&::resize_term) resize_term;
    int (*setupterm)(const char* name, int fd, int* error);
    char* (*tigetstr)(const char* capability);
    int (*del_curterm)(term* entry);
    WINDOW** stdscr;
    WINDOW** curscr;
    int* COLORS;
    int* COLOR_PAIRS;
    int* COLS;
    term** cur_term;
};

// The library with everything the terminal uses; nullptr, with the reason in *error, when
// it cannot be loaded.
const CursesLibrary* curses_library(std::string* error);
