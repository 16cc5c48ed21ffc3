// The lump-name rule as the tables state it, without the index: every group in order, every
// prefix of a group in order, the first that the name begins with, ignoring case. The
// analyser's index must give the same group for every name.
#pragma once

#include "catalogue/lump_names.h"

#include <string_view>

inline const LumpGroup* lump_group_in_table_order(std::string_view name) {
    name = name.substr(0, std::min(name.find('\0'), LUMP_NAME_LENGTH));
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (const LumpGroup& group : LUMP_GROUPS) {
        for (std::string_view prefix : group.prefixes) {
            bool match = name.size() >= prefix.size();
            for (size_t i = 0; match && i < prefix.size(); ++i) {
                match = upper(name[i]) == upper(prefix[i]);
            }
            if (match) {
                return &group;
            }
        }
    }
    return nullptr;
}
