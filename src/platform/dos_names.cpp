#include "platform/dos_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

constexpr std::string_view DOS_NAME_PUNCTUATION = "!#$%&'()-@^_`{}~";
constexpr size_t DOS_FCB_LENGTH = DOS_BASE_LENGTH + DOS_EXTENSION_LENGTH;
constexpr size_t DOS_ALIAS_PREFIX_LENGTH = 6;

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_name_char(char c) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    return letter || digit || DOS_NAME_PUNCTUATION.find(c) != std::string_view::npos;
}

bool all_name_chars(std::string_view part) {
    return std::all_of(part.begin(), part.end(), is_name_char);
}

// Base and extension of an alias: spaces and dots dropped, other foreign bytes made '_'.
std::string alias_part(std::string_view part) {
    std::string out;
    for (char c : part) {
        if (c == ' ' || c == '.') {
            continue;
        }
        out += is_name_char(c) ? upper(c) : '_';
    }
    return out;
}

struct AliasParts {
    std::string base;
    std::string extension;
};

// The extension follows the last dot; a dot in front of everything else starts none.
AliasParts split_for_alias(std::string_view host_name) {
    size_t dot = host_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {alias_part(host_name), ""};
    }
    return {alias_part(host_name.substr(0, dot)),
            alias_part(host_name.substr(dot + 1)).substr(0, DOS_EXTENSION_LENGTH)};
}

size_t decimal_digits(int number) {
    size_t digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

// The base is shortened further once the number has more than one digit, so that the
// alias stays within eight characters.
std::string alias_with_number(const AliasParts& parts, int number) {
    size_t keep = std::min(DOS_ALIAS_PREFIX_LENGTH, DOS_BASE_LENGTH - 1 - decimal_digits(number));
    std::string alias = parts.base.substr(0, keep) + "~" + std::to_string(number);
    if (!parts.extension.empty()) {
        alias += "." + parts.extension;
    }
    return alias;
}

void copy_name(const std::string& name, char (&out)[DOS_NAME_SIZE]) {
    std::snprintf(out, sizeof out, "%s", name.c_str());
}

// Lays a name or a pattern out as the eleven characters of a DOS file control block;
// with wildcards, '*' fills the rest of its part with '?'.
void fcb_layout(std::string_view text, char (&out)[DOS_FCB_LENGTH]) {
    std::memset(out, ' ', sizeof out);
    size_t dot = text.find('.');
    std::string_view base = text.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    const std::string_view parts[] = {base, extension};
    const size_t starts[] = {0, DOS_BASE_LENGTH};
    const size_t lengths[] = {DOS_BASE_LENGTH, DOS_EXTENSION_LENGTH};
    for (int p = 0; p < 2; ++p) {
        for (size_t i = 0; i < parts[p].size() && i < lengths[p]; ++i) {
            if (parts[p][i] == '*') {
                std::memset(out + starts[p] + i, '?', lengths[p] - i);
                break;
            }
            out[starts[p] + i] = upper(parts[p][i]);
        }
    }
}

} // namespace

bool is_dos_name(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > DOS_BASE_LENGTH || !all_name_chars(base)) {
        return false;
    }
    if (dot == std::string_view::npos) {
        return true;
    }
    std::string_view extension = name.substr(dot + 1);
    return !extension.empty() && extension.size() <= DOS_EXTENSION_LENGTH &&
           all_name_chars(extension);
}

bool dos_upper_name(std::string_view name, char (&out)[DOS_NAME_SIZE]) {
    out[0] = '\0';
    if (!is_dos_name(name)) {
        return false;
    }
    size_t i = 0;
    for (; i < name.size(); ++i) {
        out[i] = upper(name[i]);
    }
    out[i] = '\0';
    return true;
}

void assign_dos_names(std::vector<DosNamedEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const DosNamedEntry& a, const DosNamedEntry& b) {
        return a.host_name < b.host_name;
    });
    std::set<std::string> taken;
    std::vector<DosNamedEntry*> need_alias;
    for (DosNamedEntry& entry : entries) {
        if (dos_upper_name(entry.host_name, entry.dos_name) &&
            taken.insert(entry.dos_name).second) {
            continue;
        }
        need_alias.push_back(&entry);
    }
    // Every number below the last one given for the same base and extension is taken
    // already, so the search for the lowest free one can start there.
    std::map<std::string, int> last_number;
    for (DosNamedEntry* entry : need_alias) {
        AliasParts parts = split_for_alias(entry->host_name);
        std::string key = parts.base.substr(0, DOS_ALIAS_PREFIX_LENGTH) + "." + parts.extension;
        int number = std::max(1, last_number[key]);
        while (!taken.insert(alias_with_number(parts, number)).second) {
            ++number;
        }
        last_number[key] = number;
        copy_name(alias_with_number(parts, number), entry->dos_name);
    }
}

bool dos_pattern_matches(std::string_view pattern, const char* dos_name) {
    char wanted[DOS_FCB_LENGTH];
    char name[DOS_FCB_LENGTH];
    fcb_layout(pattern, wanted);
    fcb_layout(dos_name, name);
    for (size_t i = 0; i < DOS_FCB_LENGTH; ++i) {
        if (wanted[i] != '?' && wanted[i] != name[i]) {
            return false;
        }
    }
    return true;
}
