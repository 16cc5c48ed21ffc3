#include "platform/terminal_type.h"

#include "platform/host_command.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// name: a terminfo entry, or nullptr for the one TERM names.
TerminalType described_type(const char* name) {
    TerminalType type;
    int error = 0;
    if (setupterm(name, STDOUT_FILENO, &error) != OK) {
        return type;
    }
    type.known = true;
    const char* mouse = tigetstr("kmous");
    type.reports_mouse = mouse != nullptr && mouse != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return type;
}

// tmux sends a pane mouse reports only while its mouse option, off unless the user turns
// it on, is on for the pane's session.
bool tmux_passes_mouse() {
    std::vector<std::string> argv = {"tmux", "display-message", "-p"};
    if (const char* pane = std::getenv("TMUX_PANE")) {
        argv.insert(argv.end(), {"-t", pane});
    }
    argv.push_back("#{mouse}");
    std::string answer;
    return host_command_output(argv, &answer) && answer == "1";
}

// GNU screen passes reports on whenever its own terminal sends them, which it judges by
// that terminal's description; it expands $TERM to the type of the terminal it started on.
bool screen_passes_mouse() {
    std::string outer;
    if (!host_command_output({"screen", "-Q", "echo", "$TERM"}, &outer) || outer.empty()) {
        return false;
    }
    return described_type(outer.c_str()).reports_mouse;
}

struct Multiplexer {
    const char* variable; // set in the environment of the programs it runs
    bool (*passes_mouse)();
};

constexpr Multiplexer MULTIPLEXERS[] = {
    {"TMUX", tmux_passes_mouse},
    {"STY", screen_passes_mouse},
};

} // namespace

TerminalType terminal_type() {
    return described_type(nullptr);
}

bool mouse_reports_arrive(const TerminalType& type) {
    if (!type.reports_mouse) {
        return false;
    }
    for (const Multiplexer& multiplexer : MULTIPLEXERS) {
        const char* value = std::getenv(multiplexer.variable);
        if (value != nullptr && value[0] != '\0' && !multiplexer.passes_mouse()) {
            return false;
        }
    }
    return true;
}
