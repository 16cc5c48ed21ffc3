// The order of the WadList: stable, by unsigned bytes, by name or by description.
#include "catalogue/sorting.h"

#include "catalogue_fixture.h"
#include "support/sort_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Sorting : ::testing::Test {
    void SetUp() override { reset_program_state(); }
    // Records are removed from the end until the list is empty. One test also calls this itself
    // between two rounds, and the second call at the end of the test then finds whatever is left,
    // or nothing.
    void TearDown() override {
        while (program_state.wads.count > 0) {
            remove_wad(program_state.wads.count - 1);
        }
    }
    // Records with these file names and descriptions, in this order.
    void add(const std::vector<std::pair<std::string, std::string>>& wads) {
        for (const auto& [file_name, description] : wads) {
            WadRecord* record = add_wad_record(0, ".", file_name);
            std::snprintf(record->description, sizeof record->description, "%s",
                          padded(description).c_str());
        }
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (int index = 0; index < program_state.wads.count; ++index) {
            names.push_back(program_state.wads.items[index]->file_name);
        }
        return names;
    }
    // Sorting is switched on at each call, so a test that wants it off has to set the state and
    // call sort_wad_list directly.
    void sort(uint8_t by_name) {
        program_state.sort_enabled = 1;
        program_state.sort_by_name = by_name;
        sort_wad_list();
    }
};

using Names = std::vector<std::string>;

TEST_F(Sorting, ByNameInPlainByteOrder) {
    add({{"maps.WAD", ""},
         {"MAPS2.WAD", ""},
         {"\xE9T\xE9.WAD", ""},
         {"MAPS.WAD", ""},
         {"1.WAD", ""},
         {"_X.WAD", ""},
         {"ZED.WAD", ""}});
    sort(1);
    EXPECT_EQ(order(), (Names{"1.WAD", "MAPS.WAD", "MAPS2.WAD", "ZED.WAD", "_X.WAD", "maps.WAD",
                              "\xE9T\xE9.WAD"}));
}

TEST_F(Sorting, ByDescriptionGroupsTheSummariesAndKeepsEqualKeysInOrder) {
    add({{"E.WAD", "music"},
         {"D.WAD", "M01-03,05 sm"},
         {"C.WAD", "-         sp"},
         {"B.WAD", ""},
         {"A.WAD", "music"},
         {"F.WAD", "Castle levels"},
         {"G.WAD", "M01"},
         {"H.WAD", ""}});
    sort(0);
    // Blank descriptions lead, as a space is the lowest byte here. "M01" precedes "M01-03,05 sm"
    // because its padding space (0x20) is below the dash (0x2D). E.WAD stays ahead of A.WAD: both
    // say "music", and the file name must not break the tie.
    const Names sorted = {"B.WAD", "H.WAD", "C.WAD", "F.WAD", "G.WAD", "D.WAD", "E.WAD", "A.WAD"};
    EXPECT_EQ(order(), sorted);
    sort(0);
    EXPECT_EQ(order(), sorted);
}

TEST_F(Sorting, EqualNamesKeepTheirOrderAcrossDirectories) {
    WadRecord* first = add_wad_record(0, "\\ONE", "SAME.WAD");
    add_wad_record(0, ".", "OTHER.WAD");
    WadRecord* second = add_wad_record(0, "\\TWO", "SAME.WAD");
    add_wad_record(0, ".", "ZZZ.WAD");
    sort(1);
    EXPECT_EQ(order(), (Names{"OTHER.WAD", "SAME.WAD", "SAME.WAD", "ZZZ.WAD"}));
    // The two names are equal, so only the record pointers can show that the first one added is
    // still ahead.
    EXPECT_EQ(program_state.wads.items[1], first);
    EXPECT_EQ(program_state.wads.items[2], second);
}

// A reversed list of the full size takes every pass the exchange sort allows.
TEST_F(Sorting, AFullReversedListEndsSorted) {
    for (int index = WAD_LIST_CAPACITY - 1; index >= 0; --index) {
        char name[16];
        // The leading zeros make byte order agree with number order: without them W10 would sort
        // before W9.
        std::snprintf(name, sizeof name, "W%04d.WAD", index);
        add_wad_record(0, ".", name);
    }
    sort(1);
    for (int index = 0; index < WAD_LIST_CAPACITY; ++index) {
        char name[16];
        std::snprintf(name, sizeof name, "W%04d.WAD", index);
        ASSERT_STREQ(program_state.wads.items[index]->file_name, name);
    }
}

// Full lists drawn from a few keys, so that most records share theirs with others, some
// differing only in case or in a byte above 127: every one ends where the exchange passes
// would put it.
TEST_F(Sorting, FullListsOfRepeatedKeysEndAsTheExchangePassesLeaveThem) {
    const char* keys[] = {"A", "a", "B", "AB", "A B", "\xE9", "M01-03", "-", "music", ""};
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (uint8_t by_name : {0, 1}) {
        for (int index = 0; index < WAD_LIST_CAPACITY; ++index) {
            std::string key = keys[random() % std::size(keys)];
            WadRecord* record = add_wad_record(0, ".", key + ".WAD");
            std::snprintf(record->description, sizeof record->description, "%s",
                          padded(keys[random() % std::size(keys)]).c_str());
        }
        // The pointers are copied before the sort, since the list is rearranged in place and the
        // reference needs the starting order.
        std::vector<WadRecord*> before(program_state.wads.items,
                                       program_state.wads.items + program_state.wads.count);
        std::vector<WadRecord*> expected = order_by_exchange_passes(before, by_name != 0);
        sort(by_name);
        std::vector<WadRecord*> sorted(program_state.wads.items,
                                       program_state.wads.items + program_state.wads.count);
        // Comparing pointers rather than keys also checks the order among records whose keys are
        // equal.
        EXPECT_TRUE(sorted == expected) << "by name " << int{by_name};
        // The list is full at this point and must be emptied before the next round can fill it
        // again.
        TearDown();
    }
}

TEST_F(Sorting, NothingMovesWithoutSortingOrWithFewerThanTwo) {
    sort(1);
    EXPECT_EQ(order(), Names{});
    add({{"B.WAD", "b"}});
    sort(0);
    EXPECT_EQ(order(), Names{"B.WAD"});
    add({{"A.WAD", "a"}});
    for (uint8_t by_name : {0, 1}) {
        // The two records are out of order by name and by description alike, so with either key a
        // sort that ignored the switch would swap them.
        program_state.sort_enabled = 0;
        program_state.sort_by_name = by_name;
        sort_wad_list();
        EXPECT_EQ(order(), (Names{"B.WAD", "A.WAD"}));
    }
}

} // namespace
