// The notes about files of the drives live under the host's state directory
// ($XDG_STATE_HOME/velmora2, by default ~/.local/state/velmora2), one file for each noted
// file, named by a hash of its host path and holding that path to tell two apart:
//
//     velmora2 file notes
//     /home/pat/dos/WADS.DSC
//     2049 1311021 1766698000123456789 4181920937467285327    (device, inode, birth, key)
#include "platform/dos/host_drives.h"
#include "platform/host/host_output.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view NOTES_HEADER = "velmora2 file notes";
// Notes are a few hundred kilobytes at most: a thousand lines of a catalogue.
constexpr off_t NOTES_SIZE_LIMIT = 4 << 20;

// The state directory of the host's user; empty when the host gives none.
std::string state_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/velmora2";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/velmora2";
    }
    return "";
}

uint64_t path_hash(const std::string& path) {
    uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (unsigned char c : path) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    return hash;
}

struct NotesPlace {
    std::string noted;     // the host path of the noted file
    std::string directory; // the state directory
    std::string file;      // the notes' file in it
};

bool notes_place(const char* dos_path, NotesPlace& place) {
    HostPath found;
    place.directory = state_directory();
    if (place.directory.empty() || !host_find_path(dos_path, found) || found.is_directory) {
        return false;
    }
    place.noted = found.host;
    char name[32];
    std::snprintf(name, sizeof name, "/notes-%016" PRIx64, path_hash(place.noted));
    place.file = place.directory + name;
    return true;
}

// The file's bytes, and after them NOTES_PADDING zero bytes that no number holds: the
// numbers are read a word at a time, and a word read at any byte of the text ends within
// them.
constexpr size_t NOTES_PADDING = 3 * 8;

struct NotesText {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;

    const char* begin() const { return bytes.get(); }
    const char* end() const { return bytes.get() + size; }
};

bool read_whole(const std::string& path, NotesText& text) {
    HostFd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > NOTES_SIZE_LIMIT) {
        return false;
    }
    text.size = static_cast<size_t>(info.st_size);
    text.bytes.reset(new char[text.size + NOTES_PADDING]);
    std::memset(text.bytes.get() + text.size, 0, NOTES_PADDING);
    size_t done = 0;
    while (done < text.size) {
        ssize_t got = read(file.fd, text.bytes.get() + done, text.size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

// Takes the line at at, without its line end; false at the end or for a line cut short.
bool next_line(const NotesText& text, const char*& at, std::string_view& line) {
    const void* end = std::memchr(at, '\n', static_cast<size_t>(text.end() - at));
    if (end == nullptr) {
        return false;
    }
    line = std::string_view(at, static_cast<size_t>(static_cast<const char*>(end) - at));
    at = static_cast<const char*>(end) + 1;
    return true;
}

// A start reads a thousand lines of four numbers: where the host's words hold their first
// byte lowest, up to eight digits are read as one word.
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ULL;
constexpr size_t WORD_DIGITS = 8;
constexpr uint64_t POWERS_OF_TEN[WORD_DIGITS + 1] = {1,      10,      100,      1000,     10000,
                                                     100000, 1000000, 10000000, 100000000};

// How many of the word's bytes, from its first, are digits: a digit is 0x30 to 0x39, whose
// high half is 3, as is that of the digit plus 6. A carry out of a byte marks only those
// after it.
size_t leading_digits(uint64_t word) {
    constexpr uint64_t HIGH_HALVES = EVERY_BYTE * 0xF0;
    uint64_t others = ((word & HIGH_HALVES) ^ EVERY_BYTE * 0x30) |
                      (((word + EVERY_BYTE * 6) & HIGH_HALVES) ^ EVERY_BYTE * 0x30);
    return others == 0 ? WORD_DIGITS : static_cast<size_t>(std::countr_zero(others)) / 8;
}

// The value of the word's first count digits (1 to 8): moved to its top, below them zeros,
// then added up in pairs, pairs of pairs and halves.
uint64_t digits_value(uint64_t word, size_t count) {
    uint64_t digits = (word - EVERY_BYTE * '0') << (8 * (WORD_DIGITS - count));
    digits = digits * 10 + (digits >> 8);
    constexpr uint64_t PAIRS = 0x000000FF000000FFULL;
    return ((digits & PAIRS) * (100 + (1000000ULL << 32)) +
            ((digits >> 16) & PAIRS) * (1 + (10000ULL << 32))) >>
           32;
}

// A rescan writes a thousand lines of four numbers: where the host's words hold their first
// byte lowest, eight digits are made at once in one word. The value (below 10^8) is split
// into halves of four digits, each half into pairs and each pair into digits, all halves,
// pairs or digits at once in their lanes of the word: n / 100 is (n * 10486) >> 20 for
// n below 10^4, n / 10 is (n * 103) >> 10 for n below 100.
uint64_t eight_digits(uint64_t value) {
    uint64_t lanes = value / 10000 | (value % 10000) << 32;
    uint64_t high = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;
    lanes = high | (lanes - high * 100) << 16;
    high = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;
    return (high | (lanes - high * 10) << 8) + EVERY_BYTE * '0';
}

// The number's decimal digits without leading zeros at end, which has room for the 24 bytes
// of three words; past the digits. A number below 10^8 takes one word, below 10^16 two.
constexpr size_t NUMBER_ROOM = 3 * WORD_DIGITS;

char* write_number(char* end, uint64_t number) {
    if constexpr (std::endian::native != std::endian::little) {
        return std::to_chars(end, end + NUMBER_ROOM, number).ptr;
    }
    constexpr uint64_t EIGHT_DIGITS = POWERS_OF_TEN[WORD_DIGITS];
    size_t words = number < EIGHT_DIGITS ? 1 : number < EIGHT_DIGITS * EIGHT_DIGITS ? 2 : 3;
    // The words, then room to copy three words from any of the first word's digits.
    char digits[NUMBER_ROOM + WORD_DIGITS] = {};
    for (size_t word = words; word-- > 0; number /= EIGHT_DIGITS) {
        uint64_t text = eight_digits(number % EIGHT_DIGITS);
        std::memcpy(digits + word * WORD_DIGITS, &text, sizeof text);
    }
    uint64_t first_word;
    std::memcpy(&first_word, digits, sizeof first_word);
    size_t zeros = std::min(
        static_cast<size_t>(std::countr_zero(first_word ^ EVERY_BYTE * '0')) / 8, WORD_DIGITS - 1);
    std::memcpy(end, digits + zeros, NUMBER_ROOM);
    return end + (words * WORD_DIGITS - zeros);
}

std::string notes_text(const std::string& noted, const DosFileNote* notes, int count) {
    std::string text = std::string(NOTES_HEADER) + "\n" + noted + "\n";
    for (int i = 0; i < count; ++i) {
        HostFileId file;
        if (!host_file_of_identity(notes[i].identity, file)) {
            continue;
        }
        char line[4 * (std::numeric_limits<uint64_t>::digits10 + 2) + NUMBER_ROOM];
        char* end = line;
        for (uint64_t number : {file.device, file.inode, file.birth, notes[i].key}) {
            end = write_number(end, number);
            *end++ = ' ';
        }
        end[-1] = '\n';
        text.append(line, static_cast<size_t>(end - line));
    }
    return text;
}

// Digits read one at a time, each checked to keep the number within 64 bits.
bool add_checked_digits(const char*& at, uint64_t& number) {
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (__builtin_mul_overflow(number, 10, &number) ||
            __builtin_add_overflow(number, static_cast<uint64_t>(*at - '0'), &number)) {
            return false;
        }
    }
    return true;
}

// The number at at, digits alone, no larger than 64 bits hold: past its digits, nullptr
// when it has none or is too large. Its first 19 digits cannot overflow; where the host's
// words hold their first byte lowest, they are read up to eight at a time.
const char* read_number(const char* at, uint64_t& value) {
    const char* start = at;
    uint64_t number = 0;
    if constexpr (std::endian::native == std::endian::little) {
        size_t room = std::numeric_limits<uint64_t>::digits10;
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        size_t count = leading_digits(word);
        for (; count == WORD_DIGITS && room >= WORD_DIGITS; count = leading_digits(word)) {
            number = number * POWERS_OF_TEN[WORD_DIGITS] + digits_value(word, WORD_DIGITS);
            at += WORD_DIGITS;
            room -= WORD_DIGITS;
            std::memcpy(&word, at, sizeof word);
        }
        count = std::min(count, room);
        if (count > 0) {
            number = number * POWERS_OF_TEN[count] + digits_value(word, count);
            at += count;
        }
    }
    if (!add_checked_digits(at, number) || at == start) {
        return nullptr;
    }
    value = number;
    return at;
}

// The line of a note at at: four numbers, each followed by a blank, the last by the line
// end or a blank and the line end. Past the line end; nullptr for a line of another form.
const char* read_note_line(const char* at, HostFileId& file, uint64_t& key) {
    uint64_t* numbers[] = {&file.device, &file.inode, &file.birth, &key};
    constexpr size_t LAST = std::size(numbers) - 1;
    for (size_t i = 0; i <= LAST; ++i) {
        at = read_number(at, *numbers[i]);
        if (at == nullptr || (*at != ' ' && (*at != '\n' || i < LAST))) {
            return nullptr;
        }
        at += *at == ' ' ? 1 : 0;
    }
    return *at == '\n' ? at + 1 : nullptr;
}

// The notes are written in the order of the list, whose files the scan has mostly just
// identified in that order: the identity after the last one found is tried before the
// look-up.
uint32_t identity_of(const HostFileId& file, uint32_t guess) {
    HostFileId guessed;
    if (host_file_of_identity(guess, guessed) && guessed == file) {
        return guess;
    }
    return host_identity_of(file);
}

// A line that breaks the form leaves the file without notes; a last line cut short is
// left out.
int parse_notes(const NotesText& text, const std::string& noted, DosFileNote* notes, int capacity) {
    const char* at = text.begin();
    std::string_view line;
    if (!next_line(text, at, line) || line != NOTES_HEADER || !next_line(text, at, line) ||
        line != noted) {
        return 0;
    }
    int count = 0;
    uint32_t guess = 1;
    while (count < capacity && at != text.end()) {
        HostFileId file;
        const char* next = read_note_line(at, file, notes[count].key);
        if (next == nullptr) {
            bool whole = std::memchr(at, '\n', static_cast<size_t>(text.end() - at)) != nullptr;
            return whole ? 0 : count;
        }
        notes[count].identity = identity_of(file, guess);
        guess = notes[count].identity + 1;
        ++count;
        at = next;
    }
    return count;
}

bool make_directories(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// Written beside the old notes and renamed over them, so a reader finds old or new. They
// are not synced: notes lost to a crash only leave the next start as it would be without.
bool replace_file(const NotesPlace& place, const std::string& text) {
    std::string temp = place.file + ".new" + std::to_string(getpid());
    HostFd file(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    bool written = file.fd >= 0 && write_all(file.fd, text.data(), text.size());
    written = file.fd >= 0 && close(std::exchange(file.fd, -1)) == 0 && written;
    if (!written || rename(temp.c_str(), place.file.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

int dos_read_file_notes(const char* path, DosFileNote* notes, int capacity) {
    NotesPlace place;
    NotesText text;
    if (path == nullptr || notes == nullptr || !notes_place(path, place) ||
        !read_whole(place.file, text)) {
        return 0;
    }
    return parse_notes(text, place.noted, notes, capacity);
}

bool dos_keep_file_notes(const char* path, const DosFileNote* notes, int count) {
    NotesPlace place;
    if (path == nullptr || notes == nullptr || !notes_place(path, place)) {
        return false;
    }
    std::string text = notes_text(place.noted, notes, count);
    NotesText old;
    if (read_whole(place.file, old) && std::string_view(old.begin(), old.size) == text) {
        return true;
    }
    return make_directories(place.directory) && replace_file(place, text);
}
