// The analyser and the content summary on WADs that no one here wrote: Debian's freedoom
// and freedm packages. What the program should find is worked out here from the lump
// directory, read by this file's own reader; deutex's listing cross-checks that reader.
#include "catalogue/catalogue_file.h"
#include "catalogue/wad_analyser.h"

#include "catalogue_fixture.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A missing WAD or a missing deutex skips the tests that need it instead of failing them, so the
// suite also runs where these packages are not installed.
const fs::path GAME_DATA = "/usr/share/games/doom";
const fs::path DEUTEX = "/usr/games/deutex";

struct DirectoryEntry {
    std::string name;
    uint32_t data_offset;
};

// The value is stored lowest byte first, so the loop starts at the highest byte and shifts it up:
// bytes 10 27 00 00 give 0x2710, which is 10000. Without the cast a byte above 127 could be
// sign-extended and overwrite the bits above it.
uint32_t u32_at(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// The 12-byte header holds the entry count at byte 4 and the directory's offset at byte 8. Each
// 16-byte entry holds its data offset at byte 0 and its name at byte 8. If the file cannot be
// opened or its directory is cut short, the result is empty.
std::vector<DirectoryEntry> read_lump_directory(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string header(12, '\0');
    in.read(header.data(), 12);
    uint32_t count = u32_at(header, 4);
    in.seekg(u32_at(header, 8));
    std::string directory(size_t{count} * 16, '\0');
    in.read(directory.data(), static_cast<std::streamsize>(directory.size()));
    std::vector<DirectoryEntry> entries;
    for (uint32_t i = 0; i < count && in; ++i) {
        std::string name = directory.substr(i * 16 + 8, 8);
        // A name that fills all eight bytes has no NUL; find then gives npos and substr keeps the
        // name whole.
        name = name.substr(0, name.find('\0'));
        entries.push_back({name, u32_at(directory, i * 16)});
    }
    return entries;
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The kinds as the published lump names give them, first group first.
struct KindPrefixes {
    uint8_t flag; // 0: a level lump
    const char* prefixes;
};

// The order matters because expect_lump stops at the first group that matches: PLAYPAL and
// COLORMAP must be met as palette lumps before the sprite prefixes PLAY and COL can claim them.
// The flag 0xFF marks the group whose names carry a map number instead of a content bit.
const KindPrefixes KINDS[] = {
    {0, "THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP "
        "INFOPACK PLATFORM"},
    {CONTENT_PALETTE, "PLAYPAL COLORMAP"},
    {CONTENT_DEMOS, "DEMO"},
    {0xFF, "MAP"},
    {CONTENT_SPRITES,
     "SARG TROO BOSS PLAY POSS SPOS SKUL HEAD CYBR SPID CHG SAW PIS PBU PSH BAL PUF BLU MIS "
     "TFO PUN SHT PLS BFG BFS BFE POL CAND CBRA SHOT MGUN LAUN CSAW CLIP SHEL ROCK STIM MEDI "
     "ARM BAR BPAK BROK AMMO SBOX ELEC BKEY YKEY RKEY SUIT PVIS BEXP PMAP PIN BON SOUL COL "
     "FSKU CEYE TRE SMI BSKU RSKU YSKU PLAS BFUG CELL PSTR CELP GOR TGRN TBLU SMRT SMBT SMGT "
     "BOS2 BSPI CPOS FATB FATT FBXP FIRE HDB KEEN MEGA PAIN SGN2 SHT2 SKEL SSWV TLMP TLP2 "
     "VILE"},
    {CONTENT_SOUNDS, "DS DP"},
    {CONTENT_MUSIC, "D_ GENMIDI DMXGUSC"},
};

struct Expected {
    uint8_t content = 0;
    std::set<int> maps;
};

bool in_group(const std::string& name, const char* prefixes) {
    std::istringstream words(prefixes);
    for (std::string prefix; words >> prefix;) {
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test. A name shorter than the prefix fails it.
        if (upper(name).rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

void expect_lump(Expected& expected, const DirectoryEntry& entry) {
    for (const KindPrefixes& kind : KINDS) {
        if (!in_group(entry.name, kind.prefixes)) {
            continue;
        }
        if (kind.flag == 0xFF) {
            // The number starts after the three letters of MAP. MAPINFO gives 0 here and is
            // dropped by the range check, yet the return below still keeps it from counting as a
            // graphic.
            long number = std::strtol(entry.name.c_str() + 3, nullptr, 10);
            if (number >= 1 && number <= 112) {
                expected.maps.insert(static_cast<int>(number));
            }
        } else {
            expected.content |= kind.flag;
        }
        return;
    }
    // Only a lump that no group claimed gets here. Markers such as S_START can have a data offset
    // of 0, and those are not graphics.
    if (entry.data_offset != 0 && !entry.name.empty()) {
        expected.content |= CONTENT_GRAPHICS;
    }
}

Expected expected_findings(const std::vector<DirectoryEntry>& entries) {
    Expected expected;
    for (const DirectoryEntry& entry : entries) {
        expect_lump(expected, entry);
    }
    return expected;
}

// Bit 0 stands for the first letter and bit 5 for the last, so a content of 0x09, with bits 0 and
// 3 set, gives "cm".
std::string letters_of(uint8_t content) {
    std::string letters;
    const char* order = "cdsmpg";
    for (int bit = 0; bit < 6; ++bit) {
        if ((content >> bit & 1) != 0) {
            letters += order[bit];
        }
    }
    return letters;
}

// These files hold either one run of maps or none and several kinds.
std::string expected_summary(const Expected& expected) {
    if (expected.maps.empty()) {
        // The dash form built below is the one for several kinds, so a file with a single kind
        // must fail here.
        EXPECT_GT(letters_of(expected.content).size(), 1u);
        return "-         " + letters_of(expected.content);
    }
    int first = *expected.maps.begin();
    int last = *expected.maps.rbegin();
    // The set holds no duplicates, so its size equals the span only when no map is missing: maps 1
    // to 32 need 32 entries. A gap would call for a list that the format below cannot express.
    EXPECT_EQ(expected.maps.size(), static_cast<size_t>(last - first + 1));
    char list[16];
    std::snprintf(list, sizeof list, "M%02d-%02d", first, last);
    // The map list fills ten columns and the letters start at column 11: "M01-32" is followed by
    // four spaces.
    return padded(list).substr(0, 10) + letters_of(expected.content);
}

std::vector<std::string> deutex_names(const fs::path& wad) {
    std::string command = DEUTEX.string() + " -wadir '" + wad.string() + "' 2>/dev/null";
    std::vector<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    // A listing line is a name of one to eight characters, spaces, a number and a tab. Lines
    // before the "Entry" heading are ignored even if they look like this.
    const std::regex entry_line("^(\\S{1,8}) +[0-9]+\t");
    bool listing = false;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::cmatch match;
        if (std::string_view(line).starts_with("Entry\t")) {
            listing = true;
        } else if (listing && std::regex_search(line, match, entry_line)) {
            names.push_back(match[1]);
        }
    }
    pclose(pipe);
    return names;
}

struct RealWad : ::testing::TestWithParam<const char*> {
    fs::path source() const { return GAME_DATA / GetParam(); }

    void SetUp() override {
        if (!fs::exists(source())) {
            GTEST_SKIP() << source() << " is missing; install Debian's freedoom and freedm";
        }
    }
};

TEST_P(RealWad, DeutexListsTheSameLumps) {
    if (!fs::exists(DEUTEX)) {
        GTEST_SKIP() << DEUTEX << " is missing; install Debian's deutex";
    }
    std::vector<std::string> ours;
    for (const DirectoryEntry& entry : read_lump_directory(source())) {
        ours.push_back(entry.name);
    }
    // Both readers return an empty list when they fail, and two empty lists would compare equal;
    // the minimum size rules that out.
    ASSERT_GT(ours.size(), 1000u);
    EXPECT_EQ(deutex_names(source()), ours);
}

TEST_P(RealWad, TheAnalyserAndTheSummaryFindWhatTheDirectoryHolds) {
    Expected expected = expected_findings(read_lump_directory(source()));
    InProcessMachine machine;
    // A copy, not a link: the machine's clean-up changes permissions of what it removes.
    fs::copy_file(source(), machine.drives.c / "REAL.WAD");
    WadRecord* record = add_wad_record(0, ".", "REAL.WAD");
    analyse_wad(0, true);
    EXPECT_EQ(record->content, expected.content);
    EXPECT_EQ(maps_of(record), expected.maps);
    char summary[CONTENT_SUMMARY_SIZE];
    build_content_summary(record, summary);
    EXPECT_EQ(summary, expected_summary(expected));
}

INSTANTIATE_TEST_SUITE_P(Freedoom, RealWad,
                         ::testing::Values("freedoom1.wad", "freedoom2.wad", "freedm.wad"),
                         [](const auto& param_info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the extension goes: "freedm.wad" becomes "freedm".
                             std::string name = param_info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
