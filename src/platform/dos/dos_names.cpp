#include "platform/dos/dos_names.h"

#include "platform/platform.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// DOS's own signs, and '+', which DOSBox opens as well.
constexpr std::string_view DOS_NAME_PUNCTUATION = "!#$%&'()+-@^_`{}~";
constexpr size_t DOS_FCB_LENGTH = DOS_BASE_LENGTH + DOS_EXTENSION_LENGTH;

// The emulator lists names with bytes above 127 but opens almost none of them, so such a
// name is no name DOS can use.
constexpr bool is_name_char_by_rule(unsigned char c) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    return letter || digit ||
           DOS_NAME_PUNCTUATION.find(static_cast<char>(c)) != std::string_view::npos;
}

// Each sign of a name in upper case, 0 for a sign no DOS name holds.
struct NameChars {
    char upper[256];
};

constexpr NameChars name_chars() {
    NameChars chars{};
    for (int c = 0; c < 256; ++c) {
        bool allowed = is_name_char_by_rule(static_cast<unsigned char>(c));
        chars.upper[c] = allowed ? ascii_upper(static_cast<char>(c)) : '\0';
    }
    return chars;
}

// Every host name of a directory is tested, so the rule is a table.
constexpr NameChars NAME_CHARS = name_chars();

// A name the emulator gives, at most fifteen characters (an alias's number has at most ten
// digits), the bytes after it zero, as two words: a directory of many thousand names
// compares, hashes and orders them without a loop over their characters.
struct NameBlock {
    uint64_t words[2] = {};

    bool operator==(const NameBlock&) const = default;
};

constexpr size_t NAME_BLOCK_LENGTH = sizeof(NameBlock) - 1;

NameBlock block_of(std::string_view name) {
    char bytes[sizeof(NameBlock)] = {};
    std::memcpy(bytes, name.data(), std::min(name.size(), NAME_BLOCK_LENGTH));
    NameBlock block;
    std::memcpy(block.words, bytes, sizeof bytes);
    return block;
}

std::string_view text_of(const NameBlock& block) {
    const char* bytes = reinterpret_cast<const char*>(block.words);
    return {bytes, strnlen(bytes, sizeof block)};
}

DosNameKey order_key(const NameBlock& name) {
    return dos_words_key(name.words[0], name.words[1]);
}

// The upper case of a host name that is a DOS name as it is; false for any other name.
// The base, before the only dot, has at most eight signs, the extension one to three; a
// name may be an extension alone (".WAD"), which DOSBox opens.
bool plain_name_block(std::string_view name, NameBlock& block) {
    constexpr size_t no_dot = std::string_view::npos;
    if (name.empty() || name.size() > DOS_BASE_LENGTH + 1 + DOS_EXTENSION_LENGTH) {
        return false;
    }
    char bytes[sizeof(NameBlock)] = {};
    size_t dot = no_dot;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.' && dot == no_dot) {
            dot = i;
            bytes[i] = '.';
        } else if ((bytes[i] = NAME_CHARS.upper[static_cast<unsigned char>(name[i])]) == '\0') {
            return false;
        }
    }
    size_t base = std::min(dot, name.size());
    size_t extension = dot == no_dot ? 0 : name.size() - dot - 1;
    if (base > DOS_BASE_LENGTH || (dot != no_dot && extension == 0) ||
        extension > DOS_EXTENSION_LENGTH) {
        return false;
    }
    std::memcpy(block.words, bytes, sizeof bytes);
    return true;
}

// The emulator's naming works on the host name in upper case without its spaces.
struct SqueezedName {
    std::string text;
    bool had_space = false;
};

SqueezedName squeeze(std::string_view host_name) {
    SqueezedName squeezed;
    squeezed.text.resize(host_name.size());
    size_t length = 0;
    for (char c : host_name) {
        if (c == ' ') {
            squeezed.had_space = true;
        } else {
            squeezed.text[length++] = ascii_upper(c);
        }
    }
    squeezed.text.resize(length);
    return squeezed;
}

size_t base_length(std::string_view name) {
    return std::min(name.find('.'), name.size());
}

// The emulator keeps a name as it is when the part before its first dot has at most eight
// characters and the rest, dot included, at most four; other dots may stand in that rest.
bool fits_as_is(std::string_view name) {
    size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return name.size() <= DOS_BASE_LENGTH;
    }
    return dot <= DOS_BASE_LENGTH && name.size() - dot <= DOS_EXTENSION_LENGTH + 1;
}

// The emulator keeps every name without one final dot, which DOS does not read.
std::string_view without_final_dot(std::string_view name) {
    return name.substr(0, name.size() - (name.ends_with('.') ? 1 : 0));
}

// An alias already given in the directory. The aliases are kept in byte order, those
// alike in the order they were given, in a tree that also finds the alias at a place in
// that order: the emulator's halving search goes by places, and a directory may give
// many thousands of aliases.
struct GivenAlias {
    NameBlock name;
    int number = 0;
    uint32_t given_as = 0; // how many aliases came before it
};

struct AliasOrder {
    bool operator()(const GivenAlias& a, const GivenAlias& b) const {
        return a.name != b.name ? order_key(a.name) < order_key(b.name) : a.given_as < b.given_as;
    }
};

using GivenAliases =
    __gnu_pbds::tree<GivenAlias, __gnu_pbds::null_type, AliasOrder, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>;

// Orders a squeezed name against an alias by the characters before the alias's tilde.
// A name whose base, cut to eight, is longer than the alias's base is of another family.
int compare_with_alias(std::string_view name, const NameBlock& alias_block) {
    const char* alias = reinterpret_cast<const char*>(alias_block.words);
    size_t i = 0;
    for (; i < sizeof alias_block && alias[i] != '\0' && alias[i] != '~'; ++i) {
        auto a = static_cast<unsigned char>(i < name.size() ? name[i] : '\0');
        auto b = static_cast<unsigned char>(alias[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (std::min(base_length(name), DOS_BASE_LENGTH) > base_length(text_of(alias_block))) {
        return static_cast<unsigned char>(name[i]) < '~' ? -1 : 1;
    }
    return 0;
}

// The number is one above that of the last alias of the family that a halving search
// through the aliases reaches. The search follows the byte order of the aliases, which
// the family order does not always match; then it misses the family and the number
// starts at 1 again, and two entries share one alias, just as in the emulator.
int next_alias_number(const GivenAliases& given, std::string_view name) {
    long low = 0;
    long high = static_cast<long>(given.size()) - 1;
    while (low <= high) {
        long middle = (low + high) / 2;
        auto at = given.find_by_order(static_cast<size_t>(middle));
        int order = compare_with_alias(name, at->name);
        if (order > 0) {
            low = middle + 1;
        } else if (order < 0) {
            high = middle - 1;
        } else {
            int found = 0;
            for (; at != given.end() && compare_with_alias(name, at->name) == 0; ++at) {
                found = at->number;
            }
            return found + 1;
        }
    }
    return 1;
}

// A name of leading dots that does not fit as it is loses those dots. The base keeps room
// for the tilde and the number; with a number of more than seven digits there is none.
NameBlock alias_of(std::string_view name, GivenAliases& given) {
    std::string_view work = name;
    if (!work.empty() && work[0] == '.' && !fits_as_is(work)) {
        work.remove_prefix(std::min(work.find_first_not_of('.'), work.size()));
    }
    int number = next_alias_number(given, work);
    char digits[16];
    auto digits_end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    auto digit_count = static_cast<size_t>(digits_end - digits);
    size_t room = DOS_BASE_LENGTH - std::min(DOS_BASE_LENGTH - 1, digit_count) - 1;
    char alias[sizeof(NameBlock)] = {};
    size_t length = std::min(base_length(work), room);
    std::memcpy(alias, work.data(), length);
    alias[length++] = '~';
    std::memcpy(alias + length, digits, digit_count);
    length += digit_count;
    if (size_t dot = work.rfind('.'); dot != std::string_view::npos) {
        std::string_view extension = work.substr(dot, DOS_EXTENSION_LENGTH + 1);
        std::memcpy(alias + length, extension.data(), extension.size());
        length += extension.size();
    }
    if (alias[length - 1] == '.') {
        alias[length - 1] = '\0';
    }
    NameBlock block = block_of(alias);
    given.insert({block, number, static_cast<uint32_t>(given.size())});
    return block;
}

// The names given so far in a directory, by their place in the listing: an open-addressed
// table of the places, since a directory may hold many thousands of names and nearly all
// are looked for once and added once.
struct GivenNames {
    const std::vector<NameBlock>* names;
    int32_t* slots; // -1 for a free slot
    size_t mask;
};

// What the naming of a directory works in, kept from one directory to the next: most
// directories are small, and their naming would otherwise be mostly allocation.
struct NamingRoom {
    std::vector<NameBlock> names;
    std::vector<uint8_t> plain;
    std::vector<int32_t> slots;
};

GivenNames given_names(const std::vector<NameBlock>& names, std::vector<int32_t>& slots) {
    size_t size = 16;
    while (size < names.size() * 2) {
        size *= 2;
    }
    slots.assign(size, -1);
    return {&names, slots.data(), size - 1};
}

// Names of one directory share their first signs and their extensions: every bit of both
// words is mixed into the low ones that pick the slot.
size_t name_hash(const NameBlock& name) {
    uint64_t hash = name.words[0] * 0x9E3779B97F4A7C15ULL + name.words[1];
    hash = (hash ^ (hash >> 32)) * 0xBF58476D1CE4E5B9ULL;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

// The slot holding name, or the free slot where it belongs.
size_t name_slot(const GivenNames& given, const NameBlock& name) {
    size_t slot = name_hash(name) & given.mask;
    while (given.slots[slot] >= 0 && (*given.names)[given.slots[slot]] != name) {
        slot = (slot + 1) & given.mask;
    }
    return slot;
}

bool name_given(const GivenNames& given, const NameBlock& name) {
    return given.slots[name_slot(given, name)] >= 0;
}

// Adds the name at place index; false when it was given already.
bool give_name(GivenNames& given, size_t index) {
    size_t slot = name_slot(given, (*given.names)[index]);
    if (given.slots[slot] >= 0) {
        return false;
    }
    given.slots[slot] = static_cast<int32_t>(index);
    return true;
}

// The names in the order of the listing, as the emulator keeps them (room.names). Whether a
// name fits as it is depends on its final dot; whether it is taken does not. A host name
// that is its own DOS name, as most are, needs no squeezing: it is its upper case, and a
// DOS name (room.plain). *repeated tells whether a name was given twice, or is the
// directory's own "." or "..". The tree of aliases is made only for a directory that
// gives one.
void emulator_names(const std::vector<DosNamedEntry>& entries, NamingRoom& room, bool* repeated) {
    std::vector<NameBlock>& names = room.names;
    names.assign(entries.size(), NameBlock{});
    room.plain.assign(entries.size(), 0);
    GivenNames taken = given_names(names, room.slots);
    std::optional<GivenAliases> given;
    const NameBlock own_names[] = {block_of("."), block_of("..")};
    *repeated = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& host_name = entries[i].host_name;
        NameBlock& name = names[i];
        if (plain_name_block(host_name, name)) {
            size_t slot = name_slot(taken, name);
            if (taken.slots[slot] < 0) {
                taken.slots[slot] = static_cast<int32_t>(i);
                room.plain[i] = 1;
                continue;
            }
            name = alias_of(text_of(name), given ? *given : given.emplace());
        } else {
            SqueezedName squeezed = squeeze(host_name);
            std::string_view kept = without_final_dot(squeezed.text);
            bool fits = !squeezed.had_space && fits_as_is(squeezed.text);
            name = fits && !name_given(taken, block_of(kept))
                       ? block_of(kept)
                       : alias_of(squeezed.text, given ? *given : given.emplace());
        }
        bool own_name = name == own_names[0] || name == own_names[1];
        *repeated = !give_name(taken, i) || own_name || *repeated;
    }
}

// Which entry the emulator opens by each name: a halving search through the names in byte
// order, with the directory's own "." and ".." among them. Of several entries with one
// name it reaches one; the others cannot be opened.
std::vector<bool> opened_by_name(const std::vector<NameBlock>& names) {
    std::vector<DosNameKey> keys = {order_key(block_of(".")), order_key(block_of(".."))};
    for (const NameBlock& name : names) {
        keys.push_back(order_key(name));
    }
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<bool> opened(names.size(), false);
    for (size_t n = 0; n < names.size(); ++n) {
        long low = 0;
        long high = static_cast<long>(order.size()) - 1;
        while (low <= high) {
            long middle = (low + high) / 2;
            const auto& seen = keys[order[middle]];
            if (seen == keys[n + 2]) {
                opened[n] = order[middle] == n + 2;
                break;
            }
            if (keys[n + 2] > seen) {
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    return opened;
}

// A name DOS can use has at most twelve signs, and the block's bytes after it are zero.
void copy_name(const NameBlock& name, char (&out)[DOS_NAME_SIZE]) {
    std::memcpy(out, name.words, DOS_NAME_SIZE - 1);
    out[DOS_NAME_SIZE - 1] = '\0';
}

void layout_part(std::string_view part, char* out, size_t length) {
    for (size_t i = 0; i < part.size() && i < length; ++i) {
        if (part[i] == '*') {
            std::memset(out + i, '?', length - i);
            return;
        }
        out[i] = ascii_upper(part[i]);
    }
}

// Lays a name or a pattern out as the eleven characters of a DOS file control block;
// with wildcards, '*' fills the rest of its part with '?'.
void fcb_layout(std::string_view text, char (&out)[DOS_FCB_LENGTH]) {
    std::memset(out, ' ', sizeof out);
    size_t dot = text.find('.');
    layout_part(text.substr(0, dot), out, DOS_BASE_LENGTH);
    if (dot != std::string_view::npos) {
        layout_part(text.substr(dot + 1), out + DOS_BASE_LENGTH, DOS_EXTENSION_LENGTH);
    }
}

} // namespace

bool is_dos_name(std::string_view name) {
    NameBlock block;
    return plain_name_block(name, block);
}

bool dos_upper_name(std::string_view name, char (&out)[DOS_NAME_SIZE]) {
    out[0] = '\0';
    if (name.size() > 1 && name.back() == '.' && name != "..") {
        name.remove_suffix(1);
    }
    NameBlock block;
    if (!plain_name_block(name, block)) {
        return false;
    }
    copy_name(block, out);
    return true;
}

void assign_dos_names(std::vector<DosNamedEntry>& entries) {
    static NamingRoom room;
    bool repeated = false;
    emulator_names(entries, room, &repeated);
    const std::vector<NameBlock>& names = room.names;
    // Where every name is given once, the search reaches each.
    std::vector<bool> opened = repeated ? opened_by_name(names) : std::vector<bool>();
    for (size_t i = 0; i < entries.size(); ++i) {
        // A name that still ends in a dot, from two final dots, cannot be written at all.
        entries[i].reachable =
            (!repeated || opened[i]) && (room.plain[i] != 0 || is_dos_name(text_of(names[i])));
        if (entries[i].reachable) {
            copy_name(names[i], entries[i].dos_name);
        } else {
            entries[i].dos_name[0] = '\0';
        }
    }
}

bool dos_pattern_matches(std::string_view pattern, const char* dos_name) {
    return dos_pattern_matches(dos_pattern(pattern), dos_name);
}

DosPattern dos_pattern(std::string_view pattern) {
    char fcb[DOS_FCB_LENGTH];
    fcb_layout(pattern, fcb);
    char value[sizeof(DosFcbName)] = {};
    char mask[sizeof(DosFcbName)] = {};
    for (size_t i = 0; i < DOS_FCB_LENGTH; ++i) {
        bool any = fcb[i] == '?';
        value[i] = any ? '\0' : fcb[i];
        mask[i] = any ? '\0' : '\xFF';
    }
    DosPattern laid_out;
    std::memcpy(laid_out.value, value, sizeof value);
    std::memcpy(laid_out.mask, mask, sizeof mask);
    return laid_out;
}

// A name, unlike a pattern, holds no '*' and is in upper case already: its parts are
// copied as they are.
DosFcbName dos_fcb_name(const char* dos_name) {
    char laid_out[sizeof(DosFcbName)] = {};
    std::memset(laid_out, ' ', DOS_FCB_LENGTH);
    size_t at = 0;
    for (; at < DOS_NAME_SIZE && dos_name[at] != '\0' && dos_name[at] != '.'; ++at) {
        if (at < DOS_BASE_LENGTH) {
            laid_out[at] = dos_name[at];
        }
    }
    if (at < DOS_NAME_SIZE && dos_name[at] == '.') {
        const char* extension = dos_name + at + 1;
        for (size_t i = 0;
             i < DOS_EXTENSION_LENGTH && at + 1 + i < DOS_NAME_SIZE && extension[i] != '\0'; ++i) {
            laid_out[DOS_BASE_LENGTH + i] = extension[i];
        }
    }
    DosFcbName name;
    std::memcpy(name.words, laid_out, sizeof laid_out);
    return name;
}

bool dos_pattern_matches(const DosPattern& pattern, const char* dos_name) {
    return dos_pattern_matches(pattern, dos_fcb_name(dos_name));
}

bool dos_pattern_matches(const DosPattern& pattern, const DosFcbName& name) {
    return ((name.words[0] ^ pattern.value[0]) & pattern.mask[0]) == 0 &&
           ((name.words[1] ^ pattern.value[1]) & pattern.mask[1]) == 0;
}
