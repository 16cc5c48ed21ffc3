// What the terminal's description (terminfo, by TERM) says before the terminal is taken.
#pragma once

#include <string>

struct TerminalType {
    bool known = false;         // TERM names a description
    bool reports_mouse = false; // it describes mouse reports
};

TerminalType terminal_type();
