// Short names and removal from the WadList.
#include "catalogue_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ShortName, TheNameWithoutItsLastFourCharactersPaddedToEight) {
    const std::pair<std::string, std::string> cases[] = {
        {"CASTLE.WAD", "CASTLE  "}, {"ABCDEFGH.WAD", "ABCDEFGH"},
        {"A.WAD", "A       "},      {"LONGERNAME.WAD", "LONGERNA"},
        {"NOEXT", "N       "},      {".WAD", "        "},
        {"AB", "        "},         {"", "        "},
    };
    for (const auto& [file_name, short_name] : cases) {
        WadRecord record{};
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
    remove_wad(1);
    remove_wad(0);
    EXPECT_EQ(program_state.wads.count, 0);
}

} // namespace
