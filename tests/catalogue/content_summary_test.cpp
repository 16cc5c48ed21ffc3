// The content summary: map list, padding, letters and the single-kind words.
#include "catalogue/catalogue_file.h"

#include "catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Checks the text build_content_summary makes from a record's maps and content flags. A
// SummaryCase goes through summary_of, which fills a record of its own and returns the text, so
// the program's WAD list is not involved. The set builders supply long map lists, and
// longest_map_list spells out the expected text for the longest one without using the code under
// test.
constexpr uint8_t ALL_KINDS = CONTENT_PALETTE | CONTENT_DEMOS | CONTENT_SOUNDS | CONTENT_MUSIC |
                              CONTENT_SPRITES | CONTENT_GRAPHICS;

std::set<int> maps_from_to(int first, int last) {
    std::set<int> maps;
    for (int number = first; number <= last; ++number) {
        maps.insert(number);
    }
    return maps;
}

// Runs of two maps with one-map gaps, 1-2, 4-5, ... 97-98: the longest map list.
std::set<int> pairs_with_gaps() {
    // Starts at 1, 4, 7 and so on to 97, which makes 33 pairs. The map left out between two pairs
    // keeps them from joining into one run.
    std::set<int> maps;
    for (int number = 1; number <= 98; number += 3) {
        maps.insert({number, number + 1});
    }
    return maps;
}

// Each of the 33 runs takes six characters, "M01-02" first and then the likes of ",04-05", so the
// list has 198.
std::string longest_map_list() {
    std::string list;
    char run[16];
    for (int number = 1; number <= 98; number += 3) {
        std::snprintf(run, sizeof run, "%s%02d-%02d", number == 1 ? "M" : ",", number, number + 1);
        list += run;
    }
    return list;
}

struct SummaryCase {
    std::set<int> maps;
    uint8_t content;
    std::string summary;
};

// Uses only the maps and content of the case; the expected summary is left to the caller.
std::string summary_of(const SummaryCase& test) {
    // The braces zero the record, so it starts without maps or content.
    WadRecord record{};
    set_maps(&record, test.maps);
    record.content = test.content;
    char summary[CONTENT_SUMMARY_SIZE];
    build_content_summary(&record, summary);
    return summary;
}

TEST(ContentSummary, MapListsLettersAndWords) {
    // The map part is padded to ten characters, so "M12" gets seven spaces, and a longer list is
    // followed by the letters at once. Maps above 99 are not listed: 99 to 101 gives "M99", and
    // 100 with 112 gives ten spaces, not the hyphen of a record without maps. A word appears only
    // for one kind without maps.
    const SummaryCase cases[] = {
        {{1, 2, 3, 5}, CONTENT_SOUNDS | CONTENT_MUSIC, "M01-03,05 sm"},
        {{1, 2, 3, 5, 7, 8}, 0, "M01-03,05,07-08"},
        {{12}, 0, "M12       "},
        {{31, 32, 33, 34}, 0, "M31-34    "},
        {{64, 65}, 0, "M64-65    "},
        {maps_from_to(1, 64), 0, "M01-64    "},
        {maps_from_to(60, 99), 0, "M60-99    "},
        {{96, 97}, CONTENT_DEMOS, "M96-97    d"},
        {{99, 100, 101}, 0, "M99       "},
        {{100, 112}, CONTENT_PALETTE | CONTENT_GRAPHICS, "          cg"},
        {maps_from_to(1, 112), ALL_KINDS, "M01-99    cdsmpg"},
        {{1, 3, 5, 7, 9, 11}, CONTENT_PALETTE, "M01,03,05,07,09,11c"},
        {pairs_with_gaps(), ALL_KINDS, longest_map_list() + "cdsmpg"},
        {{}, CONTENT_MUSIC, "music"},
        {{}, CONTENT_PALETTE, "palette"},
        {{}, CONTENT_GRAPHICS, "graphics"},
        {{}, CONTENT_SOUNDS | CONTENT_SPRITES, "-         sp"},
        {{}, ALL_KINDS, "-         cdsmpg"},
        {{}, 0, "-         "},
    };
    for (const SummaryCase& test : cases) {
        EXPECT_EQ(summary_of(test), test.summary);
    }
}

TEST(ContentSummary, TheLongestSummaryFitsWhole) {
    std::string summary = summary_of({pairs_with_gaps(), ALL_KINDS, ""});
    // 198 characters of map list and six letters; the buffer needs one more for the terminating
    // zero.
    EXPECT_EQ(summary.size(), 204u);
    EXPECT_EQ(summary.substr(summary.size() - 12), ",97-98cdsmpg");
}

} // namespace
