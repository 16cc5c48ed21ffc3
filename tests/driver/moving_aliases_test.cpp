// Long host names are reached by aliases numbered in the order the host lists their
// directory, so a file added or removed renumbers the others. A listed WAD stays the file
// it was listed for: the tests change the host at the moment that matters, while the
// program waits in its script, and check that every use reaches the row's own file.
#include "screen/page_composer.h"
#include "support/host_changes.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

// Each WAD holds one map of its own and bytes of its own, so what a run read or named tells
// which file it was.
void write_wad_with_map(const fs::path& path, int map) {
    write_file(path, make_wad(map_lumps(map)) + "from " + path.filename().string());
}

struct AliasRun {
    TempDrives drives;
    std::string config = "WADDIR .\n";

    fs::path snap_path() const { return drives.root / "page.txt"; }
    std::string snap() const { return "snap " + snap_path().string() + "\n"; }
    fs::path fifo(int number) const { return drives.root / ("pause" + std::to_string(number)); }
    // WADs of drive C's root, each with its one map.
    void write_wads(const std::vector<std::pair<std::string, int>>& wads) const {
        for (const auto& [name, map] : wads) {
            write_wad_with_map(drives.c / name, map);
        }
    }

    RunResult run(const std::string& script) {
        write_file(drives.c / "VELMORA2.CFG", dos_text(config));
        RunOptions options;
        options.cwd = drives.c;
        options.script = script;
        return run_velmora(drives, options);
    }

    // The host file a DOS name of drive C's root stands for now.
    std::string file_named(const std::string& dos_name) const {
        return host_name_of(drives.c, dos_name);
    }
    std::string alias_of(const std::string& host_name) const {
        return dos_names_of(drives.c)[host_name];
    }
    // The host files START.OPT names, through the names the directory gives them now.
    std::vector<std::string> launched_files() const {
        std::istringstream opt(read_file(drives.c / "START.OPT"));
        std::vector<std::string> files;
        bool after_file = false;
        for (std::string line; std::getline(opt, line);) {
            line.erase(line.find_last_not_of('\r') + 1);
            if (after_file) {
                files.push_back(file_named(line));
            }
            after_file = after_file || line == "-FILE";
        }
        return files;
    }
    std::string start_opt() const { return read_file(drives.c / "START.OPT"); }

    // The host file of every catalogue line, with the line's description.
    std::map<std::string, std::string> catalogue_by_file() const {
        std::istringstream catalogue(read_file(drives.c / "WADS.DSC"));
        std::map<std::string, std::string> lines;
        for (std::string drive, dir, name, description;
             catalogue >> drive >> dir >> name && std::getline(catalogue, description);) {
            description.erase(description.find_last_not_of(" \r") + 1);
            description.erase(0, std::min(description.find_first_not_of(' '), description.size()));
            lines[file_named(name)] = description;
        }
        return lines;
    }
};

// The rows of the first page in list order: short name and description of each.
std::vector<std::pair<std::string, std::string>> page_rows(const std::string& snapped) {
    page_test::Dump dump = page_test::parse_dump(snapped);
    EXPECT_EQ(dump.error, "");
    std::vector<std::pair<std::string, std::string>> rows;
    auto text = [&](size_t row, size_t from, size_t width) {
        std::string out;
        for (size_t c = from; c < from + width; ++c) {
            out += dump.rows[row][c].glyph;
        }
        return out.substr(0, out.find_last_not_of(' ') + 1);
    };
    for (size_t column : {0, 27, 54}) {
        for (size_t row = 12; row < 30 && !dump.rows.empty(); ++row) {
            if (std::string name = text(row, column, 8); !name.empty()) {
                rows.emplace_back(name, text(row, column + 9, 16));
            }
        }
    }
    return rows;
}

// The host files in the order of their rows when the page opens: by DOS name.
std::vector<std::string> files_by_row(const AliasRun& run, const std::vector<std::string>& names) {
    std::vector<std::string> files = names;
    std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
        return run.alias_of(a) < run.alias_of(b);
    });
    return files;
}

std::string keys(const std::string& key, size_t times) {
    std::string script;
    for (size_t i = 0; i < times; ++i) {
        script += "key " + key + "\n";
    }
    return script;
}

// ---------------------------------------------------------------------------------------
// DEL of one of several names that share an alias family

TEST(MovingAliases, DeletingOneOfClashingNamesLeavesEveryOtherRowItsOwnFile) {
    const std::vector<std::vector<std::string>> families = {
        {"Eviternity.wad", "Eviternity II.wad"},
        {"Eviternity.wad", "Eviternity II.wad", "Eviternity III.wad"},
    };
    for (const std::vector<std::string>& family : families) {
        for (size_t row = 1; row <= family.size(); ++row) {
            SCOPED_TRACE(std::to_string(family.size()) + " names, row " + std::to_string(row));
            AliasRun run;
            std::map<std::string, int> map_of;
            for (size_t i = 0; i < family.size(); ++i) {
                map_of[family[i]] = static_cast<int>(10 + i);
                write_wad_with_map(run.drives.c / family[i], map_of[family[i]]);
            }
            std::vector<std::string> rows = files_by_row(run, family);
            const std::string deleted = rows[row - 1];
            // Every row selected, back to the top, down to the row; DEL, then F5 without a
            // resort, A, and the page as it stands.
            std::string script = "key SPACE\n" + keys("DOWN\nkey SPACE", family.size() - 1) +
                                 "key DOWN\n" + keys("DOWN", row - 1) +
                                 "key DEL\nkey y\nkey F5\nkey y\nkey n\nkey a\n" + run.snap() +
                                 "key ENTER\n";
            RunResult result = run.run(script);
            ASSERT_EQ(result.exit_code, 0) << result.err;
            EXPECT_EQ(result.err, "");

            std::set<std::string> survivors(family.begin(), family.end());
            survivors.erase(deleted);
            EXPECT_FALSE(fs::exists(run.drives.c / deleted)) << "DEL took another file";
            std::vector<std::string> launched = run.launched_files();
            EXPECT_EQ(std::set<std::string>(launched.begin(), launched.end()), survivors);
            EXPECT_EQ(launched.size(), survivors.size());
            int lowest = 99;
            std::set<std::string> shown;
            std::map<std::string, std::string> catalogue = run.catalogue_by_file();
            for (const std::string& file : survivors) {
                lowest = std::min(lowest, map_of[file]);
                shown.insert(run.alias_of(file).substr(0, 8));
                EXPECT_EQ(catalogue[file], "M" + std::to_string(map_of[file])) << file;
            }
            EXPECT_NE(run.start_opt().find("-WARP\r\n" + std::to_string(lowest) + "\r\n"),
                      std::string::npos)
                << "A read another file's maps:\n"
                << run.start_opt();
            std::set<std::string> on_page;
            for (const auto& [name, description] : page_rows(read_file(run.snap_path()))) {
                on_page.insert(name);
            }
            EXPECT_EQ(on_page, shown) << "the page shows names the files no longer have";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Files arriving and going while a WAD is selected

// Adds long-named files to the directory until the file's alias is another than before: a
// download finishing in the directory.
void add_files_until_alias_moves(const AliasRun& run, const std::string& file,
                                 const std::string& stem, int map) {
    const std::string before = run.alias_of(file);
    for (int i = 0; i < 40 && run.alias_of(file) == before; ++i) {
        write_wad_with_map(run.drives.c / (stem + std::to_string(i) + ".wad"), map);
    }
    ASSERT_NE(run.alias_of(file), before) << "no new file moved the alias of " << file;
}

struct ArrivalCase {
    const char* name;
    const char* after_change; // the keys after the host change, before ENTER
    bool alpha_goes;          // the change removes Alpha and gives its alias to another file
};

const ArrivalCase ARRIVALS[] = {
    {"ENTER names the selected file by its new alias", "", false},
    {"DEL on its row deletes it and nothing else", "key DEL\nkey y\n", false},
    {"A reads its maps", "key a\n", false},
    {"a selected file that has gone is not named by its old alias, now another's", "", true},
};

TEST(MovingAliases, AFileArrivingOrGoingWhileAWadIsSelectedLeavesTheRowItsFile) {
    const std::string alpha = "LongNameAlpha.wad";
    const std::string beta = "LongNameBeta.wad";
    for (const ArrivalCase& c : ARRIVALS) {
        SCOPED_TRACE(c.name);
        AliasRun run;
        run.write_wads({{alpha, 8}, {beta, 2}});
        std::vector<std::string> rows = files_by_row(run, {alpha, beta});
        size_t alpha_row = rows[0] == alpha ? 1 : 2;
        const std::string old_alias = run.alias_of(alpha);
        HostPause pause(run.fifo(1), [&] {
            if (!c.alpha_goes) {
                add_files_until_alias_moves(run, alpha, "LongNameDelta", 3);
                return;
            }
            fs::remove(run.drives.c / alpha);
            for (int i = 0; i < 40 && run.file_named(old_alias).empty(); ++i) {
                write_wad_with_map(run.drives.c / ("LongNameDelta" + std::to_string(i) + ".wad"),
                                   3);
            }
        });
        RunResult result = run.run(keys("DOWN", alpha_row - 1) + "key SPACE\n" +
                                   pause.script_line() + c.after_change + "key ENTER\n");
        ASSERT_TRUE(pause.changed());
        ASSERT_EQ(result.exit_code, 0) << result.err;
        std::vector<std::string> launched = run.launched_files();
        if (c.alpha_goes) {
            ASSERT_FALSE(run.file_named(old_alias).empty());
            EXPECT_EQ(run.start_opt().find("-FILE"), std::string::npos) << run.start_opt();
        } else if (std::string(c.after_change).find("DEL") != std::string::npos) {
            EXPECT_FALSE(fs::exists(run.drives.c / alpha));
            EXPECT_TRUE(fs::exists(run.drives.c / beta));
            EXPECT_TRUE(launched.empty());
        } else {
            EXPECT_EQ(launched, std::vector<std::string>{alpha});
        }
        if (std::string(c.after_change).find("key a") != std::string::npos) {
            EXPECT_NE(run.start_opt().find("-WARP\r\n08\r\n"), std::string::npos)
                << run.start_opt();
        }
    }
}

// The launch files name a file by the alias it had. After a download has moved the aliases,
// READ PREVIOUS selects the row whose file DOS opens by that alias now, if any, never the
// row that merely had the alias when it was listed.
TEST(MovingAliases, ReadPreviousSelectsTheRowOfTheFileTheLaunchFilesNameNow) {
    AliasRun run;
    const std::string alpha = "LongNameAlpha.wad";
    const std::string beta = "LongNameBeta.wad";
    run.write_wads({{alpha, 8}, {beta, 2}});
    size_t alpha_row = files_by_row(run, {alpha, beta})[0] == alpha ? 1 : 2;
    ASSERT_EQ(run.run(keys("DOWN", alpha_row - 1) + "key SPACE\nkey ENTER\n").exit_code, 0);
    ASSERT_EQ(run.launched_files(), std::vector<std::string>{alpha});
    const std::string alias = run.alias_of(alpha);

    HostPause pause(run.fifo(1), [&] { add_files_until_alias_moves(run, alpha, "LongNameD", 3); });
    RunResult result = run.run(pause.script_line() + "key r\nkey ENTER\n");
    ASSERT_TRUE(pause.changed());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::string now_named = run.file_named(alias);
    std::vector<std::string> expected;
    if (now_named == beta) {
        expected.push_back(beta);
    }
    EXPECT_EQ(run.launched_files(), expected) << alias << " names " << now_named;
}

// ---------------------------------------------------------------------------------------
// Descriptions across runs

struct DescribedRun : AliasRun {
    // Replaces the description of each file's line in the catalogue, as a player does in
    // an editor.
    void describe(const std::map<std::string, std::string>& descriptions) {
        std::istringstream catalogue(read_file(drives.c / "WADS.DSC"));
        std::string edited;
        for (std::string drive, dir, name, rest;
             catalogue >> drive >> dir >> name && std::getline(catalogue, rest);) {
            auto wanted = descriptions.find(file_named(name));
            std::string description = wanted != descriptions.end() ? wanted->second : rest;
            edited += drive + " " + dir + " " + name + " " + description + "\n";
        }
        write_file(drives.c / "WADS.DSC", dos_text(edited));
    }
    // The description the page shows beside each file's current name.
    std::map<std::string, std::string> page_by_file() const {
        std::map<std::string, std::string> shown;
        for (const auto& [name, description] : page_rows(read_file(snap_path()))) {
            shown[file_named(name + ".WAD")] = description;
        }
        return shown;
    }
};

// With the search the lines give the files found their descriptions; without it (NOSEARCH)
// the lines make the list, and each row is then the file its line is noted for.
TEST(MovingAliases, ADescriptionStaysWithItsFileWhenFilesAreAddedBetweenRuns) {
    for (const char* second_config : {"WADDIR .\n", "NOSEARCH\n"}) {
        SCOPED_TRACE(second_config);
        DescribedRun run;
        const std::string seven = "Tower Seven.wad";
        const std::string seventeen = "Tower Seventeen.wad";
        run.write_wads({{seven, 7}, {seventeen, 17}});
        ASSERT_EQ(run.run("key ENTER\n").exit_code, 0);
        run.describe({{seven, "Seven"}, {seventeen, "Seventeen"}});
        const std::string before = run.alias_of(seven) + run.alias_of(seventeen);
        for (int i = 0; i < 4 || run.alias_of(seven) + run.alias_of(seventeen) == before; ++i) {
            ASSERT_LT(i, 40) << "no added file moved an alias";
            write_wad_with_map(run.drives.c / ("Tower Sixty" + std::to_string(i) + ".wad"), 60);
        }

        run.config = second_config;
        RunResult result = run.run(run.snap() + "key ENTER\n");
        ASSERT_EQ(result.exit_code, 0) << result.err;
        std::map<std::string, std::string> shown = run.page_by_file();
        EXPECT_EQ(shown[seven], "Seven");
        EXPECT_EQ(shown[seventeen], "Seventeen");
        std::map<std::string, std::string> catalogue = run.catalogue_by_file();
        EXPECT_EQ(catalogue[seven], "Seven");
        EXPECT_EQ(catalogue[seventeen], "Seventeen");
        EXPECT_EQ(catalogue.size(), 2u) << read_file(run.drives.c / "WADS.DSC");

        // The catalogue was written again with the new names; nothing of the notes is on a
        // drive.
        std::set<std::string> on_drive;
        for (const fs::directory_entry& entry : fs::directory_iterator(run.drives.c)) {
            on_drive.insert(entry.path().filename().string());
        }
        EXPECT_EQ(std::count_if(on_drive.begin(), on_drive.end(),
                                [](const std::string& name) { return name[0] == '.'; }),
                  0);
        EXPECT_TRUE(fs::is_directory(run.drives.state_home() / "velmora2"));
    }
}

// Without the host's record, or with one that cannot be used, the catalogue is read as it
// stands and not rewritten.
TEST(MovingAliases, AMissingOrUnusableRecordChangesNothing) {
    const char* const RECORDS[] = {"missing", "garbage", "another catalogue's"};
    for (const char* record : RECORDS) {
        SCOPED_TRACE(record);
        DescribedRun run;
        run.write_wads({{"Tower Seven.wad", 7}, {"Tower Seventeen.wad", 17}});
        ASSERT_EQ(run.run("key ENTER\n").exit_code, 0);
        run.describe({{"Tower Seven.wad", "Seven"}});
        fs::path notes_dir = run.drives.state_home() / "velmora2";
        for (const fs::directory_entry& notes : fs::directory_iterator(notes_dir)) {
            if (std::string(record) == "missing") {
                fs::remove(notes.path());
            } else if (std::string(record) == "garbage") {
                std::string text = read_file(notes.path());
                write_file(notes.path(), text.substr(0, text.find("\n0 ")) + "\n12 x 0 .\n");
            } else {
                std::string text = read_file(notes.path());
                write_file(notes.path(), text.replace(text.find('\n') + 1, 1, "/elsewhere/"));
            }
        }
        for (int i = 0; i < 6; ++i) {
            write_wad_with_map(run.drives.c / ("Tower Sixty" + std::to_string(i) + ".wad"), 60);
        }
        const std::string catalogue = read_file(run.drives.c / "WADS.DSC");
        ASSERT_EQ(run.run("key ENTER\n").exit_code, 0);
        EXPECT_EQ(read_file(run.drives.c / "WADS.DSC"), catalogue);
    }
}

// A WAD deleted on the page leaves its line in the catalogue; at the next start that line
// must not give its description to the file that has its alias now.
TEST(MovingAliases, TheLineOfADeletedWadGivesNoOtherFileItsDescription) {
    for (bool survivor_described : {true, false}) {
        SCOPED_TRACE(survivor_described ? "both described" : "only the deleted one described");
        DescribedRun run;
        const std::vector<std::string> family = {"Eviternity.wad", "Eviternity II.wad"};
        run.write_wads({{family[0], 1}, {family[1], 2}});
        ASSERT_EQ(run.run("key ENTER\n").exit_code, 0);
        std::vector<std::string> rows = files_by_row(run, family);
        if (survivor_described) {
            run.describe({{rows[0], "Deleted"}, {rows[1], "Survivor"}});
        } else {
            run.describe({{rows[0], "Deleted"}});
            std::string text = read_file(run.drives.c / "WADS.DSC");
            write_file(run.drives.c / "WADS.DSC", text.substr(0, text.find('\n') + 1));
        }
        ASSERT_EQ(run.run("key DEL\nkey y\nkey ENTER\n").exit_code, 0);
        ASSERT_FALSE(fs::exists(run.drives.c / rows[0]));

        ASSERT_EQ(run.run(run.snap() + "key ENTER\n").exit_code, 0);
        EXPECT_EQ(run.page_by_file()[rows[1]], survivor_described ? "Survivor" : "");
        EXPECT_EQ(run.catalogue_by_file().count(rows[1]), survivor_described ? 1u : 0u)
            << read_file(run.drives.c / "WADS.DSC");
    }
}

} // namespace
