// DOS names of host files: which host names are 8.3 names, the aliases of the others and
// the wildcard patterns of the directory search.
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<std::string, std::string> dos_names_of(const std::vector<std::string>& host_names) {
    std::vector<DosNamedEntry> entries;
    for (const std::string& name : host_names) {
        entries.push_back(DosNamedEntry{name, {}, false});
    }
    assign_dos_names(entries);
    std::map<std::string, std::string> names;
    for (const DosNamedEntry& entry : entries) {
        names[entry.host_name] = entry.dos_name;
    }
    return names;
}

} // namespace

TEST(DosNames, EightThreeNamesInEitherCase) {
    const std::pair<const char*, bool> cases[] = {
        {"A.WAD", true},    {"a.wad", true}, {"ABCDEFGH.ABC", true},  {"{X}.$$$", true},
        {"~1", true},       {"DOOM2", true}, {"ABCDEFGHI", false},    {"A.ABCD", false},
        {"A.", false},      {".A", false},   {"A.B.C", false},        {"MY WADS", false},
        {"A+B.WAD", false}, {"", false},     {"\xC3\x9C.WAD", false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(is_dos_name(name), valid) << name;
    }
    char upper[DOS_NAME_SIZE];
    ASSERT_TRUE(dos_upper_name("mylevel.wad", upper));
    EXPECT_STREQ(upper, "MYLEVEL.WAD");
    EXPECT_FALSE(dos_upper_name("my level.wad", upper));
    EXPECT_STREQ(upper, "");
}

TEST(DosNames, LongNamesGetAliases) {
    struct Case {
        std::vector<std::string> host_names;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {{"Eviternity.wad", "my wads"},
         {{"Eviternity.wad", "EVITER~1.WAD"}, {"my wads", "MYWADS~1"}}},
        // Numbered in byte order of the host names.
        {{"EviternityII.wad", "Eviternity.wad"},
         {{"Eviternity.wad", "EVITER~1.WAD"}, {"EviternityII.wad", "EVITER~2.WAD"}}},
        // An 8.3 name keeps its own name even when an alias before it would take it.
        {{"Eviternity.wad", "eviter~1.wad"},
         {{"Eviternity.wad", "EVITER~2.WAD"}, {"eviter~1.wad", "EVITER~1.WAD"}}},
        // Names that differ only in case: the first in byte order keeps the plain name.
        {{"doom.wad", "DOOM.WAD", "Doom.wad"},
         {{"DOOM.WAD", "DOOM.WAD"}, {"Doom.wad", "DOOM~1.WAD"}, {"doom.wad", "DOOM~2.WAD"}}},
        {{".hidden", "a.b.tar.gz", "read me.txt", "long.extension",
          "\xC3\x9C"
          "ber.wad",
          "A+B"},
         {{".hidden", "HIDDEN~1"},
          {"a.b.tar.gz", "ABTAR~1.GZ"},
          {"read me.txt", "README~1.TXT"},
          {"long.extension", "LONG~1.EXT"},
          {"\xC3\x9C"
           "ber.wad",
           "__BER~1.WAD"},
          {"A+B", "A_B~1"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_names_of(c.host_names), c.expected);
    }
}

TEST(DosNames, TenthAliasShortensTheBase) {
    std::vector<std::string> host_names;
    for (char digit = '0'; digit <= '9'; ++digit) {
        host_names.push_back(std::string("Eviternity") + digit + ".wad");
    }
    std::map<std::string, std::string> names = dos_names_of(host_names);
    EXPECT_EQ(names["Eviternity0.wad"], "EVITER~1.WAD");
    EXPECT_EQ(names["Eviternity8.wad"], "EVITER~9.WAD");
    EXPECT_EQ(names["Eviternity9.wad"], "EVITE~10.WAD");
}

TEST(DosNames, PatternsMatchBaseAndExtensionSeparately) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.WAD", "A.WAD", true},
        {"*.WAD", "A.WA", false},
        {"*.WAD", "WAD", false},
        {"*.*", "README", true},
        {"*.*", "EVITER~1.WAD", true},
        {"*", "README", true},
        {"*", "A.WAD", false},
        {"?.WAD", "A.WAD", true},
        {"?.WAD", "AB.WAD", false},
        {"A?.WAD", "A.WAD", true},
        {"*.W*", "X.WAD", true},
        {"A*.W", "ABC.WAD", false},
        {"*2.WAD", "DOOM.WAD", true},
        {"*.wad", "DOOM.WAD", true},
        {"START.BAT", "START.BAT", true},
        {"START.BAT", "START.OPT", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_pattern_matches(c.pattern, c.name), c.matches)
            << c.pattern << " against " << c.name;
    }
}
