// DOS names of host files: which host names are 8.3 names, the aliases of the others and
// the wildcard patterns of the directory search.
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The DOS names of host names listed in this order; an entry DOS cannot reach has "".
std::vector<std::string> dos_names_of(const std::vector<std::string>& listed) {
    std::vector<DosNamedEntry> entries;
    for (const std::string& name : listed) {
        entries.push_back(DosNamedEntry{name, {}, false});
    }
    assign_dos_names(entries);
    std::vector<std::string> names;
    for (const DosNamedEntry& entry : entries) {
        EXPECT_EQ(entry.reachable, entry.dos_name[0] != '\0') << entry.host_name;
        names.push_back(entry.dos_name);
    }
    return names;
}

} // namespace

TEST(DosNames, EightThreeNamesInEitherCase) {
    const std::pair<const char*, bool> cases[] = {
        {"A.WAD", true},   {"a.wad", true},     {"ABCDEFGH.ABC", true},  {"{X}.$$$", true},
        {"~1", true},      {"DOOM2", true},     {"ABCDEFGHI", false},    {"A.ABCD", false},
        {"A.", false},     {".A", true},        {"A.B.C", false},        {"MY WADS", false},
        {"A+B.WAD", true}, {"", false},         {"\xC3\x9C.WAD", false}, {"A[1].WAD", false},
        {"TAB\tA", false}, {"\x7F.WAD", false},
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

TEST(DosNames, AFinalDotNamesTheNameWithoutIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"s.", "S"}, {"X.", "X"}, {"wads.wad.", "WADS.WAD"}, {"x..", ""}, {".", ""}, {"..", ""},
    };
    for (const auto& [name, expected] : cases) {
        char upper[DOS_NAME_SIZE];
        EXPECT_EQ(dos_upper_name(name, upper), expected[0] != '\0') << name;
        EXPECT_STREQ(upper, expected) << name;
    }
}

// Each case was measured in the DOS emulator that runs the launch files, with the host
// listing the directory in the order given.
TEST(DosNames, AliasesAsTheEmulatorMakesThem) {
    struct Case {
        std::vector<std::string> listed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Numbered in the order of the listing, not by name.
        {{"Eviternity.wad", "Eviternity II.wad"}, {"EVITER~1.WAD", "EVITER~2.WAD"}},
        {{"Eviternity II.wad", "Eviternity.wad"}, {"EVITER~1.WAD", "EVITER~2.WAD"}},
        {{"longname beta.wad", "LongNameZulu.wad", "LongNameAlpha.wad"},
         {"LONGNA~1.WAD", "LONGNA~2.WAD", "LONGNA~3.WAD"}},
        {{"Doom Games Old", "Doom Games"}, {"DOOMGA~1", "DOOMGA~2"}},
        // Files, directories and other extensions share one numbering.
        {{"LongNameE", "LongNameD.wad", "LongNameB.txt"},
         {"LONGNA~1", "LONGNA~2.WAD", "LONGNA~3.TXT"}},
        // Spaces go, the base is cut before the first dot, the extension follows the last.
        {{"my wads", " lead.wad", "Long.Name.wad"}, {"MYWADS~1", "LEAD~1.WAD", "LONG~1.WAD"}},
        {{"a.b.tar.gz", "long.extension"}, {"A~1.GZ", "LONG~1.EXT"}},
        {{"abc.de f"}, {"ABC~1.DEF"}},
        // Lower-case 8.3 names keep their names; the first of a case clash keeps it.
        {{"mylevel.wad", "doom.wad", "DOOM.WAD", "Doom.wad"},
         {"MYLEVEL.WAD", "DOOM.WAD", "DOOM~1.WAD", "DOOM~2.WAD"}},
        // Leading dots: kept where the name fits, dropped where it does not.
        {{".hidden", ".hidden.wad", ".profile.d", "..wad", "...wad", " .wad"},
         {"HIDDEN~1", "HIDDEN~2.WAD", "PROFIL~1.D", "WAD~1", "WAD~2", "~1.WAD"}},
        // A final dot is no extension.
        {{"FILE.", "longername.", "a.b.c."}, {"FILE", "LONGER~1", "A~1"}},
        // It is not part of the name either when names clash.
        {{"file.", "FILE", "LongName.", "LONGNAME"}, {"FILE", "FILE~1", "LONGNAME", "LONGNA~1"}},
        // A real name equal to an alias given before it gets an alias of its own.
        {{"LongLevel.wad", "LONGLE~1.WAD"}, {"LONGLE~1.WAD", "LONGLE~2.WAD"}},
        // An alias equal to a real name before it: the emulator opens the real file.
        {{"LONGLE~1.WAD", "LongLevel.wad"}, {"LONGLE~1.WAD", ""}},
        // Families the emulator's search misses share an alias; it opens one of them.
        {{"LONG X.txt", "Long.a.wad", "Long.b.wad"}, {"LONGX~1.TXT", "LONG~1.WAD", ""}},
        {{"LONG X.txt", "Long.a.wad", "Long.b.wad", "Long.c.wad"},
         {"LONGX~1.TXT", "", "LONG~1.WAD", "LONG~2.WAD"}},
        {{"LONG X.txt", "Long.a.wad", "LONGY X"}, {"LONGX~1.TXT", "LONG~1.WAD", "LONGYX~2"}},
        {{"Level.a b", "LevelZulu.extension", "LevelZ y"},
         {"LEVEL~1.AB", "LEVELZ~1.EXT", "LEVELZ~2"}},
        {{"..a b", "TRAIL "}, {"~1.AB", "TRAIL~1"}},
        {{"..a b", "A B"}, {"~1.AB", "AB~2"}},
        // Names DOSBox lists but does not open.
        {{"i[j].wad", "c,d.wad", "x..", "a.b.c", "..x", "tab\there", "x*y.wad"},
         {"", "", "", "", "", "", ""}},
        // '+' and a name that is only an extension, which DOSBox opens.
        {{"A+B.wad", "x+y long.wad", ".wad"}, {"A+B.WAD", "X+YLON~1.WAD", ".WAD"}},
        // The emulator opens almost no name with bytes above 127; cut off, they do not count.
        {{"Eviternity\xC3\x9C.wad", "Eviternity.wad",
          "\xC3\x9C"
          "ber.wad"},
         {"EVITER~1.WAD", "EVITER~2.WAD", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_names_of(c.listed), c.expected) << c.listed.front();
    }
}

TEST(DosNames, NumbersOfMoreDigitsShortenTheBase) {
    std::vector<std::string> listed;
    for (int i = 0; i < 1001; ++i) {
        listed.push_back("LongName" + std::to_string(1000 + i) + ".wad");
    }
    std::vector<std::string> names = dos_names_of(listed);
    EXPECT_EQ(names[8], "LONGNA~9.WAD");
    EXPECT_EQ(names[9], "LONGN~10.WAD");
    EXPECT_EQ(names[98], "LONGN~99.WAD");
    EXPECT_EQ(names[99], "LONG~100.WAD");
    EXPECT_EQ(names[998], "LONG~999.WAD");
    EXPECT_EQ(names[999], "LON~1000.WAD");
    EXPECT_EQ(names[1000], "LON~1001.WAD");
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
