#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Loops because a pipe or a signal may take less than the whole text at once.
void write_all(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t written = write(fd, text, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
}

} // namespace

void con_write_stdout(const char* text) {
    write_all(STDOUT_FILENO, text);
}

void con_write_stderr(const char* text) {
    write_all(STDERR_FILENO, text);
}
