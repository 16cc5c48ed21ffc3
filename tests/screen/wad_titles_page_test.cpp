// Titles on the page (VELMORA_TITLES=1): a collection as players download it, WADs under
// long names and 8.3 names with the text files beside them, through a start, a rescan and
// a sort by description; and the catalogue file the same byte for byte as without titles.
#include "screen/page_composer.h"
#include "support/host_changes.h"
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace page_test;

namespace {

// A WAD of the collection: its host name, its map (and a sound or music lump), what stands
// beside it, and what the page shows for it.
struct CollectedWad {
    const char* host_name;
    std::vector<Lump> lumps;
    const char* short_name;
    const char* summary;
    const char* title; // what titles show; the summary when it has none
};

std::vector<Lump> lumps_of_map(int number, std::vector<Lump> more = {}) {
    std::vector<Lump> lumps = map_lumps(number);
    lumps.insert(lumps.end(), more.begin(), more.end());
    return lumps;
}

// In the order of their short names, the order SORTFILES NAME gives.
const std::vector<CollectedWad>& collection() {
    static const std::vector<CollectedWad> wads = {
        {"AV.WAD", lumps_of_map(11), "AV      ", "M11", "Alien Vendetta"},
        {"CASTLE.WAD", lumps_of_map(12, {{"DSPISTOL"}}), "CASTLE  ", "M12       s",
         "Castle of Tabs"},
        {"DIRTXT.WAD", lumps_of_map(3), "DIRTXT  ", "M03", "M03"},
        {"HANDMADE.WAD", lumps_of_map(8), "HANDMADE", "M08", "Not Shown"},
        {"LATIN.WAD", lumps_of_map(1), "LATIN   ", "M01", "M01"},
        {"LOCKED.WAD", lumps_of_map(4), "LOCKED  ", "M04", "M04"},
        {"Locked Long.wad", lumps_of_map(5), "LOCKED~1", "M05", "Locked Long"},
        {"NOTITLE.WAD", {{"D_RUNNIN"}}, "NOTITLE ", "music", "music"},
        {"OUTSIDE.WAD", lumps_of_map(6), "OUTSIDE ", "M06", "M06"},
        {"PLAIN.WAD", lumps_of_map(9), "PLAIN   ", "M09", "M09"},
        {"Sunder Legacy.wad", lumps_of_map(10), "SUNDER~1", "M10", "Sunder: the Lega"},
        {"Tower Seven.wad", lumps_of_map(7), "TOWERS~1", "M07", "Tower Seven"},
        {"UTF.WAD", lumps_of_map(2), "UTF     ", "M02", "Caf\u00e9"},
    };
    return wads;
}

std::string padded16(const std::string& glyphs) {
    size_t characters = utf8_characters(glyphs).size();
    return glyphs + std::string(16 - std::min<size_t>(characters, 16), ' ');
}

using ShownWads = std::vector<std::pair<std::string, std::string>>;

// An alias's number depends on the order the host lists the directory, and a long-named
// text file beside its WAD takes a number from the same row: only the alias's stem counts.
std::string alias_stem(std::string short_name) {
    size_t tilde = short_name.find('~');
    if (tilde != std::string::npos && tilde + 1 < short_name.size()) {
        short_name[tilde + 1] = '#';
    }
    return short_name;
}

// What the page shows: each cell's short name and description, in page order; an alias by
// its stem unless its number is asked for.
ShownWads shown_wads(const std::string& dump_text, bool alias_numbers = false) {
    Dump dump = parse_dump(dump_text);
    EXPECT_EQ(dump.error, "");
    ShownWads shown;
    for (int position = 1; position <= 54 && dump.error.empty(); ++position) {
        Region name = WAD_NAME(position);
        Region description = WAD_DESCRIPTION(position);
        std::string short_name;
        std::string text;
        for (int c = 0; c < 8; ++c) {
            short_name += dump.rows[name.row - 1][name.column - 1 + c].glyph;
        }
        for (int c = 0; c < 16; ++c) {
            text += dump.rows[description.row - 1][description.column - 1 + c].glyph;
        }
        if (short_name != std::string(8, ' ')) {
            shown.emplace_back(alias_numbers ? short_name : alias_stem(short_name), text);
        }
    }
    return shown;
}

ShownWads expected_wads(bool titles) {
    ShownWads expected;
    for (const CollectedWad& wad : collection()) {
        expected.emplace_back(alias_stem(wad.short_name),
                              padded16(titles ? wad.title : wad.summary));
    }
    return expected;
}

struct TitlesPage : ::testing::Test {
    TempDrives drives;
    fs::path wads = drives.c / "WADS";

    void SetUp() override {
        fs::create_directories(wads);
        for (const CollectedWad& wad : collection()) {
            write_wad(wads / wad.host_name, wad.lumps);
        }
        write_file(wads / "Sunder Legacy.TXT",
                   "Title                   : Sunder: the Legacy Edition\r\nAuthor : x\r\n");
        write_file(wads / "CASTLE.txt", "Author\t: someone\nTitle\t\t:\tCastle of Tabs\t\n");
        write_file(wads / "AV.TXT", "Title:Alien Vendetta\n");
        write_file(wads / "NOTITLE.txt", "Author : nobody\r\nDescription : music only\r\n");
        write_file(wads / "LATIN.txt", "Title : Caf\xE9\n");
        write_file(wads / "UTF.txt", "Title : Caf\xC3\xA9\n");
        write_file(wads / "HANDMADE.txt", "Title : Not Shown\n");
        fs::create_directory(wads / "DIRTXT.txt");
        for (const char* locked : {"LOCKED.txt", "Locked Long.txt"}) {
            write_file(wads / locked, "Title : Unreadable\n");
            fs::permissions(wads / locked, fs::perms::none);
        }
        // A link to a text outside the drives leads nowhere.
        write_file(drives.root / "outside.txt", "Title : From Outside\n");
        fs::create_symlink(drives.root / "outside.txt", wads / "OUTSIDE.txt");
        write_file(drives.c / "VELMORA2.CFG", dos_text("WADDIR WADS\nSORTFILES NAME\n"));
    }

    fs::path screen_path() const { return drives.root / "screen.txt"; }
    fs::path snap_path(int n) const { return drives.root / ("snap" + std::to_string(n) + ".txt"); }
    std::string snap(int n) const { return "snap " + snap_path(n).string() + "\n"; }
    std::string catalogue() const { return read_file(drives.c / "WADS.DSC"); }

    // titles: the VELMORA_TITLES value, nullptr to leave it unset.
    RunResult run(const char* titles, const std::vector<std::string>& args,
                  const std::string& script = "key ENTER\n") {
        RunOptions options;
        options.args = args;
        options.script = script;
        options.unprivileged = true; // the locked text files stay unreadable under root
        options.env = {{"VELMORA_SCREEN", screen_path().string()}};
        if (titles != nullptr) {
            options.env.emplace_back("VELMORA_TITLES", titles);
        }
        return run_velmora(drives, options);
    }
};

TEST_F(TitlesPage, TitlesOffIsTodaysPageAndTheCatalogueIsTheSame) {
    ASSERT_EQ(run(nullptr, {"/R"}).exit_code, 0);
    std::string default_page = read_file(screen_path());
    std::string default_catalogue = catalogue();
    EXPECT_EQ(shown_wads(default_page), expected_wads(false));

    RunResult off = run("0", {"/R"});
    ASSERT_EQ(off.exit_code, 0) << off.err;
    EXPECT_EQ(read_file(screen_path()), default_page);
    EXPECT_EQ(catalogue(), default_catalogue);

    RunResult on = run("1", {"/R"});
    ASSERT_EQ(on.exit_code, 0) << on.err;
    EXPECT_EQ(shown_wads(read_file(screen_path())), expected_wads(true));
    EXPECT_EQ(catalogue(), default_catalogue);
}

TEST_F(TitlesPage, HandWrittenDescriptionsWinAndARescanShowsTitlesAgain) {
    ASSERT_EQ(run("0", {"/R"}).exit_code, 0);
    const std::string written = catalogue();
    std::string edited = written;
    const std::string summary_line = "0 WADS HANDMADE.WAD M08             \r\n";
    size_t at = edited.find(summary_line);
    ASSERT_NE(at, std::string::npos) << written;
    edited.replace(at, summary_line.size(), "0 WADS HANDMADE.WAD My own words\r\n");
    write_file(drives.c / "WADS.DSC", edited);

    ASSERT_EQ(run("1", {}).exit_code, 0);
    ShownWads with_hand_written = expected_wads(true);
    with_hand_written[3].second = padded16("My own words");
    EXPECT_EQ(shown_wads(read_file(screen_path())), with_hand_written);
    EXPECT_EQ(catalogue(), edited) << "a start without a rescan writes nothing";

    // F5 and Y rescan, N leaves the order; F8 and Y sort by what the page shows.
    std::string script =
        "key F5\nkey Y\nkey N\n" + snap(1) + "key F8\nkey Y\n" + snap(2) + "key ENTER\n";
    RunResult rescan = run("1", {}, script);
    ASSERT_EQ(rescan.exit_code, 0) << rescan.err;
    EXPECT_EQ(catalogue(), written) << "the rescan writes the summaries";
    EXPECT_EQ(shown_wads(read_file(snap_path(1))), expected_wads(true));
    ShownWads sorted = expected_wads(true);
    // No two titles share the letters before the one that is no ASCII, so the order of
    // the page's bytes is that of their glyphs in UTF-8.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(shown_wads(read_file(snap_path(2))), sorted);
}

} // namespace

namespace {

// More directories than the titles keep at once, two levels deep, sorted by their titles:
// every page shows the title of each of its WADs.
TEST(TitlesOfManyDirectories, EveryPageShowsItsTitles) {
    TempDrives drives;
    constexpr int COUNT = 120;
    ShownWads expected;
    for (int i = 1; i <= COUNT; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        fs::path dir =
            drives.d / "PACKS" / ("G" + std::to_string(i % 7)) / (std::string("P") + number);
        fs::create_directories(dir);
        write_wad(dir / (std::string("W") + number + ".WAD"), map_lumps(1));
        write_file(dir / (std::string("W") + number + ".txt"),
                   std::string("Title : Pack ") + number + "\n");
        expected.emplace_back(std::string("W") + number + "    ",
                              padded16(std::string("Pack ") + number));
    }
    write_file(drives.c / "VELMORA2.CFG", dos_text("WADDIR D:\\PACKS /S\nSORTFILES INFO\n"));
    fs::path first = drives.root / "first.txt";
    fs::path second = drives.root / "second.txt";
    fs::path third = drives.root / "third.txt";
    RunOptions options;
    options.args = {"/R"};
    options.env = {{"VELMORA_TITLES", "1"}};
    options.script = "snap " + first.string() + "\nkey PGUP\nsnap " + second.string() +
                     "\nkey PGUP\nsnap " + third.string() + "\nkey ENTER\n";
    RunResult result = run_velmora(drives, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    ShownWads shown = shown_wads(read_file(first));
    for (const fs::path& page : {second, third}) {
        ShownWads more = shown_wads(read_file(page));
        shown.insert(shown.end(), more.begin(), more.end());
    }
    EXPECT_EQ(shown, expected);
}

} // namespace

namespace {

// A listed WAD's title is its own file's, found by the file's identity when the page first
// shows it: after its alias moved it shows under the new alias; after the file went, the
// file that took its alias lends it no title.
TEST(TitlesOfMovedFiles, ComeFromTheListedFile) {
    for (bool file_goes : {false, true}) {
        TempDrives drives;
        for (int i = 1; i <= 54; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "A%02d.WAD", i);
            write_wad(drives.c / name, map_lumps(1));
        }
        write_wad(drives.c / "Tower Seven.wad", map_lumps(7));
        write_file(drives.c / "VELMORA2.CFG", dos_text("WADDIR .\nSORTFILES NAME\n"));
        const std::string old_alias = dos_names_of(drives.c)["Tower Seven.wad"];
        HostPause pause(drives.root / "pause.fifo", [&] {
            if (file_goes) {
                fs::remove(drives.c / "Tower Seven.wad");
            }
            for (int i = 0; i < 40 && host_name_of(drives.c, old_alias) == "Tower Seven.wad"; ++i) {
                write_wad(drives.c / ("Tower Seventh " + std::to_string(i) + ".wad"), {});
            }
            if (file_goes && host_name_of(drives.c, old_alias).empty()) {
                write_wad(drives.c / "Tower Seventh.wad", {});
            }
        });
        fs::path page = drives.root / "page.txt";
        RunOptions options;
        options.args = {"/R"};
        options.env = {{"VELMORA_TITLES", "1"}};
        options.script = pause.script_line() + "key PGUP\nsnap " + page.string() + "\nkey ENTER\n";
        RunResult result = run_velmora(drives, options);
        ASSERT_TRUE(pause.changed());
        ASSERT_EQ(result.exit_code, 0) << result.err;
        ASSERT_NE(host_name_of(drives.c, old_alias), "Tower Seven.wad");
        std::string alias = file_goes ? old_alias : dos_names_of(drives.c)["Tower Seven.wad"];
        alias = alias.substr(0, alias.find('.'));
        const char* shown = file_goes ? "M07" : "Tower Seven";
        EXPECT_EQ(shown_wads(read_file(page), true),
                  (ShownWads{{alias + std::string(8 - alias.size(), ' '), padded16(shown)}}))
            << (file_goes ? "the file went" : "the alias moved");
    }
}

} // namespace
