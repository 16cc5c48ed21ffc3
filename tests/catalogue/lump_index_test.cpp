// The analyser's index of the lump-name tables against the tables read in order: the same
// group for every table entry, its prefixes, its neighbours and every short name.
#include "catalogue/lump_names.h"

#include "support/lump_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string group_label(const LumpGroup* group) {
    return group == nullptr ? "none" : "group " + std::to_string(group - LUMP_GROUPS);
}

std::string shown(const std::string& name) {
    std::string text;
    for (unsigned char c : name) {
        text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                      : "\\x" + std::to_string(c);
    }
    return text;
}

// Checks every name and reports the first few that disagree.
void expect_same_groups(const std::vector<std::string>& names) {
    int disagreements = 0;
    for (const std::string& name : names) {
        const LumpGroup* indexed = lump_group_of(name);
        const LumpGroup* in_order = lump_group_in_table_order(name);
        if (indexed != in_order && ++disagreements <= 10) {
            ADD_FAILURE() << "\"" << shown(name) << "\": index gives " << group_label(indexed)
                          << ", the tables " << group_label(in_order);
        }
    }
    EXPECT_EQ(disagreements, 0) << "of " << names.size() << " names";
}

std::vector<std::string> table_entries() {
    std::vector<std::string> entries;
    for (const LumpGroup& group : LUMP_GROUPS) {
        for (std::string_view prefix : group.prefixes) {
            entries.emplace_back(prefix);
        }
    }
    return entries;
}

std::string lower(std::string name) {
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return name;
}

// The bytes around the edges the index cares about: the letters and their cases, digits,
// the underscore, NUL and bytes above 127.
constexpr unsigned char EDGE_BYTES[] = {0x00, '0', '9', '@', 'A',  'Z',  '[',  '_',
                                        '`',  'a', 'z', '{', 0x7F, 0x80, 0xC1, 0xFF};

TEST(LumpIndex, EveryEntryItsPrefixesAndItsNeighboursFindTheSameGroup) {
    std::vector<std::string> names;
    for (const std::string& entry : table_entries()) {
        for (const std::string& spelled : {entry, lower(entry)}) {
            for (size_t length = 1; length <= spelled.size(); ++length) {
                names.push_back(spelled.substr(0, length));
            }
            for (unsigned char extra : EDGE_BYTES) {
                names.push_back((spelled + static_cast<char>(extra)).substr(0, 8));
                names.push_back((spelled + static_cast<char>(extra) + "XY1").substr(0, 8));
            }
            for (size_t i = 0; i < spelled.size(); ++i) {
                for (int step : {-1, 1, 32, -32}) {
                    std::string neighbour = spelled;
                    neighbour[i] = static_cast<char>(neighbour[i] + step);
                    names.push_back(neighbour);
                }
            }
            names.push_back((spelled + "ZZZZZZZZ").substr(0, 8));
        }
    }
    // Sanity of the fixture itself: the entries are what the tables hold.
    ASSERT_EQ(table_entries().size(), LUMP_PREFIX_COUNT);
    expect_same_groups(names);
}

TEST(LumpIndex, EveryNameOfOneAndTwoBytesFindsTheSameGroup) {
    std::vector<std::string> names;
    for (int first = 0; first < 256; ++first) {
        names.emplace_back(1, static_cast<char>(first));
        for (int second = 0; second < 256; ++second) {
            names.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
    }
    expect_same_groups(names);
}

// The name ends at its first NUL; what follows it, or a ninth byte, is no part of it.
TEST(LumpIndex, TheNameEndsAtItsFirstNulOrAfterEightBytes) {
    const struct {
        std::string name;
        const LumpGroup* group;
    } cases[] = {
        {std::string("DS\0PLAYP", 8), &LUMP_GROUPS[5]},
        {std::string("D\0SPISTO", 8), nullptr},
        {std::string("DEM\0O", 5), nullptr},
        {"COLORMAPX", &LUMP_GROUPS[1]},
        {"XXXXXXXXDEMO", nullptr},
        {"dmxgusc", &LUMP_GROUPS[6]},
        {"PLATFORM", &LUMP_GROUPS[0]},
        {"PLAYPAL", &LUMP_GROUPS[1]},
        {"PLAYA1", &LUMP_GROUPS[4]},
        {"MAP01", &LUMP_GROUPS[3]},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lump_group_of(c.name), c.group) << shown(c.name);
        EXPECT_EQ(lump_group_in_table_order(c.name), c.group) << shown(c.name);
    }
}

} // namespace
