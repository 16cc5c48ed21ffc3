// What the terminal's description (terminfo, by TERM) says before the terminal is taken,
// and whether the terminal multiplexers the program runs in let mouse reports through.
#pragma once

#include <string>

struct CursesLibrary;

struct TerminalType {
    bool known = false;         // TERM names a description
    bool reports_mouse = false; // it describes mouse reports
};

// The description TERM names.
TerminalType terminal_type(const CursesLibrary& curses);

// Whether mouse reports can reach the program: the terminal describes them, and every
// multiplexer it runs inside that can hold them back (tmux) passes them on.
bool mouse_reports_arrive(const TerminalType& type);
