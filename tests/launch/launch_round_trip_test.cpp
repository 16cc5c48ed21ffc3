// A launch and its read-back: a first run sets the page by keys or clicks and writes the
// launch files; a second run brings them back with R (or the READ PREVIOUS button), shows
// them on the page and writes the same files again, byte for byte.
#include "screen/page_composer.h"
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace page_test;

namespace {

// WADs where a player keeps them, and the configuration that finds them.
struct Collection {
    const char* start_dir;          // below drive C's host directory; "" for its root
    std::vector<const char*> files; // below the root of all drives: "c/...", "d/..."
    const char* config;
    std::vector<const char*> names; // the short names in the order the scan lists them
};

// Without a game directory LEVELS is written as .\LEVELS reads back.
const Collection IN_START_DIR = {"LAUNCH",
                                 {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD", "c/LAUNCH/LEVELS/L.WAD"},
                                 "WADDIR . .\\SUB LEVELS\n",
                                 {"A", "B", "L"}};

// Relative directories on the game's drive are written from the root.
const Collection GAME_DIR_ON_START_DRIVE = {"LAUNCH",
                                            {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD",
                                             "c/LAUNCH/WADS/W.WAD", "c/GAMES/WADS/G.WAD",
                                             "c/GAMES/IN.WAD"},
                                            "DOOMDIR \\GAMES\nWADDIR . /S \\GAMES\\WADS \\GAMES\n",
                                            {"A", "G", "IN", "B", "W"}};

// WADs of the start drive carry its letter; D:WADS was found from D:'s root.
const Collection GAME_DIR_ON_OTHER_DRIVE = {
    "LAUNCH",
    {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD", "c/WADS/C.WAD", "d/GAMES/WADS/G.WAD", "d/WADS/X.WAD",
     "e/E.WAD", "e/LEVELS/L.WAD"},
    "DOOMDIR D:\\GAMES\nWADDIR . .\\SUB \\WADS D:\\GAMES\\WADS D:WADS E:. E:\\LEVELS\n",
    {"A", "B", "C", "G", "X", "E", "L"}};

const Collection ROOT_START_DIR = {
    "", {"c/X.WAD", "d/Y.WAD"}, "DOOMDIR \\GAMES\nWADDIR . D:\\\n", {"X", "Y"}};

// GAMES is relative to \LAUNCH. G.WAD lies below it and is written as WADS\G.WAD, A.WAD as
// \LAUNCH\A.WAD; reading back has to match both with the directories named in WADDIR.
const Collection RELATIVE_GAME_DIR = {"LAUNCH",
                                      {"c/LAUNCH/A.WAD", "c/LAUNCH/GAMES/WADS/G.WAD"},
                                      "DOOMDIR GAMES\nWADDIR . GAMES\\WADS\n",
                                      {"A", "G"}};

// The options a launch carries, from the start values on.
struct LaunchChoice {
    // These defaults must equal the program's start values, because option_keys and option_clicks
    // count steps from them. play_type is 1 for playing alone, 2 for IPX and 3 for serial; players
    // goes with 2 and com_port with 3.
    int skill = 3;
    int play_type = 1;
    int players = 2;
    int com_port = 1;
    int warp_level = 1;
    bool deathmatch = false;
    bool altdeath = false;
    bool respawn = false;
    bool no_monsters = false;
    bool fast = false;
    // No key or click sets these two: the driver lines in config do, and the flags make the
    // expected page agree.
    bool custom_ipx = false;
    bool custom_serial = false;
};

struct RoundTrip {
    const char* name;
    const Collection* collection;
    const char* config;      // more configuration, in both runs
    const char* socket_line; // in the first run only, so that the socket must come back
    bool mouse;
    LaunchChoice options;
    std::vector<bool> selected; // one flag a WAD of the collection
};

// A trip can choose just what the launch files carry. players differs from 2 only in IPX trips and
// com_port from 1 only in serial ones, and trips with a configured driver leave both at their
// start values, as their files have no -NODES or -COM item to bring them back.
const RoundTrip ROUND_TRIPS[] = {
    {"nothing chosen", &IN_START_DIR, "", "", false, {}, {false, false, false}},
    {"alone, skill 1, level 7, respawn and fast",
     &IN_START_DIR,
     "",
     "",
     false,
     {.skill = 1, .warp_level = 7, .respawn = true, .fast = true},
     {true, true, true}},
    {"IPX for 2 with a socket, skill 2, deathmatch",
     &IN_START_DIR,
     "",
     "SETSOCKET 77\n",
     false,
     {.skill = 2, .play_type = 2, .players = 2, .deathmatch = true},
     {false, true, false}},
    {"IPX for 3, skill 4, level 99, deathmatch v2.0 with no monsters, by the mouse",
     &GAME_DIR_ON_START_DRIVE,
     "",
     "SETSOCKET 5\n",
     true,
     {.skill = 4,
      .play_type = 2,
      .players = 3,
      .warp_level = 99,
      .altdeath = true,
      .no_monsters = true},
     {true, false, true, false, true}},
    {"IPX for 4, skill 5, level 32, extra switches",
     &GAME_DIR_ON_START_DRIVE,
     "ADDSWITCHES -NOJOY -NOSOUND\n",
     "SETSOCKET 999\n",
     false,
     {.skill = 5, .play_type = 2, .players = 4, .warp_level = 32},
     {true, true, true, true, true}},
    {"serial on COM1",
     &GAME_DIR_ON_OTHER_DRIVE,
     "",
     "",
     false,
     {.play_type = 3},
     {true, true, true, true, true, true, true}},
    {"serial on COM2, deathmatch v2.0 and fast, by the mouse",
     &GAME_DIR_ON_OTHER_DRIVE,
     "",
     "",
     true,
     {.play_type = 3, .com_port = 2, .altdeath = true, .fast = true},
     {false, true, false, true, false, true, false}},
    {"serial on COM3, deathmatch and respawn, from a root start directory",
     &ROOT_START_DIR,
     "",
     "",
     false,
     {.play_type = 3, .com_port = 3, .deathmatch = true, .respawn = true},
     {true, true}},
    {"serial on COM4, deathmatch and no monsters, no auto return, relative game directory",
     &RELATIVE_GAME_DIR,
     "NOAUTORETURN\n",
     "",
     false,
     {.play_type = 3, .com_port = 4, .deathmatch = true, .no_monsters = true},
     {true, true}},
    {"an IPX driver of the user's own",
     &IN_START_DIR,
     "IPXDRIVER MYIPX\n",
     "",
     false,
     {.skill = 1, .play_type = 2, .warp_level = 5, .custom_ipx = true},
     {true, false, true}},
    {"a serial driver of the user's own, with its path, by the mouse",
     &GAME_DIR_ON_OTHER_DRIVE,
     "SERDRIVER C:\\NET\\MYSER.EXE\n",
     "",
     true,
     {.play_type = 3, .fast = true, .custom_serial = true},
     {false, false, true, false, true, false, true}},
};

std::string repeated(const std::string& line, int times) {
    std::string script;
    // Zero or fewer times gives an empty script, so a value already at its start adds no step.
    for (int i = 0; i < times; ++i) {
        script += line;
    }
    return script;
}

// From the start values (skill 3, alone, 2 players, COM1, level 1, no switch).
std::string option_keys(const PageModel& m) {
    // S steps upwards and wraps from 5 to 1: skill 1 takes (1 - 3 + 5) % 5 = 3 presses, skill 5
    // takes 2. Without the added 5 the remainder would be negative for skills 1 and 2.
    std::string script = repeated("key S\n", (m.skill - 3 + 5) % 5);
    script += repeated("key T\n", m.play_type - 1);
    // The play type is chosen first; N or C is then pressed only for the type that uses the
    // number.
    if (m.play_type == 2) {
        script += repeated("key N\n", m.players - 2);
    } else if (m.play_type == 3) {
        script += repeated("key C\n", m.com_port - 1);
    }
    script += repeated("key .\n", m.warp_level - 1);
    for (auto [on, key] :
         {std::pair{m.deathmatch, "D"}, std::pair{m.altdeath, "V"}, std::pair{m.no_monsters, "M"},
          std::pair{m.respawn, "P"}, std::pair{m.fast, "F"}}) {
        if (on) {
            script += std::string("key ") + key + "\n";
        }
    }
    return script;
}

std::string option_clicks(const PageModel& m) {
    std::string script;
    if (m.skill != 3) {
        script += click_on(SKILL_LINE(m.skill));
    }
    if (m.play_type != 1) {
        script += click_on(PLAY_TYPE_LINE(m.play_type));
    }
    // One line on the page serves both numbers, so the play type must be clicked before it. IPX
    // for 3 gives 1 click, COM2 also 1, and playing alone 0.
    int steps = m.play_type == 2 ? m.players - 2 : m.play_type == 3 ? m.com_port - 1 : 0;
    script += repeated(click_on(PLAYERS_LINE), steps);
    // The arrow goes up one level a click, so level 99 takes 98 clicks.
    script += repeated(click_on(LEVEL_UP_ARROW), m.warp_level - 1);
    for (auto [on, line] :
         {std::pair{m.deathmatch, DEATHMATCH_LINE}, std::pair{m.altdeath, ALTDEATH_LINE},
          std::pair{m.no_monsters, NOMONSTERS_LINE}, std::pair{m.respawn, RESPAWN_LINE},
          std::pair{m.fast, FAST_LINE}}) {
        if (on) {
            script += click_on(line);
        }
    }
    return script;
}

// The list cursor walks down the first column from position 1.
std::string selection_keys(const std::vector<bool>& selected) {
    // SPACE marks the WAD under the cursor without moving on, so DOWN follows either way. {true,
    // false, true} gives SPACE, DOWN, DOWN, SPACE, DOWN. The flags must be in the order of the
    // list.
    std::string script;
    for (bool on : selected) {
        script += on ? "key SPACE\nkey DOWN\n" : "key DOWN\n";
    }
    return script;
}

std::string selection_clicks(const std::vector<bool>& selected) {
    std::string script;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (selected[i]) {
            script += click_on(WAD_NAME(static_cast<int>(i) + 1));
        }
    }
    return script;
}

// The same model makes the first run's script and is the page expected in the second, so the two
// cannot drift apart.
PageModel page_of(const RoundTrip& trip) {
    const LaunchChoice& o = trip.options;
    PageModel model;
    model.skill = o.skill;
    model.play_type = o.play_type;
    model.players = o.players;
    model.com_port = o.com_port;
    model.warp_level = o.warp_level;
    model.deathmatch = o.deathmatch;
    model.altdeath = o.altdeath;
    model.respawn = o.respawn;
    model.no_monsters = o.no_monsters;
    model.fast = o.fast;
    model.custom_ipx = o.custom_ipx;
    model.custom_serial = o.custom_serial;
    for (size_t i = 0; i < trip.collection->names.size(); ++i) {
        // M01 is the map that map_lumps(1) puts into each test WAD. selected is read at the index
        // of names, so the test asserts equal lengths before it calls this.
        model.wads.push_back({trip.collection->names[i], "M01", trip.selected[i]});
    }
    return model;
}

// Both runs share one set of drives, so the second finds the WADs and launch files of the first.
// start must be set before run is called.
struct TripRun {
    TempDrives drives;
    fs::path start;

    RunResult run(const RoundTrip& trip, const std::string& config, const std::string& script) {
        // Written anew for each run, since the second configuration lacks the socket line.
        write_file(start / "VELMORA2.CFG", dos_text(config));
        RunOptions options;
        options.cwd = start;
        options.script = script;
        options.env = {{"VELMORA_MOUSE", trip.mouse ? "1" : "0"}};
        return run_velmora(drives, options);
    }
};

TEST(LaunchRoundTrip, ReadPreviousBringsBackWhatTheLaunchCarried) {
    for (const RoundTrip& trip : ROUND_TRIPS) {
        SCOPED_TRACE(trip.name);
        // A failed ASSERT ends the whole test, not just this trip; the EXPECT checks at the end
        // let the remaining trips run.
        ASSERT_EQ(trip.selected.size(), trip.collection->names.size());
        TripRun machine;
        machine.start = machine.drives.c / trip.collection->start_dir;
        fs::create_directories(machine.start);
        for (const char* file : trip.collection->files) {
            write_wad(machine.drives.root / file, map_lumps(1));
        }
        // Each part is empty or ends in a line end, so the parts and the socket line can be joined
        // without a separator.
        const std::string config = std::string(trip.collection->config) + trip.config;
        const PageModel model = page_of(trip);

        std::string first_script = trip.mouse
                                       ? option_clicks(model) + selection_clicks(trip.selected)
                                       : option_keys(model) + selection_keys(trip.selected);
        RunResult first =
            machine.run(trip, config + trip.socket_line, first_script + "key ENTER\n");
        ASSERT_EQ(first.exit_code, 0) << first.err;
        // Kept in memory now, because the second run writes to the same two files.
        const std::string bat = read_file(machine.start / "START.BAT");
        const std::string opt = read_file(machine.start / "START.OPT");

        fs::path snap = machine.drives.root / "read.txt";
        std::string read_back =
            trip.mouse ? click_on(READ_PREVIOUS_BUTTON) + mouse_on(2, 40) + "idle 1\n" : "key R\n";
        // This script sets no option and marks no WAD itself, so the choices on the page have to
        // come from the launch files. The snapshot is taken before ENTER, which ends the run.
        RunResult second =
            machine.run(trip, config, read_back + "snap " + snap.string() + "\nkey ENTER\n");
        ASSERT_EQ(second.exit_code, 0) << second.err;
        EXPECT_TRUE(same_page(compose_page(model), read_file(snap)));
        EXPECT_EQ(read_file(machine.start / "START.BAT"), bat);
        // This also checks the socket of an IPX trip: SETSOCKET 77 stood in the first
        // configuration alone, so -SOCKET 77 can return only by way of the old START.OPT.
        EXPECT_EQ(read_file(machine.start / "START.OPT"), opt);
    }
}

} // namespace
