#include "platform/screens/terminal_type.h"

#include "platform/host/host_command.h"
#include "platform/screens/curses_library.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

TerminalType terminal_type(const CursesLibrary& curses) {
    TerminalType type;
    int error = 0;
    if (curses.setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        return type;
    }
    type.known = true;
    const char* mouse = curses.tigetstr("kmous");
    type.reports_mouse = mouse != nullptr && mouse != reinterpret_cast<char*>(-1);
    curses.del_curterm(*curses.cur_term);
    return type;
}

namespace {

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

struct Multiplexer {
    const char* variable; // set in the environment of the programs it runs
    bool (*passes_mouse)();
};

// GNU screen has no such option: it passes reports on whenever its own terminal sends
// them, and the description of its windows (TERM=screen) names them. The one way to ask
// it about its terminal, screen -Q echo, shows the answer on its message line and holds
// the window's output for seconds, so it is not asked.
constexpr Multiplexer MULTIPLEXERS[] = {
    {"TMUX", tmux_passes_mouse},
};

} // namespace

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
