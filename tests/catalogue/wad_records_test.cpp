// Short names, removal from the WadList and the reuse of released records.
#include "catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks three parts of the WAD record handling: the eight-character name cut from a file name,
// the closing of the gap when an entry leaves the list, and the clearing of records that are
// handed out a second time. The removal test works on the shared program_state and so resets it
// first. The reuse test goes round twice, so that its second round starts after the first has
// released its records.
TEST(ShortName, TheNameWithoutItsLastFourCharactersPaddedToEight) {
    const std::pair<std::string, std::string> cases[] = {
        {"CASTLE.WAD", "CASTLE  "}, {"ABCDEFGH.WAD", "ABCDEFGH"},
        {"A.WAD", "A       "},      {"LONGERNAME.WAD", "LONGERNA"},
        {"NOEXT", "N       "},      {".WAD", "        "},
        {"AB", "        "},         {"", "        "},
    };
    for (const auto& [file_name, short_name] : cases) {
        WadRecord record{};
        // The cut counts characters and looks for no dot, so "NOEXT" loses "OEXT" and leaves "N"
        // plus seven spaces.
        std::snprintf(record.file_name, sizeof record.file_name, "%s", file_name.c_str());
        derive_short_name(&record);
        EXPECT_EQ(std::string(record.short_name), short_name) << file_name;
    }
}

TEST(RemoveWad, LaterEntriesMoveDownUntilTheListIsEmpty) {
    reset_program_state();
    WadRecord* a = add_wad_record(0, ".", "A.WAD");
    add_wad_record(0, ".", "B.WAD");
    WadRecord* c = add_wad_record(0, ".", "C.WAD");
    remove_wad(1);
    ASSERT_EQ(program_state.wads.count, 2);
    EXPECT_EQ(program_state.wads.items[0], a);
    EXPECT_EQ(program_state.wads.items[1], c);
    // C moved down to index 1, so the same index removes it now.
    remove_wad(1);
    remove_wad(0);
    EXPECT_EQ(program_state.wads.count, 0);
}

// A released record is handed out again: whatever it held must not reach its next use,
// neither while its block still holds others nor after every block has gone back.
TEST(NewWadRecord, AReleasedRecordComesBackCleared) {
    constexpr int MANY = 150; // more records than one block holds
    for (int round = 0; round < 2; ++round) {
        std::vector<WadRecord*> records;
        for (int i = 0; i < MANY; ++i) {
            WadRecord* record = new_wad_record();
            // Overwriting the whole record, terminators included, makes a field that is not
            // cleared on reuse show up below.
            std::memset(static_cast<void*>(record), 'x', sizeof *record);
            records.push_back(record);
        }
        // This record stays out while the other 149 go back and are taken again, so its block is
        // never entirely free during that exchange.
        WadRecord* kept = records.back();
        records.pop_back();
        for (WadRecord* record : records) {
            release_record(record);
        }
        for (int i = 0; i + 1 < MANY; ++i) {
            records[static_cast<size_t>(i)] = new_wad_record();
        }
        release_record(kept);
        records.push_back(new_wad_record());
        for (WadRecord* record : records) {
            EXPECT_EQ(std::string(record->description), "                ");
            EXPECT_EQ(std::string(record->short_name), "        ");
            EXPECT_EQ(record->directory[0], '\0');
            EXPECT_EQ(record->file_name[sizeof record->file_name - 1], '\0');
            EXPECT_EQ(record->file_identity, 0u);
            EXPECT_EQ(record->title_state, TITLE_NOT_LOOKED_UP);
            EXPECT_FALSE(has_any_map(record));
        }
        for (WadRecord* record : records) {
            release_record(record);
        }
    }
}

} // namespace
