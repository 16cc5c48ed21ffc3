#include "run/whole_file.h"

#include "platform/platform.h"

#include <cstring>

namespace {

// Requests this large go straight from the host into the text: a catalogue of a thousand
// lines, some 60 KB, takes one read.
constexpr size_t WHOLE_FILE_PIECE = 65536;

bool read_bytes(const char* dos_path, std::string& bytes) {
    bytes.clear();
    DosFile* file = dos_open(dos_path, DOS_READ_BINARY);
    if (file == nullptr) {
        return false;
    }
    // A piece that comes short mostly ends the file: a small read looks before the text
    // makes room for another piece.
    char probe[4096];
    for (size_t got = WHOLE_FILE_PIECE; got > 0;) {
        size_t had = bytes.size();
        if (got < WHOLE_FILE_PIECE) {
            got = dos_read(file, probe, sizeof probe);
            bytes.append(probe, got);
            continue;
        }
        bytes.resize(had + WHOLE_FILE_PIECE);
        got = dos_read(file, bytes.data() + had, WHOLE_FILE_PIECE);
        bytes.resize(had + got);
    }
    dos_close(file);
    return true;
}

// The bytes as reading in text mode gives them, in place: up to the first Ctrl-Z, and
// each carriage return before a line feed dropped. Done on the whole text at once, since
// the text mode's reading takes a byte at a time.
void keep_as_text(std::string& bytes) {
    bytes.resize(text_before_end_of_text(bytes).size());
    char* text = bytes.data();
    size_t size = bytes.size();
    size_t kept = 0;
    for (size_t from = 0; from < size;) {
        size_t return_at = bytes.find('\r', from);
        size_t run_end = return_at == std::string::npos ? size : return_at;
        std::memmove(text + kept, text + from, run_end - from);
        kept += run_end - from;
        from = run_end + 1;
        if (return_at != std::string::npos && (from == size || text[from] != '\n')) {
            text[kept++] = '\r';
        }
    }
    bytes.resize(kept);
}

} // namespace

bool read_whole_file(const char* dos_path, DosOpenMode mode, std::string& text) {
    if (!read_bytes(dos_path, text)) {
        return false;
    }
    if (mode == DOS_READ_TEXT) {
        keep_as_text(text);
    }
    return true;
}

bool read_launch_file(const char* dos_path, std::string& text) {
    return read_whole_file(dos_path, DOS_READ_BINARY, text);
}
