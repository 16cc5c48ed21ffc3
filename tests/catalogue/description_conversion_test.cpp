// The displayed form of a description: trimmed, word or letter after no_full_name, padded.
#include "catalogue/description_conversion.h"

#include "catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how convert_description rewrites a description for display. A text that is exactly one
// kind switches between its word and the hyphen form with a letter, as no_full_name says; other
// texts keep their characters, and short ones are padded to 16. Both tests go through converted,
// which sets the flag and works on a record of its own.
const std::string SHORT_FORM = "-         "; // a hyphen and nine spaces

std::string converted(const std::string& description, uint8_t no_full_name) {
    // The reset comes before the flag is set, so that the value under test is the one in force
    // during the conversion.
    reset_program_state();
    program_state.no_full_name = no_full_name;
    WadRecord record{};
    std::snprintf(record.description, sizeof record.description, "%s", description.c_str());
    convert_description(&record);
    return record.description;
}

struct ConversionCase {
    std::string description;
    uint8_t no_full_name;
    std::string converted;
};

TEST(DescriptionConversion, SingleKindsSwitchFormAndEverythingIsPadded) {
    // Near misses must stay as they are: a capital letter, a leading space, an extra character, a
    // hyphen with eight spaces where nine are needed, an unknown letter, or two letters such as
    // "sm". An empty text becomes 16 spaces, and one that already fills 16 characters gets no
    // padding.
    const ConversionCase cases[] = {
        {"music", 1, padded(SHORT_FORM + "m")},
        {padded(SHORT_FORM + "m"), 1, padded(SHORT_FORM + "m")},
        {SHORT_FORM + "c", 0, padded("palette")},
        {"palette", 0, padded("palette")},
        {padded("sounds"), 1, padded(SHORT_FORM + "s")},
        {"demos", 1, padded(SHORT_FORM + "d")},
        {"sprites", 1, padded(SHORT_FORM + "p")},
        {"graphics", 1, padded(SHORT_FORM + "g")},
        {SHORT_FORM + "d", 0, padded("demos")},
        {SHORT_FORM + "g", 0, padded("graphics")},
        {SHORT_FORM + "sm", 0, padded(SHORT_FORM + "sm")},
        {SHORT_FORM + "sm", 1, padded(SHORT_FORM + "sm")},
        {"Sounds", 1, padded("Sounds")},
        {"sounds!", 1, padded("sounds!")},
        {" sounds", 1, padded(" sounds")},
        {"-        s", 0, padded("-        s")},
        {SHORT_FORM + "x", 0, padded(SHORT_FORM + "x")},
        {SHORT_FORM + "S", 0, padded(SHORT_FORM + "S")},
        {std::string(16, ' '), 0, std::string(16, ' ')},
        {"", 1, std::string(16, ' ')},
        {"M01-03,05 sm", 1, padded("M01-03,05 sm")},
        {"M01,03,05,07,09,", 0, "M01,03,05,07,09,"},
    };
    for (const ConversionCase& test : cases) {
        EXPECT_EQ(converted(test.description, test.no_full_name), test.converted)
            << "[" << test.description << "] no_full_name " << int{test.no_full_name};
    }
}

// Every single-kind description comes back after F7 twice.
TEST(DescriptionConversion, ToggleTwiceGivesTheDescriptionBack) {
    for (const char* word : {"palette", "demos", "sounds", "music", "sprites", "graphics"}) {
        // "music" first becomes the hyphen, nine spaces and "m", padded to 16. That padded text
        // goes into the second call, so the way back must accept the spaces after the letter.
        std::string there = converted(word, 1);
        EXPECT_EQ(converted(there, 0), padded(word));
    }
}

} // namespace
