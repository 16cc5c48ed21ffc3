// Quit signals to velmora-play at swept moments around its temporary directory, the start
// of the game and the game's end: each ends it with 128 + the signal, after the running
// game got it too, and leaves nothing behind (the temporary directory holds the names of
// the files handed to the game). The launcher is a stand-in that ends at once and the game
// a script of the tests' own.
#include "play/play_session.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr int RUN_SECONDS = 30;
constexpr int APPEAR_MS = 10000;
const char* const FREEDOOM2 = "/usr/share/games/doom/freedoom2.wad";

struct SignalSweep {
    const char* name;
    const char* game; // the script's body
    bool once;        // --once: a game that ran to its end would give its exit code 0
    int steps;        // the offsets 0, step, 2 * step ... after the temporary directory appears
    int step_us;
};

const SignalSweep SWEEPS[] = {
    // Around mkdtemp, fork and exec: the game runs long, so a lost signal shows as exit 0.
    {"a long game", "exec sleep 2\n", true, 80, 25},
    // Around the game's end, the directory's removal and the launcher's next start.
    {"a game that crashes at once", "kill -SEGV $$\n", false, 60, 250},
};

void write_program(const fs::path& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

// Waits for the first entry made in the directory that inotify watches.
bool wait_for_entry(int watch_fd) {
    pollfd fd = {watch_fd, POLLIN, 0};
    if (poll(&fd, 1, APPEAR_MS) <= 0) {
        return false;
    }
    char events[4096];
    return read(watch_fd, events, sizeof events) > 0;
}

void run_sweep(const SignalSweep& sweep, int signal_number) {
    TempDrives drives;
    write_file(drives.c / "START.BAT", dos_text("@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n"));
    write_file(drives.c / "START.OPT", dos_text("-SKILL\n4\n-FILE\nA.WAD\n"));
    write_file(drives.c / "A.WAD", "PWAD");
    fs::path bin = drives.root / "bin";
    PlayRunOptions options;
    options.program = play_with_stand_in_launcher(bin);
    write_program(bin / "game", sweep.game);
    options.args = {"--runner=native", "--port=" + (bin / "game").string(),
                    std::string("--iwad=") + FREEDOOM2};
    if (sweep.once) {
        options.args.insert(options.args.begin(), "--once");
    }
    fs::path tmp = drives.root / "tmp";
    for (int step = 0; step < sweep.steps; ++step) {
        fs::create_directories(tmp);
        int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, tmp.c_str(), IN_CREATE);
        PlaySession session = start_play(drives, options);
        bool appeared = wait_for_entry(watch);
        close(watch);
        std::this_thread::sleep_for(std::chrono::microseconds(step * sweep.step_us));
        kill(session.pid, signal_number);
        bool ended = wait_for_end(session, RUN_SECONDS);
        std::string at = std::string(sweep.name) + ", signal " + std::to_string(signal_number) +
                         " " + std::to_string(step * sweep.step_us) + " us after the directory";
        ASSERT_TRUE(appeared) << at << "\n" << session.output;
        ASSERT_TRUE(ended) << at << ": velmora-play went on\n" << session.output;
        ASSERT_EQ(session.exit_code, 128 + signal_number) << at << "\n" << session.output;
        ASSERT_TRUE(fs::is_empty(tmp)) << at << ": something stays in " << tmp;
    }
}

TEST(PlaySignals, AQuitSignalAtAnyMomentEndsItAndLeavesNothing) {
    for (const SignalSweep& sweep : SWEEPS) {
        for (int signal_number : {SIGTERM, SIGHUP}) {
            run_sweep(sweep, signal_number);
        }
    }
}

} // namespace
