// Titles from the text beside a WAD and from its long host name, and the reverse of the
// glyph table they go through.
#include "platform/cp437.h"
#include "platform/wad_titles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The expected title counts only where found is true; rows that expect a refusal leave it empty.
struct TitleCase {
    const char* name;
    std::string text;
    bool found;
    std::string title; // code page 437
};

// N is deduced from the table, so a row can be added without keeping a count. Both title functions
// must fit the one pointer type to share this loop.
template <size_t N>
void expect_titles(const TitleCase (&cases)[N], bool (*title_of)(std::string_view, std::string&)) {
    for (const TitleCase& c : cases) {
        // A fresh string for each row keeps an earlier title from passing for a later one.
        std::string title;
        EXPECT_EQ(title_of(c.text, title), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(title, c.title) << c.name;
        }
    }
}

// The first title field decides alone: with a blank "Title :" above "Title : Second" the answer is
// false, not "Second".
TEST(WadTitles, TheFirstTitleFieldOfTheText) {
    const TitleCase cases[] = {
        {"the archive's layout", "Title                   : Alien Vendetta\n", true,
         "Alien Vendetta"},
        {"CR LF", "Author : a\r\nTitle : Castle\r\nTitle : Later\r\n", true, "Castle"},
        {"tabs before and after the colon", "Title\t\t:\tTabbed Out\t\n", true, "Tabbed Out"},
        {"no padding", "Title:Bare", true, "Bare"},
        {"longer than a description is kept whole", "Title : Tower Seventeen: the Long Way Down\n",
         true, "Tower Seventeen: the Long Way Down"},
        {"a byte order mark", "\xEF\xBB\xBFTitle : Marked\n", true, "Marked"},
        {"UTF-8 the font has", "Title : Caf\xC3\xA9 \xE2\x99\xA5\n", true, "Caf\x82 \x03"},
        {"a word that only begins with Title", "Titles : none\nTitle screen: yes\n", false, ""},
        {"indented", "  Title : Indented\n", false, ""},
        {"no title field", "Author : someone\nDescription : maps\n", false, ""},
        {"an empty value", "Title :   \nTitle : Second\n", false, ""},
        {"a character outside the font", "Title : Rocket \xF0\x9F\x9A\x80\n", false, ""},
        {"Latin-1, no UTF-8", "Title : Caf\xE9\n", false, ""},
        {"a control character", "Title : Bell\x07\n", false, ""},
        {"an empty file", "", false, ""},
    };
    expect_titles(cases, text_file_title);
}

// Only the last extension goes, so "av.v1.2.wad" gives "av.v1.2". "Eviternity" has ten letters,
// over the eight of an 8.3 name, and so counts as a long name.
TEST(WadTitles, TheLongNameOfAFileReachedByAnAlias) {
    const TitleCase cases[] = {
        {"a long name", "Tower Seven.wad", true, "Tower Seven"},
        {"too long a base", "Eviternity.wad", true, "Eviternity"},
        {"several dots", "av.v1.2.wad", true, "av.v1.2"},
        {"a letter of the font", "Na\xC3\xAFve.wad", true, "Na\x8Bve"},
        {"an 8.3 name", "CASTLE.WAD", false, ""},
        {"an 8.3 name in lower case", "castle.wad", false, ""},
        {"a character outside the font", "\xF0\x9F\x9A\x80 Rocket.wad", false, ""},
    };
    expect_titles(cases, long_name_title);
}

TEST(WadTitles, EveryGlyphOfTheFontComesBackAsItsByte) {
    // Bytes 0 and 255 stay outside the round trip.
    for (int byte = 1; byte < 255; ++byte) {
        std::string back;
        ASSERT_TRUE(cp437_from_utf8(cp437_glyph(static_cast<uint8_t>(byte)), back)) << byte;
        EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << byte;
    }
    std::string out;
    // In order: an overlong space, a sequence cut short, a lone continuation byte, the surrogate
    // U+D800, and two raw control characters. Bytes 9 and 127 pass the loop above because there
    // they arrive as their glyphs.
    for (const char* wrong : {"\xC0\xA0", "\xE2\x99", "\x80", "\xED\xA0\x80", "\t", "\x7F"}) {
        EXPECT_FALSE(cp437_from_utf8(wrong, out)) << wrong;
    }
}

} // namespace
