#include "platform/terminal_size_request.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// A window manager resizes within a few frames; a terminal that does not answer costs
// only this once, on a start that would fail anyway.
constexpr int ANSWER_WAIT_MS = 400;
constexpr int LOOK_EVERY_MS = 20;

bool fits(int columns, int rows, int width, int height) {
    return width >= columns && height >= rows;
}

} // namespace

bool request_terminal_size(int columns, int rows, bool (*read_size)(int*, int*), int* width,
                           int* height) {
    if (isatty(STDOUT_FILENO) == 0) {
        return false;
    }
    std::string request = "\x1b[8;" + std::to_string(std::max(rows, *height)) + ";" +
                          std::to_string(std::max(columns, *width)) + "t";
    if (write(STDOUT_FILENO, request.data(), request.size()) !=
        static_cast<ssize_t>(request.size())) {
        return false;
    }
    for (int waited = 0; waited < ANSWER_WAIT_MS; waited += LOOK_EVERY_MS) {
        poll(nullptr, 0, LOOK_EVERY_MS);
        if (read_size(width, height) && fits(columns, rows, *width, *height)) {
            return true;
        }
    }
    return false;
}
