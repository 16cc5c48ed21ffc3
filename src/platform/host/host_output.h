// Writing to a host file descriptor.
#pragma once

#include <cstddef>

// Writes every byte, again and again where a pipe or a signal takes less at once; false
// on a write error (a full disk, a closed pipe).
bool write_all(int fd, const char* data, size_t length);
