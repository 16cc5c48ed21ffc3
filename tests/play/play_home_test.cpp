// A player without any DOS set-up: velmora-play's own home under $XDG_DATA_HOME, host
// directories added by --add-wads in DOS names, down to a real chocolate-doom game; and
// the saved games of each set of WADs kept in a directory of their own, written by
// chocolate-doom from a demo that presses the save key.
#include "play/play_session.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <set>

namespace {

const fs::path FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
constexpr int RUN_SECONDS = 60;
constexpr int GAME_END_SECONDS = 30;

// Run with a clean HOME (the session's), no VELMORA_DRIVES and a current directory that
// holds no configuration: the home is what it plays from.
PlayRunOptions homeless(const TempDrives& drives, std::vector<std::string> args) {
    PlayRunOptions options;
    options.args = std::move(args);
    options.unset = {"VELMORA_DRIVES"};
    options.cwd = drives.root / "elsewhere";
    fs::create_directories(options.cwd);
    return options;
}

fs::path home_dir(const TempDrives& drives) {
    return drives.root / "home/.local/share/velmora2";
}

// The names of the files the port adds, in order: it reaches those of the drives by a
// name of its own with the file's last part.
std::vector<std::string> added_names(const std::string& output) {
    std::vector<std::string> names;
    for (const std::string& file : lines_after(output, " adding ")) {
        names.push_back(fs::path(file).filename().string());
    }
    return names;
}

TEST(PlayHome, AddedDirectoriesWithLongNamesReachAGameWithoutADosPath) {
    TempDrives drives;
    fs::path maps = drives.root / "home/My Maps";
    write_file(maps / "Long Level.wad", make_wad_with_data(map_from_iwad(FREEDOOM2, 1, 5)));
    write_file(maps / "Sub Dir/Other Level.wad",
               make_wad_with_data(map_from_iwad(FREEDOOM2, 2, 6)));

    PlaySession added =
        run_play(drives, homeless(drives, {"--add-wads", "~/My Maps"}), RUN_SECONDS);
    ASSERT_EQ(added.exit_code, 0) << added.output;
    std::string home = home_dir(drives).string();
    EXPECT_EQ(lines_after(added.output, "velmora-play: "),
              (std::vector<std::string>{"drive D: is now " + maps.string(),
                                        maps.string() + " is D:\\; VELMORA2.CFG in " + home +
                                            " now has WADDIR D:\\ /S"}));
    // Below a mapped drive a directory is named by its alias, as the page names it; a
    // relative one is taken from the current directory.
    PlaySession below =
        run_play(drives, homeless(drives, {"--add-wads", "../home/My Maps/Sub Dir", "~/My Maps"}),
                 RUN_SECONDS);
    ASSERT_EQ(below.exit_code, 0) << below.output;
    EXPECT_EQ(
        lines_after(below.output, "velmora-play: "),
        (std::vector<std::string>{
            (maps / "Sub Dir").string() + " is D:\\SUBDIR~1; VELMORA2.CFG in " + home +
                " now has WADDIR D:\\SUBDIR~1 /S",
            maps.string() + " is D:\\; VELMORA2.CFG in " + home + " has already WADDIR D:\\ /S"}));
    EXPECT_EQ(read_file(home_dir(drives) / "VELMORA2.CFG"),
              "WADDIR D:\\ /S\r\nWADDIR D:\\SUBDIR~1 /S\r\n");

    PlayRunOptions play = homeless(drives, {"--once", "--runner=native"});
    // The first WAD, and its map: '.' steps the level up from MAP01 to MAP05.
    play.script = "key SPACE\nkey .\nkey .\nkey .\nkey .\nkey ENTER\n";
    PlaySession session = start_play(drives, play);
    bool started = wait_for_output(session, "startepisode", RUN_SECONDS);
    bool ended = signal_children(session, SIGTERM, GAME_END_SECONDS) &&
                 wait_for_end(session, GAME_END_SECONDS);
    ASSERT_TRUE(started) << session.output;
    EXPECT_TRUE(ended) << session.output;
    EXPECT_NE(session.output.find("playing from the launcher's home, C: is " + home),
              std::string::npos)
        << session.output;
    EXPECT_EQ(added_names(session.output),
              (std::vector<std::string>{"freedoom2.wad", "Long Level.wad"}));
    EXPECT_NE(session.output.find("startmap: 5"), std::string::npos) << session.output;
    EXPECT_TRUE(fs::exists(home_dir(drives) / "START.BAT")) << "the launch files are the home's";
}

// An explicit VELMORA_DRIVES (every other test), or a configuration in the current
// directory (in any case), keeps the current directory as drive C:.
TEST(PlayHome, AConfigurationInTheCurrentDirectoryKeepsItAsDriveC) {
    TempDrives drives;
    PlayRunOptions options = homeless(drives, {"--once", "--runner=native"});
    write_file(options.cwd / "velmora2.cfg", dos_text("ADDSWITCHES -NOSOUND\n"));
    write_file(options.cwd / "A.WAD", make_wad_with_data(map_from_iwad(FREEDOOM2, 1, 1)));
    options.script = "key ESC\n";
    PlaySession session = run_play(drives, options, RUN_SECONDS);
    EXPECT_EQ(session.exit_code, 1) << session.output;
    EXPECT_EQ(session.output.find("launcher's home"), std::string::npos) << session.output;
    EXPECT_FALSE(fs::exists(home_dir(drives)));
    EXPECT_TRUE(fs::exists(options.cwd / "WADS.DSC")) << session.output;
}

// The drives of the home are checked before the page, as the rest of the set-up is.
TEST(PlayHome, AHomeDriveWhoseDirectoryIsGoneIsNamedBeforeThePage) {
    TempDrives drives;
    write_file(home_dir(drives) / "velmora-play.drives",
               "D=" + (drives.root / "gone").string() + "\n");
    PlaySession session = run_play(drives, homeless(drives, {"--once"}), RUN_SECONDS);
    EXPECT_EQ(session.exit_code, 2) << session.output;
    EXPECT_EQ(lines_after(session.output, "velmora-play: "),
              std::vector<std::string>{"the line \"D=" + (drives.root / "gone").string() +
                                       "\" of " +
                                       (home_dir(drives) / "velmora-play.drives").string() +
                                       " maps no drive to a directory that exists"});
    EXPECT_EQ(session.output.find("Searching for WAD files"), std::string::npos);
}

// The command the demo prints, in the collection it writes: the WADs' maps are real ones,
// so the port starts the level and stays in it.
TEST(PlayHome, TheDemoCollectionsPlayCommandStartsAGameThatRuns) {
    const struct {
        const char* keys;
        std::vector<std::string> added; // the IWAD and the WADs, in the port's order
    } cases[] = {
        {"", {"freedoom2.wad", "CASTLE.WAD"}},
        {"key DOWN\nkey DOWN\nkey DOWN\nkey SPACE\n", {"freedoom2.wad", "CASTLE.WAD", "HELL.WAD"}}};
    for (const auto& c : cases) {
        TempDrives drives;
        fs::path demo = drives.root / "demo/c";
        ASSERT_EQ(
            std::system((std::string(MAKE_DEMO_COLLECTION) + " '" + demo.string() + "' >/dev/null")
                            .c_str()),
            0);
        PlayRunOptions options;
        options.args = {"--once"};
        options.unset = {"VELMORA_DRIVES"};
        options.cwd = demo;
        options.script = std::string(c.keys) + "key ENTER\n";
        PlaySession session = start_play(drives, options);
        bool loaded = wait_for_output(session, "ST_Init", RUN_SECONDS);
        bool failed = wait_for_output(session, "Error", GAME_END_SECONDS / 10);
        bool ended = signal_children(session, SIGTERM, GAME_END_SECONDS) &&
                     wait_for_end(session, GAME_END_SECONDS);
        ASSERT_TRUE(loaded) << session.output;
        EXPECT_FALSE(failed) << session.output;
        EXPECT_TRUE(ended) << session.output;
        EXPECT_EQ(added_names(session.output), c.added) << session.output;
    }
}

// A demo of a few tics that presses the save key for slot 0 (a special button, as the
// game's own network and demo code take it); as DEMO1 the title loop plays it.
std::string save_demo() {
    const char header[] = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    std::string demo(header, sizeof header);
    for (int tic = 0; tic < 20; ++tic) {
        demo += std::string(3, '\0') + (tic == 10 ? '\x82' : '\0');
    }
    return demo + '\x80';
}

void write_saving_wad(const fs::path& path, int map) {
    std::vector<LumpWithData> lumps = map_from_iwad(FREEDOOM2, map, 1);
    lumps.push_back({"DEMO1", save_demo()});
    write_file(path, make_wad_with_data(lumps));
}

// One game of the first WAD on the page after the keys, until the demo of the title
// loop has saved: the directory velmora-play says the saves go to.
std::string play_saving_game(const TempDrives& drives, const std::string& keys,
                             std::vector<std::string> args = {}) {
    PlayRunOptions options;
    options.args = {"--once", "--runner=native"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.script = keys + "key SPACE\nkey ENTER\n";
    PlaySession session = start_play(drives, options);
    wait_for_output(session, "startepisode", RUN_SECONDS);
    std::vector<std::string> lines =
        lines_after(session.output, "velmora-play: the saves of this set of WADs are in ");
    fs::path dir = lines.empty()
                       ? session.home / ".local/share/chocolate-doom/savegames/freedoom2.wad"
                       : fs::path(lines.front());
    EXPECT_TRUE(wait_for_file(session, dir / "doomsav0.dsg", RUN_SECONDS)) << session.output;
    signal_children(session, SIGTERM, GAME_END_SECONDS);
    EXPECT_TRUE(wait_for_end(session, GAME_END_SECONDS)) << session.output;
    return lines.empty() ? "" : lines.front();
}

std::set<std::string> set_dirs(const fs::path& saves) {
    std::set<std::string> dirs;
    for (const fs::directory_entry& entry : fs::directory_iterator(saves)) {
        EXPECT_TRUE(fs::exists(entry.path() / "doomsav0.dsg")) << entry.path();
        dirs.insert(entry.path().string());
    }
    return dirs;
}

TEST(PlaySaves, EachSetOfWadsSavesInADirectoryOfItsOwn) {
    TempDrives drives;
    write_saving_wad(drives.c / "ALPHA.WAD", 1);
    write_saving_wad(drives.c / "BETA.WAD", 2);
    write_file(drives.c / "VELMORA2.CFG", dos_text("SORTFILES NAME\nADDSWITCHES -NOSOUND\n"));
    fs::path saves = drives.root / "home/.local/share/velmora2/saves";

    std::string alpha = play_saving_game(drives, "");
    std::string beta = play_saving_game(drives, "key DOWN\n");
    EXPECT_EQ(fs::path(alpha).parent_path(), saves);
    EXPECT_EQ(fs::path(alpha).filename().string().rfind("ALPHA.WAD-", 0), 0u) << alpha;
    EXPECT_EQ(fs::path(beta).filename().string().rfind("BETA.WAD-", 0), 0u) << beta;
    EXPECT_EQ(set_dirs(saves), (std::set<std::string>{alpha, beta}));
    EXPECT_EQ(play_saving_game(drives, ""), alpha) << "the same set finds its saves again";

    EXPECT_EQ(play_saving_game(drives, "", {"--shared-saves"}), "");
    EXPECT_EQ(set_dirs(saves), (std::set<std::string>{alpha, beta}));
}

} // namespace
