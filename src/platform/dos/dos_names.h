// DOS 8.3 names on a host file system: which host names are DOS names already, the
// aliases of the others, and the wildcard patterns of the directory search.
#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t DOS_NAME_SIZE = 13; // eight, a dot, three and the terminator
constexpr size_t DOS_BASE_LENGTH = 8;
constexpr size_t DOS_EXTENSION_LENGTH = 3;

// A host name with the DOS name it is reached by.
struct DosNamedEntry {
    std::string host_name;
    char dos_name[DOS_NAME_SIZE];
    bool is_directory = false;
    // False when DOS cannot open the entry by its name: DOSBox opens another entry by the
    // same name, or opens no name like it (several dots, signs such as ',' or '[', bytes
    // above 127).
    bool reachable = true;
    // The host file the entry is: its device and the inode the listing gave.
    uint64_t device = 0;
    uint64_t inode = 0;
};

// True when name is a DOS 8.3 name, in upper or lower case, of the signs DOSBox opens.
bool is_dos_name(std::string_view name);

// The upper-case form of a DOS name, zeros after it; false when name is no DOS 8.3 name. One final
// dot with nothing after it is dropped, as DOS reads "FILE." as FILE.
bool dos_upper_name(std::string_view name, char (&out)[DOS_NAME_SIZE]);

// Names every entry of one host directory as the DOS emulator that runs the launch files
// names it. The entries must be in the order the host lists the directory, since that
// order numbers the aliases; every entry the emulator sees takes part, also those DOS is
// not shown, and the order is kept.
void assign_dos_names(std::vector<DosNamedEntry>& entries);

// A name's bytes (at most fifteen) as two numbers that order as the bytes do, by which the
// names of a large directory are ordered and compared without a loop over their signs.
struct DosNameKey {
    uint64_t first;
    uint64_t second;

    auto operator<=>(const DosNameKey&) const = default;
};

// The key of two words of a name's bytes, in the order they stand.
constexpr DosNameKey dos_words_key(uint64_t first, uint64_t second) {
    if constexpr (std::endian::native == std::endian::little) {
        return {__builtin_bswap64(first), __builtin_bswap64(second)};
    }
    return {first, second};
}

// The key of a name with zeros after its terminator, as assign_dos_names and dos_upper_name
// give names, taken without a search for its end; inline, since a look-up takes one at
// each step of its halving search.
inline DosNameKey padded_name_key(const char (&name)[DOS_NAME_SIZE]) {
    uint64_t words[2] = {};
    std::memcpy(words, name, sizeof name);
    return dos_words_key(words[0], words[1]);
}

// Whether an upper-case DOS name matches a search pattern ("*.WAD", "?", "*.*"), base and
// extension matched separately as DOS does.
bool dos_pattern_matches(std::string_view pattern, const char* dos_name);

// A name laid out as DOS's file control block lays it out (eight characters of base and
// three of extension, each padded with blanks), as two words with zeros after, so that a
// search matches it against a pattern in two steps.
struct DosFcbName {
    uint64_t words[2];
};

DosFcbName dos_fcb_name(const char* dos_name);

// A pattern laid out once, for the names of a whole directory: the bytes a name must have
// where the pattern has no '?', and the places where it has none.
struct DosPattern {
    uint64_t value[2];
    uint64_t mask[2];
};

DosPattern dos_pattern(std::string_view pattern);
bool dos_pattern_matches(const DosPattern& pattern, const char* dos_name);
bool dos_pattern_matches(const DosPattern& pattern, const DosFcbName& name);
