#include "platform/terminal_type.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <unistd.h>

TerminalType terminal_type() {
    TerminalType type;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        return type;
    }
    type.known = true;
    const char* mouse = tigetstr("kmous");
    type.reports_mouse = mouse != nullptr && mouse != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return type;
}
