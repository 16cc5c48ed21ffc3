// velmora-play with a source port: collections of small WADs holding real maps, in the
// places players keep them, chosen on the page by keys; the port's own start-up output
// shows which files it added, in which order, and where it started.
#include "play/play_session.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

const fs::path FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
constexpr int GAME_START_SECONDS = 60;
constexpr int GAME_END_SECONDS = 30;

struct CollectionWad {
    const char* path; // below the root of all drives: "c/...", "d/..."
    int map;
};

struct NativeCase {
    const char* name;
    const char* start_dir; // below drive C's directory
    std::vector<CollectionWad> wads;
    const char* config;
    const char* keys;                       // the script before Enter
    std::vector<const char*> added;         // what the port adds after its IWAD, in order
    const char* iwad;                       // below the drives' root; nullptr for Freedoom
    const char* start;                      // the port's start line: its skill counts from 0
    const char* runner = "--runner=native"; // auto: no DOS game on the drives
};

const NativeCase CASES[] = {
    {"WADs in the start directory and below it",
     "LAUNCH",
     {{"c/LAUNCH/A.WAD", 1}, {"c/LAUNCH/SUB/B.WAD", 2}},
     "WADDIR . /S\n",
     "key SPACE\nkey DOWN\nkey SPACE\nkey S\nkey .\nkey .\n",
     {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD"},
     nullptr,
     "startskill 3  deathmatch: 0  startmap: 3",
     "--runner=auto"},
    {"the game directory on another drive, relative WADDIRs and a long name by its alias",
     "LAUNCH",
     {{"d/GAMES/WADS/G.WAD", 4}, {"e/LEVELS/Long Level.wad", 5}, {"c/LAUNCH/WADS/W.WAD", 6}},
     "DOOMDIR D:\\GAMES\nWADDIR D:\\GAMES\\WADS E:\\LEVELS WADS\n",
     "key SPACE\nkey DOWN\nkey SPACE\nkey DOWN\nkey SPACE\nkey D\n",
     {"d/GAMES/WADS/G.WAD", "e/LEVELS/Long Level.wad", "c/LAUNCH/WADS/W.WAD"},
     nullptr,
     "startskill 2  deathmatch: 1  startmap: 1"},
    {"the game directory on the start drive, holding the player's DOOM2.WAD",
     "LAUNCH",
     {{"c/GAMES/WADS/G.WAD", 7}, {"c/LAUNCH/A.WAD", 1}},
     "DOOMDIR \\GAMES\nWADDIR \\GAMES\\WADS .\n",
     "key DOWN\nkey SPACE\nkey UP\nkey SPACE\nkey V\nkey S\nkey S\nkey S\n",
     {"c/GAMES/WADS/G.WAD", "c/LAUNCH/A.WAD"},
     "c/GAMES/DOOM2.WAD",
     "startskill 0  deathmatch: 2  startmap: 1"},
};

// The files of the port's " adding FILE" lines, in order.
std::vector<std::string> added_files(const std::string& output) {
    return lines_after(output, " adding ");
}

// A file of the drives reaches the port by a name of the temporary directory with the
// file's own last part; others by their path.
std::string handed_name(const fs::path& file, bool on_drives) {
    return on_drives ? "<tmp>/" + file.filename().string() : file.string();
}

std::vector<std::string> handed_names(const PlaySession& session,
                                      const std::vector<std::string>& added) {
    std::vector<std::string> names;
    for (const std::string& file : added) {
        fs::path path = file;
        bool in_tmp = path.parent_path().parent_path().parent_path() == session.tmp_dir;
        names.push_back(in_tmp ? "<tmp>/" + path.filename().string() : file);
    }
    return names;
}

void make_collection(const TempDrives& drives, const NativeCase& c) {
    for (const CollectionWad& wad : c.wads) {
        write_file(drives.root / wad.path,
                   make_wad_with_data(map_from_iwad(FREEDOOM2, 1, wad.map)));
    }
    if (c.iwad != nullptr) {
        fs::path iwad = drives.root / c.iwad;
        fs::create_directories(iwad.parent_path());
        std::error_code no_link;
        fs::create_hard_link(FREEDOOM2, iwad, no_link);
        if (no_link) {
            fs::copy_file(FREEDOOM2, iwad);
        }
    }
    fs::path start = drives.c / c.start_dir;
    write_file(start / "VELMORA2.CFG", dos_text(std::string(c.config) + "ADDSWITCHES -NOSOUND\n"));
}

TEST(NativeRunner, ThePortAddsTheChosenFilesAndStartsWhereThePageSaid) {
    for (const NativeCase& c : CASES) {
        TempDrives drives;
        make_collection(drives, c);
        PlayRunOptions options;
        options.args = {"--once", c.runner};
        options.cwd = drives.c / c.start_dir;
        options.script = std::string(c.keys) + "key ENTER\n";
        PlaySession session = start_play(drives, options);
        bool started = wait_for_output(session, "startskill", GAME_START_SECONDS) &&
                       wait_for_output(session, "startepisode", GAME_START_SECONDS);
        bool ended = signal_children(session, SIGTERM, GAME_END_SECONDS) &&
                     wait_for_end(session, GAME_END_SECONDS);
        ASSERT_TRUE(started) << c.name << "\n" << session.output;
        EXPECT_TRUE(ended) << c.name << ": the port did not end on SIGTERM\n" << session.output;
        // With --once its exit code is the game's, which SIGTERM ended.
        EXPECT_EQ(session.exit_code, 128 + SIGTERM) << c.name << "\n" << session.output;
        EXPECT_NE(session.output.find("velmora-play: the game (chocolate-doom) was killed by "
                                      "signal 15 (Terminated)"),
                  std::string::npos)
            << c.name << "\n"
            << session.output;

        fs::path iwad = c.iwad != nullptr ? fs::canonical(drives.root / c.iwad) : FREEDOOM2;
        std::vector<std::string> expected = {handed_name(iwad, c.iwad != nullptr)};
        for (const char* file : c.added) {
            expected.push_back(handed_name(drives.root / file, true));
        }
        EXPECT_EQ(handed_names(session, added_files(session.output)), expected) << c.name;
        EXPECT_NE(session.output.find(c.start), std::string::npos)
            << c.name << ": no \"" << c.start << "\" in\n"
            << session.output;
        EXPECT_NE(session.output.find("with the IWAD " + iwad.string()), std::string::npos)
            << c.name << ": velmora-play names the IWAD it took\n"
            << session.output;
        EXPECT_TRUE(fs::is_empty(session.tmp_dir)) << c.name << ": the temporary directory stays";
    }
}

// As a DOS menu loops: when the game ends the page opens again; Escape there ends it all
// with the page's exit code.
TEST(NativeRunner, WithoutOnceThePageOpensAgainWhenTheGameEnds) {
    TempDrives drives;
    write_file(drives.c / "A.WAD", make_wad_with_data(map_from_iwad(FREEDOOM2, 1, 1)));
    write_file(drives.c / "VELMORA2.CFG", dos_text("ADDSWITCHES -NOSOUND\n"));
    PlayRunOptions options;
    options.args = {"--runner=native"};
    options.script = "key SPACE\nkey ENTER\n";
    PlaySession session = start_play(drives, options);
    ASSERT_TRUE(wait_for_output(session, "startepisode", GAME_START_SECONDS)) << session.output;
    write_file(session.script, "key ESC\n");
    ASSERT_TRUE(signal_children(session, SIGTERM, GAME_END_SECONDS)) << session.output;
    ASSERT_TRUE(wait_for_end(session, GAME_END_SECONDS)) << session.output;
    EXPECT_EQ(session.exit_code, 1) << session.output;
    size_t game = session.output.find("startepisode");
    EXPECT_NE(session.output.find("Searching for WAD files", game), std::string::npos)
        << "the page opened again after the game\n"
        << session.output;
    EXPECT_EQ(added_files(session.output).size(), 2u) << "one game only\n" << session.output;
}

// A network game on the loopback address: the host's port serves the page's number of
// players, the joiner's connects to it, and both start the same game.
TEST(NativeRunner, AJoinerJoinsTheHostsNetworkGame) {
    TempDrives drives;
    for (const char* side : {"HOST", "JOIN"}) {
        write_file(drives.c / side / "A.WAD", make_wad_with_data(map_from_iwad(FREEDOOM2, 1, 1)));
        write_file(drives.c / side / "VELMORA2.CFG",
                   dos_text("SETPLAYTYPE IPX\nADDSWITCHES -NOSOUND\n"));
    }
    std::string port = std::to_string(free_loopback_port());
    PlayRunOptions host;
    host.args = {"--once", "--runner=native", "--host=" + port};
    host.cwd = drives.c / "HOST";
    host.script = "key D\nkey ENTER\n";
    PlaySession hosting = start_play(drives, host);
    bool serving = wait_for_output(hosting, "Connected to local server", GAME_START_SECONDS);
    PlayRunOptions join;
    join.args = {"--once", "--runner=native", "--join=127.0.0.1:" + port};
    join.cwd = drives.c / "JOIN";
    PlaySession joining = start_play(drives, join);
    bool joined =
        serving && wait_for_output(joining, "player 2 of 2 (2 nodes)", GAME_START_SECONDS);
    bool hosted =
        serving && wait_for_output(hosting, "player 1 of 2 (2 nodes)", GAME_START_SECONDS);
    for (PlaySession* session : {&joining, &hosting}) {
        signal_children(*session, SIGTERM, GAME_END_SECONDS);
        EXPECT_TRUE(wait_for_end(*session, GAME_END_SECONDS)) << session->output;
    }
    ASSERT_TRUE(serving) << hosting.output;
    EXPECT_TRUE(joined) << joining.output;
    EXPECT_TRUE(hosted) << hosting.output;
    EXPECT_NE(joining.output.find("deathmatch: 1"), std::string::npos)
        << "the joiner plays the host's game\n"
        << joining.output;
}

} // namespace
