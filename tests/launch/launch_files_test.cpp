// START.BAT and START.OPT from the configuration, the launch options and the selected WADs.
#include "launch/launch_files.h"

#include "platform/platform.h"
#include "run/program_state.h"
#include "run/wad_records.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The DOS text of lines, each followed by its line end.
std::string text_of(const Lines& lines) {
    // Each element gets its own line end, so the list {""} stands for a file holding one line end,
    // not for an empty file.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return dos_text(text);
}

// Restarts the machine with C:\<dir> as the current directory, so that the program starts
// there; an empty dir keeps C:'s root. Returns the host directory of the start directory.
fs::path start_in(InProcessMachine& machine, const std::string& dir) {
    if (dir.empty()) {
        return machine.drives.c;
    }
    // The directory has to exist before current_path enters it, and platform_start comes after the
    // change so that it finds the new directory. The start directory and drive are then read
    // through the DOS calls, as DOS paths rather than host ones.
    fs::path host_dir = machine.drives.c / dir;
    fs::create_directories(host_dir);
    fs::current_path(host_dir);
    platform_start();
    dos_get_current_dir(0, program_state.start_dir, sizeof program_state.start_dir);
    program_state.start_drive = static_cast<int16_t>(dos_get_drive());
    return host_dir;
}

void set_game_dir(int drive, const char* path) {
    program_state.doom_dir_drive = static_cast<int16_t>(drive);
    std::snprintf(program_state.doom_dir_path, sizeof program_state.doom_dir_path, "%s", path);
}

void add_wad(int drive, const char* directory, const char* file_name, bool selected = true) {
    // The file name is stored before derive_short_name, which is given nothing but the record. The
    // order of the add_wad calls is the order of the paths after -FILE.
    WadRecord* wad = new_wad_record();
    wad->drive = static_cast<int8_t>(drive);
    std::snprintf(wad->directory, sizeof wad->directory, "%s", directory);
    std::snprintf(wad->file_name, sizeof wad->file_name, "%s", file_name);
    derive_short_name(wad);
    wad->selected = selected ? 1 : 0;
    append_wad(wad);
}

void use_ipx_driver(const char* program) {
    std::snprintf(program_state.ipx_driver, sizeof program_state.ipx_driver, "%s", program);
    program_state.custom_ipx_driver = std::strcmp(program, "IPXSETUP") != 0;
}

void use_serial_driver(const char* program) {
    std::snprintf(program_state.serial_driver, sizeof program_state.serial_driver, "%s", program);
    // The comparison minds case: "sersetup" counts as a driver of the user's own, and the -COM
    // item is then left out.
    program_state.custom_serial_driver = std::strcmp(program, "SERSETUP") != 0;
}

void want_extra_switch(const char* text) {
    // A text that is not in the table changes nothing and shows up as a missing line in the
    // response file. Calls may come in any order: -NOSOUND, -NOJOY, -NOSFX are written as -NOJOY,
    // -NOSFX, -NOSOUND.
    for (ExtraSwitch& extra : program_state.extra_switches) {
        if (std::strcmp(extra.text, text) == 0) {
            extra.wanted = 1;
        }
    }
}

// Drive numbers count from 1 for A:, so D: is 4 and E: is 5; 0 means the current drive, here C:.
constexpr int DRIVE_START = 0;
constexpr int DRIVE_D = 4;
constexpr int DRIVE_E = 5;

LaunchOptions& options() {
    return program_state.launch;
}

struct LaunchCase {
    const char* name;
    const char* start_dir; // below C:'s root; "" is the root itself
    // A plain function pointer takes only lambdas without captures, so a setup works on the global
    // state through the helpers above. It must run after the case's machine is made, not while the
    // table is built.
    void (*setup)();
    Lines batch;
    Lines response;
};

void expect_launch_files(const LaunchCase& launch_case) {
    SCOPED_TRACE(launch_case.name);
    InProcessMachine machine;
    fs::path dir = start_in(machine, launch_case.start_dir);
    launch_case.setup();
    write_launch_files();
    EXPECT_EQ(read_file(dir / "START.BAT"), text_of(launch_case.batch));
    EXPECT_EQ(read_file(dir / "START.OPT"), text_of(launch_case.response));
}

// Without a game directory the game runs where the program started, so no drive or directory
// changes. ECHO.| pipes an empty line into the program, which stands in for one press of Enter.
const Lines PLAIN_BATCH = {"@ECHO OFF", R"(ECHO.| DOOM2 @C:\LAUNCH\START.OPT)"};
// DOS keeps a current directory for each drive and CD does not change the drive, so going there
// takes D: and then CD, and coming back takes C: and then CD. The response file needs its full
// path because the game no longer runs in C:\LAUNCH. With two bytes for each line end the six
// lines make 71 + 12 = 83 bytes, which the disk-full cases count on.
const Lines GAME_ON_D_BATCH = {
    "@ECHO OFF", "D:",           R"(CD \GAMES\DOOM2)", R"(ECHO.| DOOM2 @C:\LAUNCH\START.OPT)",
    "C:",        R"(CD \LAUNCH)"};

TEST(LaunchFiles, OptionsGiveTheGameLineAndTheSwitches) {
    // The order is fixed: network items, deathmatch switches, a level with the skill and monster
    // flags, the level again, then the extra switches. The first -WARP appears once skill,
    // respawn, fast or no monsters is set, even on level 1; the second needs a level other than 1.
    // Level 9 alone thus gives a single -WARP 09.
    const LaunchCase cases[] = {
        {"defaults: a single line end", "LAUNCH", [] {}, PLAIN_BATCH, {""}},
        {"fast alone names the level first",
         "LAUNCH",
         [] { options().fast = 1; },
         PLAIN_BATCH,
         {"-WARP", "01", "-FAST"}},
        {"skill 5 on level 1: no second -WARP",
         "LAUNCH",
         [] { options().skill = 5; },
         PLAIN_BATCH,
         {"-WARP", "01", "-SKILL", "5"}},
        {"the level once before the flags, then again for the level itself",
         "LAUNCH",
         [] {
             options().skill = 1;
             options().warp_level = 12;
             options().respawn = 1;
             options().fast = 1;
         },
         PLAIN_BATCH,
         {"-WARP", "12", "-SKILL", "1", "-RESPAWN", "-FAST", "-WARP", "12"}},
        {"deathmatch needs no level, no monsters does",
         "LAUNCH",
         [] {
             // Deathmatch stands before -WARP and would not bring one by itself; no monsters
             // brings the first -WARP 03, and level 3 the second.
             options().deathmatch = 1;
             options().no_monsters = 1;
             options().warp_level = 3;
         },
         PLAIN_BATCH,
         {"-DEATHMATCH", "-WARP", "03", "-NOMONSTERS", "-WARP", "03"}},
        {"deathmatch v2.0 as two switches",
         "LAUNCH",
         [] { options().altdeath = 1; },
         PLAIN_BATCH,
         {"-DEATHMATCH", "-ALTDEATH"}},
        {"IPX with the default driver",
         "LAUNCH",
         [] {
             options().play_type = PLAY_IPX;
             options().players = 3;
             options().deathmatch = 1;
         },
         {"@ECHO OFF", R"(ECHO.| IPXSETUP @C:\LAUNCH\START.OPT)"},
         {"-NODES", "3", "-SOCKET", "0", "-DEATHMATCH"}},
        {"IPX socket in decimal",
         "LAUNCH",
         [] {
             options().play_type = PLAY_IPX;
             options().socket = 907;
         },
         {"@ECHO OFF", R"(ECHO.| IPXSETUP @C:\LAUNCH\START.OPT)"},
         {"-NODES", "2", "-SOCKET", "907"}},
        {"IPX with a configured driver: no network item, but an empty first line",
         "LAUNCH",
         [] {
             // The text of the network item is dropped but its line end stays. The driver goes
             // into the game line as configured, path included.
             options().play_type = PLAY_IPX;
             use_ipx_driver(R"(C:\NET\MYIPX)");
             options().altdeath = 1;
         },
         {"@ECHO OFF", R"(ECHO.| C:\NET\MYIPX @C:\LAUNCH\START.OPT)"},
         {"", "-DEATHMATCH", "-ALTDEATH"}},
        {"serial with the default driver on COM1",
         "LAUNCH",
         [] { options().play_type = PLAY_SERIAL; },
         {"@ECHO OFF", R"(ECHO.| SERSETUP @C:\LAUNCH\START.OPT)"},
         {"-COM1"}},
        {"serial COM3 followed by a separated item",
         "LAUNCH",
         [] {
             options().play_type = PLAY_SERIAL;
             options().com_port = 3;
             options().skill = 2;
         },
         {"@ECHO OFF", R"(ECHO.| SERSETUP @C:\LAUNCH\START.OPT)"},
         {"-COM3", "-WARP", "01", "-SKILL", "2"}},
        {"serial with a configured driver",
         "LAUNCH",
         [] {
             options().play_type = PLAY_SERIAL;
             use_serial_driver("sersetup");
             options().respawn = 1;
         },
         {"@ECHO OFF", R"(ECHO.| sersetup @C:\LAUNCH\START.OPT)"},
         {"", "-WARP", "01", "-RESPAWN"}},
        {"extra switches in the table's order",
         "LAUNCH",
         [] {
             want_extra_switch("-NOSOUND");
             want_extra_switch("-NOJOY");
             want_extra_switch("-NOSFX");
             options().warp_level = 9;
         },
         PLAIN_BATCH,
         {"-WARP", "09", "-NOJOY", "-NOSFX", "-NOSOUND"}},
        {"no auto return: the game line begins with the program",
         "LAUNCH",
         [] { program_state.no_auto_return = 1; },
         {"@ECHO OFF", R"(DOOM2 @C:\LAUNCH\START.OPT)"},
         {""}},
        {"a root start directory names the response file with one backslash",
         "",
         [] {},
         {"@ECHO OFF", R"(ECHO.| DOOM2 @C:\START.OPT)"},
         {""}},
    };
    for (const LaunchCase& launch_case : cases) {
        expect_launch_files(launch_case);
    }
}

TEST(LaunchFiles, WadsAreNamedWhereTheGameFindsThem) {
    // Each path has to open from the directory where the game runs, not from the one where the
    // program started. A directory below the game directory loses that prefix: \GAMES\DOOM2\WADS
    // becomes WADS. Another drive adds its letter.
    const LaunchCase cases[] = {
        {"the worked example",
         "LAUNCH",
         [] {
             set_game_dir(DRIVE_D, R"(\GAMES\DOOM2)");
             options().skill = 4;
             options().warp_level = 7;
             options().no_monsters = 1;
             want_extra_switch("-NOMUSIC");
             add_wad(DRIVE_D, R"(\GAMES\DOOM2\WADS)", "A.WAD");
             add_wad(DRIVE_E, R"(\LEVELS)", "B.WAD");
         },
         GAME_ON_D_BATCH,
         {"-WARP", "07", "-SKILL", "4", "-NOMONSTERS", "-WARP", "07", "-NOMUSIC", "-FILE",
          R"(WADS\A.WAD)", R"(E:\LEVELS\B.WAD)"}},
        {"no game directory: relative to the start directory",
         "LAUNCH",
         [] {
             add_wad(DRIVE_START, ".", "A.WAD");
             add_wad(DRIVE_START, R"(.\SUB)", "B.WAD");
             add_wad(DRIVE_START, ".", "SKIPPED.WAD", false);
             add_wad(DRIVE_START, "WADS", "W.WAD");
             add_wad(DRIVE_START, R"(\)", "X.WAD");
             add_wad(DRIVE_D, R"(\)", "Y.WAD");
             add_wad(DRIVE_D, R"(\LEVELS)", "L.WAD");
             add_wad(DRIVE_E, ".", "C.WAD");
         },
         PLAIN_BATCH,
         {"-FILE", "A.WAD", R"(SUB\B.WAD)", R"(WADS\W.WAD)", R"(\X.WAD)", R"(D:\Y.WAD)",
          R"(D:\LEVELS\L.WAD)", "E:C.WAD"}},
        {"game directory on the start drive: relative WADs from the root",
         "LAUNCH",
         [] {
             // CD \GAMES\DOOM2 moves the start drive away from \LAUNCH, so a relative directory
             // there is completed with the start directory: .\SUB turns into \LAUNCH\SUB. The game
             // directory itself is not shortened, so G.WAD keeps its full path. Relative names on
             // E: stay, since that drive's current directory has not moved.
             set_game_dir(DRIVE_START, R"(\GAMES\DOOM2)");
             add_wad(DRIVE_START, ".", "A.WAD");
             add_wad(DRIVE_START, R"(.\SUB)", "B.WAD");
             add_wad(DRIVE_START, "WADS", "X.WAD");
             add_wad(DRIVE_START, R"(\GAMES\DOOM2\WADS)", "W.WAD");
             add_wad(DRIVE_START, R"(\GAMES\DOOM2)", "G.WAD");
             add_wad(DRIVE_START, R"(\LEVELS)", "L.WAD");
             add_wad(DRIVE_E, ".", "E.WAD");
             add_wad(DRIVE_E, "WADS", "F.WAD");
         },
         {"@ECHO OFF", R"(CD \GAMES\DOOM2)", R"(ECHO.| DOOM2 @C:\LAUNCH\START.OPT)",
          R"(CD \LAUNCH)"},
         {"-FILE", R"(\LAUNCH\A.WAD)", R"(\LAUNCH\SUB\B.WAD)", R"(\LAUNCH\WADS\X.WAD)",
          R"(WADS\W.WAD)", R"(\GAMES\DOOM2\G.WAD)", R"(\LEVELS\L.WAD)", "E:E.WAD",
          R"(E:WADS\F.WAD)"}},
        {"root start directory with a game directory",
         "",
         [] {
             // The root start directory supplies the one backslash in \A.WAD and \SUB\B.WAD, and
             // the way back is CD \.
             set_game_dir(DRIVE_START, R"(\GAMES)");
             add_wad(DRIVE_START, ".", "A.WAD");
             add_wad(DRIVE_START, R"(.\SUB)", "B.WAD");
         },
         {"@ECHO OFF", R"(CD \GAMES)", R"(ECHO.| DOOM2 @C:\START.OPT)", R"(CD \)"},
         {"-FILE", R"(\A.WAD)", R"(\SUB\B.WAD)"}},
        {"game directory on another drive",
         "LAUNCH",
         [] {
             // On the game's drive a relative directory counts from the root, because CD \GAMES
             // moves D: away from it. C: still has \LAUNCH as its current directory, so C:A.WAD
             // and C:.\SUB\B.WAD find their files. O.WAD and N.WAD also lie below a \GAMES, but on
             // other drives, so their paths are not shortened.
             set_game_dir(DRIVE_D, R"(\GAMES)");
             add_wad(DRIVE_D, "WADS", "X.WAD");
             add_wad(DRIVE_D, ".", "Y.WAD");
             add_wad(DRIVE_D, R"(\GAMES\MAPS)", "M.WAD");
             add_wad(DRIVE_START, ".", "A.WAD");
             add_wad(DRIVE_START, R"(.\SUB)", "B.WAD");
             add_wad(DRIVE_START, R"(\WADS)", "C.WAD");
             add_wad(DRIVE_START, R"(\GAMES\OLD)", "O.WAD");
             add_wad(DRIVE_E, R"(\GAMES\NEW)", "N.WAD");
         },
         {"@ECHO OFF", "D:", R"(CD \GAMES)", R"(ECHO.| DOOM2 @C:\LAUNCH\START.OPT)",
          "C:", R"(CD \LAUNCH)"},
         {"-FILE", R"(\WADS\X.WAD)", R"(\Y.WAD)", R"(MAPS\M.WAD)", "C:A.WAD", R"(C:.\SUB\B.WAD)",
          R"(C:\WADS\C.WAD)", R"(C:\GAMES\OLD\O.WAD)", R"(E:\GAMES\NEW\N.WAD)"}},
        {"another game drive without a directory keeps relative WADs",
         "LAUNCH",
         [] {
             // The path "." stands for no directory: no CD is run on D:, so relative names there
             // still hold, and the way back is C: alone.
             set_game_dir(DRIVE_D, ".");
             add_wad(DRIVE_D, ".", "A.WAD");
             add_wad(DRIVE_D, R"(.\SUB)", "B.WAD");
             add_wad(DRIVE_START, ".", "C.WAD");
         },
         {"@ECHO OFF", "D:", R"(ECHO.| DOOM2 @C:\LAUNCH\START.OPT)", "C:"},
         {"-FILE", "A.WAD", R"(SUB\B.WAD)", "C:C.WAD"}},
        {"a relative game directory",
         "LAUNCH",
         [] {
             // GAMES\WADS begins with the game directory as written and leaves WADS. The way back
             // names \LAUNCH in full, since CD GAMES has led below it.
             set_game_dir(DRIVE_START, "GAMES");
             add_wad(DRIVE_START, R"(GAMES\WADS)", "A.WAD");
             add_wad(DRIVE_START, ".", "B.WAD");
         },
         {"@ECHO OFF", "CD GAMES", R"(ECHO.| DOOM2 @C:\LAUNCH\START.OPT)", R"(CD \LAUNCH)"},
         {"-FILE", R"(WADS\A.WAD)", R"(\LAUNCH\B.WAD)"}},
        {"the file item after the switches",
         "LAUNCH",
         [] {
             options().play_type = PLAY_IPX;
             use_ipx_driver("MYIPX");
             add_wad(DRIVE_START, ".", "A.WAD");
         },
         {"@ECHO OFF", R"(ECHO.| MYIPX @C:\LAUNCH\START.OPT)"},
         {"", "-FILE", "A.WAD"}},
    };
    for (const LaunchCase& launch_case : cases) {
        expect_launch_files(launch_case);
    }
}

// A fault leaves each old file whole and no other file behind.
struct FaultCase {
    const char* name;
    const char* read_only; // the launch file made read-only, or nullptr
    // The largest file the dying process may write, 0 for no limit. It holds the captured
    // message too, but not the 83 bytes of START.BAT or the START.OPT of 40 WADs.
    long size_limit;
    bool batch_rewritten; // START.BAT was complete before START.OPT failed
};

void limit_file_size(long size_limit) {
    if (size_limit == 0) {
        return;
    }
    // A write past the limit then fails instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered too, and an ordinary process cannot raise it again, so this
    // belongs in the child process of EXPECT_EXIT and not in the test program itself.
    rlimit limit{static_cast<rlim_t>(size_limit), static_cast<rlim_t>(size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::set<std::string> names_in(const fs::path& dir) {
    // Directory iteration has no fixed order, so the names go into a set. A temporary file left by
    // a failed write would show up here.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(LaunchFilesDeathTest, AFileThatCannotBeWrittenWhollyEndsTheProgram) {
    // START.BAT is written first. A limit of 64 bytes is under its 83 and stops it; 200 lets it
    // through and stops START.OPT, which needs 527: 7 for -FILE with its line end and 13 for each
    // of the 40 lines C:LEVEL.WAD.
    const FaultCase cases[] = {
        {"read-only START.BAT", "START.BAT", 0, false},
        {"read-only START.OPT", "START.OPT", 0, true},
        {"disk full in START.BAT", nullptr, 64, false},
        {"disk full in START.OPT only", nullptr, 200, true},
    };
    const std::string old_batch = dos_text("OLD BAT\n");
    const std::string old_response = dos_text("OLD OPT\n");
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        InProcessMachine machine;
        fs::path dir = start_in(machine, "LAUNCH");
        set_game_dir(DRIVE_D, R"(\GAMES\DOOM2)");
        write_file(dir / "START.BAT", old_batch);
        write_file(dir / "START.OPT", old_response);
        if (fault.read_only != nullptr) {
            chmod((dir / fault.read_only).c_str(), 0444);
        }
        for (int i = 0; i < 40; ++i) {
            add_wad(DRIVE_START, ".", "LEVEL.WAD");
        }
        // The statement runs in a child process: its limit and its changes to memory end with it,
        // while the files it writes are seen by the checks below. The message is a regular
        // expression, hence the escaped question mark.
        EXPECT_EXIT(
            {
                limit_file_size(fault.size_limit);
                write_launch_files();
            },
            ::testing::ExitedWithCode(1), "ERROR - Cannot create file, disk full \\?\n");
        // Each file is replaced as a whole, but not the two together: a new START.BAT can stand
        // beside the old START.OPT.
        EXPECT_EQ(read_file(dir / "START.BAT"),
                  fault.batch_rewritten ? text_of(GAME_ON_D_BATCH) : old_batch);
        EXPECT_EQ(read_file(dir / "START.OPT"), old_response);
        EXPECT_EQ(names_in(dir), (std::set<std::string>{"START.BAT", "START.OPT"}));
    }
}

} // namespace
