// The tests' own runs of velmora-play: a run that does not end is a failure, not only a
// killed process, and a session that ended is never signalled.
#include "play/play_session.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>

namespace {

constexpr int HANG_LIMIT_SECONDS = 1;
constexpr int RUN_SECONDS = 60;

// A velmora-play whose launcher never ends.
PlayRunOptions hanging_play(const TempDrives& drives) {
    PlayRunOptions options;
    options.args = {"--once"};
    options.program = play_with_stand_in_launcher(drives.root / "bin", "exec sleep 60");
    return options;
}

PlaySession hung_session;

void run_hanging_play() {
    TempDrives drives;
    hung_session = run_play(drives, hanging_play(drives), HANG_LIMIT_SECONDS);
}

TEST(PlaySession, ARunThatDoesNotEndIsAFailure) {
    EXPECT_NONFATAL_FAILURE(run_hanging_play(), "velmora-play did not end within 1 s");
    EXPECT_EQ(hung_session.pid, -1) << "killed and reaped";
}

TEST(PlaySession, OnlyAPlayThatRunsIsSignalled) {
    TempDrives drives;
    PlaySession running = start_play(drives, hanging_play(drives));
    // Signal 0 only asks whether a signal could be sent: kill(-1, 0) would say yes.
    EXPECT_TRUE(signal_play(running, 0));
    EXPECT_FALSE(wait_for_end(running, HANG_LIMIT_SECONDS)) << "the launcher sleeps";

    PlayRunOptions no_launch_files;
    no_launch_files.args = {"--once"};
    no_launch_files.program = play_with_stand_in_launcher(drives.root / "bin");
    PlaySession ended = run_play(drives, no_launch_files, RUN_SECONDS);
    for (const PlaySession* session : {&running, &ended, &hung_session}) {
        EXPECT_FALSE(signal_play(*session, 0)) << session->output;
    }
    EXPECT_FALSE(signal_play(PlaySession{}, 0)) << "a session never started";
}

} // namespace
