// Which descriptions are the program's own: every form a content summary takes on its way
// through the catalogue, and none of the texts a player writes.
#include "catalogue/shown_descriptions.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/description_conversion.h"
#include "catalogue_fixture.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Records with every kind of summary: maps in runs and gaps across the masks, maps above
// 99 only, no maps, one kind, several kinds, summaries longer than 16 characters.
void add_summarised_records() {
    std::mt19937 random(21);
    for (int i = 0; i < 600; ++i) {
        WadRecord* record = add_wad_record(0, ".", "W" + std::to_string(i) + ".WAD");
        int shape = i % 6;
        int highest = shape == 0 ? 12 : shape == 1 ? 40 : shape == 2 ? 112 : 0;
        for (int number = 1; number <= highest; ++number) {
            if (random() % 3 != 0) {
                add_map(record, number);
            }
        }
        if (shape == 3) {
            add_map(record, 100 + static_cast<int>(random() % 13));
        }
        // A blank summary would take the next line as its description when read back.
        bool blank_possible = shape == 3 || shape == 5;
        record->content = shape == 4       ? static_cast<uint8_t>(1u << (random() % 6))
                          : blank_possible ? static_cast<uint8_t>(1 + random() % 63)
                                           : static_cast<uint8_t>(random() % 64);
    }
}

std::vector<std::string> not_summary_forms() {
    std::vector<std::string> wrong;
    for (int i = 0; i < program_state.wads.count; ++i) {
        const char* description = program_state.wads.items[i]->description;
        if (!is_summary_form(description)) {
            wrong.emplace_back(description);
        }
    }
    return wrong;
}

TEST(SummaryForm, EveryFormTheCatalogueGivesASummaryIsOne) {
    InProcessMachine machine;
    add_summarised_records();
    write_catalogue("WADS.DSC");
    EXPECT_EQ(not_summary_forms(), std::vector<std::string>{}) << "as written";
    for (uint8_t no_full_name : {1, 0}) {
        program_state.no_full_name = no_full_name;
        for (int i = 0; i < program_state.wads.count; ++i) {
            convert_description(program_state.wads.items[i]);
        }
        EXPECT_EQ(not_summary_forms(), std::vector<std::string>{})
            << "converted, no_full_name " << int(no_full_name);
    }
    release_list(program_state.wads);
    program_state.no_search = 1;
    read_catalogue("WADS.DSC");
    ASSERT_EQ(program_state.wads.count, 600);
    EXPECT_EQ(not_summary_forms(), std::vector<std::string>{}) << "read back";
}

TEST(SummaryForm, BlankIsTheProgramsOwn) {
    EXPECT_TRUE(is_summary_form("                "));
    EXPECT_TRUE(is_summary_form(" "));
}

TEST(SummaryForm, WhatAPlayerWritesIsNot) {
    for (const char* text : {
             "Alien Vendetta  ", "My own words    ", "M1              ",
             "M01,02          ", // two maps in a row are a run
             "M01-02-03       ", "M03,01          ", "M01-01          ", "M00             ",
             "M01 s           ", // letters after a list stand at column 11
             "M01       sc    ", // letters out of order
             "M01       ss    ", "M01       x     ", "m01             ", "Sounds          ",
             "sounds s        ", "-        s      ", "-         x     ", "-         s s   ",
             "-s              ", "           s    ", "M01,03,05,07,0  ", // cut short, not at 16
             "M01,03,05,07,99,",                                         // nothing follows map 99
             "M01-03,05 sm!   ", "sprites2        ",
         }) {
        EXPECT_FALSE(is_summary_form(text)) << "[" << text << "]";
    }
}

} // namespace
