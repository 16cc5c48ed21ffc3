#include "run/whole_file.h"

#include "platform/platform.h"

// Requests this large go straight from the host into the text: a catalogue of a thousand
// lines, some 60 KB, takes one read.
constexpr size_t WHOLE_FILE_PIECE = 65536;

bool read_whole_file(const char* dos_path, DosOpenMode mode, std::string& text) {
    text.clear();
    DosFile* file = dos_open(dos_path, mode);
    if (file == nullptr) {
        return false;
    }
    // A piece that comes short mostly ends the file: a small read looks before the text
    // makes room for another piece.
    char probe[4096];
    for (size_t got = WHOLE_FILE_PIECE; got > 0;) {
        size_t had = text.size();
        if (got < WHOLE_FILE_PIECE) {
            got = dos_read(file, probe, sizeof probe);
            text.append(probe, got);
            continue;
        }
        text.resize(had + WHOLE_FILE_PIECE);
        got = dos_read(file, text.data() + had, WHOLE_FILE_PIECE);
        text.resize(had + got);
    }
    dos_close(file);
    return true;
}

bool read_launch_file(const char* dos_path, std::string& text) {
    return read_whole_file(dos_path, DOS_READ_BINARY, text);
}
