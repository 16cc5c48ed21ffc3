/*
 * Copies a file opened through the DOS layer into a string, chunk by chunk; read_launch_file is
 * the binary case of read_whole_file.
 */
#include "launch/launch_file_text.h"

#include "platform/platform.h"

constexpr size_t LAUNCH_READ_CHUNK = 4096;

bool read_whole_file(const char* dos_path, DosOpenMode mode, std::string& text) {
    // Cleared before the open, so a failed open leaves the text empty.
    text.clear();
    DosFile* file = dos_open(dos_path, mode);
    if (file == nullptr) {
        return false;
    }
    char chunk[LAUNCH_READ_CHUNK];
    for (size_t got; (got = dos_read(file, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, got);
    }
    dos_close(file);
    return true;
}

bool read_launch_file(const char* dos_path, std::string& text) {
    return read_whole_file(dos_path, DOS_READ_BINARY, text);
}
