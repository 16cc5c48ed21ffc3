// Every host file that velmora-play hands a source port is one it found on the drives: a
// word of START.OPT that would have the port open a host path of its own is refused, the
// files it does hand are the very ones found, whatever is swapped on the drives while the
// port starts, and every port gets them all, however many the page selected. The launch
// files are the test's own, left as they are by a stand-in launcher.
#include "play/play_session.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>

#include <atomic>
#include <thread>

namespace {

constexpr int RUN_SECONDS = 60;
constexpr int PLAY_FAILED = 2;
constexpr int SWAP_RUNS = 150;
const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";
const char* const GAME_BAT = "@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n";

struct RefusedCase {
    const char* name;
    std::string opt; // "<OUT>" stands for a host directory outside the drives
    std::string message;
};

const RefusedCase REFUSED[] = {
    {"a file merged from outside the drives", "-SKILL\n2\n-merge\n<OUT>/OUT.WAD\n",
     "-merge <OUT>/OUT.WAD in START.OPT names no file of the drives from the game directory C:\\ "
     "(<C>)"},
    {"a configuration of the port's own", "-config\n<OUT>/x.cfg\n",
     "-config in START.OPT would have the port use a host path of its own; the port is handed "
     "only files found on the drives"},
    {"a host path after a switch no port is known to have",
     "-SKILL\n2\n-newswitch\n<OUT>/OUT.WAD\n",
     "<OUT>/OUT.WAD in START.OPT is a host path; the port is handed only files found on the "
     "drives"},
    {"a demo recorded anywhere", "-RECORD\n<OUT>/demo\n",
     "-RECORD in START.OPT would have the port use a host path of its own; the port is handed "
     "only files found on the drives"},
};

std::string with_places(std::string text, const fs::path& out, const fs::path& c) {
    for (const auto& [mark, path] : {std::pair<std::string, fs::path>{"<OUT>", out}, {"<C>", c}}) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.replace(at, mark.size(), path.string());
        }
    }
    return text;
}

// chocolate-doom reads them, when it gets them, before it needs a window.
TEST(PortFiles, AWordNamingAHostPathOfThePortsOwnIsRefused) {
    for (const RefusedCase& c : REFUSED) {
        TempDrives drives;
        fs::path out = drives.root / "outside";
        write_file(out / "OUT.WAD", make_wad(map_lumps(1)));
        write_file(drives.c / "START.BAT", dos_text(GAME_BAT));
        write_file(drives.c / "START.OPT", dos_text(with_places(c.opt, out, drives.c)));
        PlayRunOptions options;
        options.program = play_with_stand_in_launcher(drives.root / "bin");
        options.args = {"--once", "--runner=native", "--port=chocolate-doom",
                        std::string("--iwad=") + FREEDOOM2};
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        EXPECT_EQ(session.exit_code, PLAY_FAILED) << c.name << "\n" << session.output;
        EXPECT_EQ(lines_after(session.output, "velmora-play: "),
                  std::vector<std::string>{with_places(c.message, out, fs::canonical(drives.c))})
            << c.name << "\n"
            << session.output;
        EXPECT_EQ(session.output.find("Found response file"), std::string::npos) << c.name;
        EXPECT_TRUE(fs::is_empty(session.tmp_dir)) << c.name;
    }
}

// Exchanges a directory of the drives with a link to one outside them, over and over,
// until told to stop.
void keep_swapping(const fs::path& dir, const fs::path& link, const std::atomic<bool>& stop) {
    while (!stop) {
        renameat2(AT_FDCWD, dir.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    }
}

// The port, a script of the test's own, prints what each file after -file holds. Whenever
// velmora-play finds WADS\A.WAD, the port must read that file, never the one outside.
TEST(PortFiles, ADirectorySwappedWhileThePortStartsNeverLeadsOutside) {
    TempDrives drives;
    fs::path out = drives.root / "outside";
    write_file(out / "A.WAD", "OUTSIDE\n");
    write_file(drives.c / "WADS" / "A.WAD", "INSIDE\n");
    fs::create_directory_symlink(out, drives.c / "LINK");
    write_file(drives.c / "START.BAT", dos_text(GAME_BAT));
    write_file(drives.c / "START.OPT", dos_text("-FILE\nWADS\\A.WAD\n"));
    fs::path bin = drives.root / "bin";
    write_file(bin / "show-port",
               "#!/bin/sh\nwhile [ $# -gt 0 ] && [ \"$1\" != -file ]; do "
               "shift; done\nshift\nfor f; do printf 'READ:'; cat \"$f\"; done\n");
    fs::permissions(bin / "show-port", fs::perms::owner_all);
    PlayRunOptions options;
    options.program = play_with_stand_in_launcher(bin);
    options.args = {"--once", "--runner=native", "--port=" + (bin / "show-port").string(),
                    std::string("--iwad=") + FREEDOOM2};

    std::atomic<bool> stop{false};
    std::thread swapper(keep_swapping, drives.c / "WADS", drives.c / "LINK", std::cref(stop));
    int launched = 0;
    int outside = 0;
    for (int run = 0; run < SWAP_RUNS; ++run) {
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        launched += session.output.find("READ:") != std::string::npos ? 1 : 0;
        outside += session.output.find("READ:OUTSIDE") != std::string::npos ? 1 : 0;
    }
    stop = true;
    swapper.join();
    EXPECT_GT(launched, 0) << "no run found the file to hand";
    EXPECT_EQ(outside, 0) << "of " << launched << " launched runs";
}

} // namespace

namespace {

// As many WADs as the page's list holds, all selected.
constexpr int MOST_WADS = 1000;
constexpr int LOAD_SECONDS = 120;
const char* const PORTS[] = {"chocolate-doom", "crispy-doom", "dsda-doom"};

std::string wad_name(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "W%04d.WAD", number);
    return name;
}

// Each port loads every one of them, in order, whatever their number.
TEST(PortFiles, EverySelectionThePageAllowsPlaysWithEveryPort) {
    TempDrives drives;
    std::string opt = "-FILE";
    for (int i = 1; i <= MOST_WADS; ++i) {
        write_file(drives.c / "WADS" / wad_name(i), make_wad(map_lumps(1)));
        opt += "\nWADS\\" + wad_name(i);
    }
    write_file(drives.c / "START.BAT", dos_text(GAME_BAT));
    write_file(drives.c / "START.OPT", dos_text(opt + "\n-NOSOUND\n"));
    for (const char* port : PORTS) {
        PlayRunOptions options;
        options.program = play_with_stand_in_launcher(drives.root / "bin");
        options.args = {"--once", "--runner=native", std::string("--port=") + port,
                        std::string("--iwad=") + FREEDOOM2};
        PlaySession session = start_play(drives, options);
        bool loaded = wait_for_output(session, "/" + wad_name(MOST_WADS), LOAD_SECONDS);
        signal_children(session, SIGTERM, RUN_SECONDS);
        wait_for_end(session, RUN_SECONDS);
        EXPECT_TRUE(loaded) << port << "\n" << session.output.substr(0, 4000);
        std::vector<std::string> added;
        for (const std::string& line : lines_after(session.output, " ")) {
            if (line.find("velmora-play-") != std::string::npos) {
                added.push_back(line.substr(line.rfind('/') + 1, wad_name(1).size()));
            }
        }
        std::vector<std::string> expected;
        for (int i = 1; i <= MOST_WADS; ++i) {
            expected.push_back(wad_name(i));
        }
        EXPECT_EQ(added, expected) << port;
    }
}

} // namespace
