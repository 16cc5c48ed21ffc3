// The launch files as velmora-play reads them: the game line found as the launcher writes
// it, whatever remarks a player added or the game directory is called. The port is a
// script of the tests' own, named as a port that plays network games, which prints every
// argument it was given.
#include "play/play_session.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int RUN_SECONDS = 60;
const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
const char* const ARGS_PORT = "#!/bin/sh\nfor a; do echo \"ARG:$a\"; done\n";

struct ReadingCase {
    const char* name;
    const char* config; // VELMORA2.CFG of the real launcher; nullptr: the files below
    std::string bat;
    std::string opt;
    const char* keys;
    std::vector<std::string> args;     // velmora-play's own
    std::vector<std::string> wanted;   // arguments the port must get, in this order
    std::vector<std::string> unwanted; // and arguments it must not get
};

const ReadingCase CASES[] = {
    {"remarks before the game line, one longer than a word",
     nullptr,
     "@ECHO OFF\nREM " + std::string(300, 'r') + "\nrem set up\nDOOM2 @C:\\START.OPT\n",
     "-SKILL\n4\n-FILE\nA.WAD\n",
     "",
     {},
     {"-skill", "4", "-file", "A.WAD"},
     {"REM", "rem"}},
    // The launcher writes "CD DOOM2": the directory is no program, the game line's is.
    {"a game directory named DOOM2 for an IPX game",
     "DOOMDIR DOOM2\nWADDIR DOOM2\nSETPLAYTYPE IPX\n",
     "",
     "",
     "key SPACE\n",
     {"--host"},
     {"-file", "A.WAD", "-privateserver", "-nodes", "2"},
     {"ECHO.|", "IPXSETUP", "DOOM2"}},
};

// The port's arguments, with each handed file by its last part.
std::vector<std::string> port_args(const std::string& output) {
    std::vector<std::string> args;
    for (const std::string& arg : lines_after(output, "ARG:")) {
        args.push_back(arg.find('/') != std::string::npos ? fs::path(arg).filename().string()
                                                          : arg);
    }
    return args;
}

bool in_order(const std::vector<std::string>& args, const std::vector<std::string>& wanted) {
    auto at = args.begin();
    for (const std::string& arg : wanted) {
        at = std::find(at, args.end(), arg);
        if (at == args.end()) {
            return false;
        }
    }
    return true;
}

TEST(PlayLaunch, TheGameLineIsFoundAsTheLauncherWritesIt) {
    for (const ReadingCase& c : CASES) {
        TempDrives drives;
        fs::path bin = drives.root / "bin";
        PlayRunOptions options;
        if (c.config != nullptr) {
            write_file(drives.c / "VELMORA2.CFG", dos_text(c.config));
            write_file(drives.c / "DOOM2" / "A.WAD", make_wad(map_lumps(1)));
            options.script = std::string(c.keys) + "key ENTER\n";
        } else {
            write_file(drives.c / "START.BAT", dos_text(c.bat));
            write_file(drives.c / "START.OPT", dos_text(c.opt));
            write_file(drives.c / "A.WAD", make_wad(map_lumps(1)));
            options.program = play_with_stand_in_launcher(bin);
        }
        write_file(bin / "chocolate-doom", ARGS_PORT);
        fs::permissions(bin / "chocolate-doom", fs::perms::owner_all);
        options.args = {"--once", "--runner=native", "--port=" + (bin / "chocolate-doom").string(),
                        std::string("--iwad=") + FREEDOOM2};
        options.args.insert(options.args.end(), c.args.begin(), c.args.end());
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        EXPECT_EQ(session.exit_code, 0) << c.name << "\n" << session.output;
        std::vector<std::string> args = port_args(session.output);
        EXPECT_TRUE(in_order(args, c.wanted)) << c.name << "\n" << session.output;
        for (const std::string& arg : c.unwanted) {
            EXPECT_EQ(std::count(args.begin(), args.end(), arg), 0) << c.name << ": " << arg << "\n"
                                                                    << session.output;
        }
    }
}

} // namespace
