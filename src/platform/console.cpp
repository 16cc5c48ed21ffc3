/*
 * Writes text whole to stdout or stderr and keeps one flag for both, telling whether terminal
 * output stopped mid-line, so that con_end_open_line can finish that line.
 */
#include "platform/console.h"
#include "platform/host_output.h"
#include "platform/path_hints.h"
#include "platform/platform.h"
#include "platform/quit_signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The last text sent to a terminal did not end with a line end.
bool terminal_line_open = false;

void write_noting_line(int fd, const char* text) {
    size_t length = std::strlen(text);
    // Empty text, or text going to a file or pipe, leaves the terminal's line as it was.
    if (length > 0 && isatty(fd) != 0) {
        terminal_line_open = text[length - 1] != '\n';
    }
    write_all(fd, text, length);
}

} // namespace

bool write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // write may take fewer bytes than asked: of 10 with 4 taken, the next round sends the last
        // 6.
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

void con_write_stdout(const char* text) {
    quit_signals_act();
    write_noting_line(STDOUT_FILENO, text);
}

void con_write_stderr(const char* text) {
    write_noting_line(STDERR_FILENO, text);
    path_hint_message_written();
}

void con_end_open_line() {
    if (terminal_line_open && isatty(STDOUT_FILENO) != 0) {
        write_all(STDOUT_FILENO, "\n", 1);
    }
    // Cleared in either case, so a second call adds no blank line.
    terminal_line_open = false;
}
