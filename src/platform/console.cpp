#include "platform/host_output.h"
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

void con_write_stdout(const char* text) {
    write_all(STDOUT_FILENO, text, std::strlen(text));
}

void con_write_stderr(const char* text) {
    write_all(STDERR_FILENO, text, std::strlen(text));
}
