// Links swapped on the host while the program runs never lead its writes, deletions or
// attribute changes outside the drives. A second thread swaps a name inside drive C between
// a harmless entry and a link to a file beside the drives, as fast as it can, while the
// real binary runs again and again; afterwards the files outside are checked untouched.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Enough runs for the races to show within seconds, and a time limit that keeps a slow
// (sanitizer) build from running for minutes.
constexpr int RACE_RUNS = 150;
constexpr auto RACE_TIME_LIMIT = std::chrono::seconds(6);

const std::string OUTSIDE_TEXT = "outside\r\n";
constexpr mode_t OUTSIDE_MODE = 0444;

// Swaps `place` between what make_harmless leaves there and a link to `outside`, each
// prepared under a spare name and renamed over `place`, so that the name is never missing.
struct LinkSwapper {
    fs::path place;
    fs::path outside;
    void (*make_harmless)(const fs::path& at);
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread thread;

    LinkSwapper(fs::path place_, fs::path outside_, void (*make_harmless_)(const fs::path&))
        : place(std::move(place_)), outside(std::move(outside_)), make_harmless(make_harmless_) {}
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;

    void start() {
        thread = std::thread([this] {
            const fs::path spare = place.parent_path() / "swap.tmp";
            while (!stop) {
                std::error_code ignored;
                fs::remove(spare, ignored);
                fs::create_symlink(outside, spare, ignored);
                std::rename(spare.c_str(), place.c_str());
                make_harmless(spare);
                std::rename(spare.c_str(), place.c_str());
                ++swaps;
            }
        });
    }

    ~LinkSwapper() {
        stop = true;
        if (thread.joinable()) {
            thread.join();
        }
    }
};

void make_outside_file(const fs::path& path) {
    write_file(path, OUTSIDE_TEXT);
    chmod(path.c_str(), OUTSIDE_MODE);
}

void expect_outside_untouched(const fs::path& path) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << "deleted: " << path;
    EXPECT_EQ(info.st_mode & 0777, OUTSIDE_MODE) << "attributes changed: " << path;
    EXPECT_EQ(read_file(path), OUTSIDE_TEXT) << "written over: " << path;
}

struct RaceRuns {
    int succeeded = 0; // runs that ended with exit code 0
    int raced = 0;     // runs during which the name turned into the link and back
};

// Runs the binary until RACE_RUNS runs or the time limit while the swapper turns its name;
// before_run prepares each run. Stops the swapper.
template <typename Prepare>
RaceRuns run_while_swapping(const TempDrives& drives, const RunOptions& options,
                            LinkSwapper& swapper, Prepare before_run) {
    RaceRuns runs;
    swapper.start();
    auto deadline = std::chrono::steady_clock::now() + RACE_TIME_LIMIT;
    for (int run = 0; run < RACE_RUNS && std::chrono::steady_clock::now() < deadline; ++run) {
        before_run();
        long swaps_before = swapper.swaps;
        runs.succeeded += run_velmora(drives, options).exit_code == 0 ? 1 : 0;
        // A swap that began and ended within the run put the link in the program's way.
        runs.raced += swapper.swaps - swaps_before >= 2 ? 1 : 0;
    }
    swapper.stop = true;
    swapper.thread.join();
    return runs;
}

void no_preparation() {}

// A read-only WAD, so that the delete command changes its attributes first.
void make_inside_wad(const fs::path& at) {
    write_file(at, "PWAD");
    chmod(at.c_str(), OUTSIDE_MODE);
}

TEST(LinkRaces, WritesGoToTheDrivesWhateverTheNameTurnsInto) {
    for (const char* name : {"START.BAT", "START.OPT", "WADS.DSC"}) {
        SCOPED_TRACE(name);
        TempDrives drives;
        const fs::path outside = drives.root / "OUT" / name;
        make_outside_file(outside);
        write_wad(drives.c / "A.WAD", {{"MAP01", 0}});
        write_file(drives.c / "VELMORA2.CFG", dos_text(""));
        write_file(drives.c / name, "inside\r\n");
        LinkSwapper swapper{drives.c / name, outside,
                            [](const fs::path& at) { write_file(at, "inside\r\n"); }};
        RunOptions options;
        options.args = {"/R"};
        RaceRuns runs = run_while_swapping(drives, options, swapper, no_preparation);
        EXPECT_GT(runs.succeeded, 0) << "no run wrote its files";
        EXPECT_GT(runs.raced, 0) << "no swap landed while the program ran";
        expect_outside_untouched(outside);
    }
}

// The delete command clears the read-only attribute, then deletes. The WAD's directory,
// a link to a directory of the drives, may turn to a directory outside; or the WAD itself
// may turn into a link to a file outside.
TEST(LinkRaces, DeletionAndAttributesStayOnTheDrives) {
    struct Case {
        const char* label;
        bool directory_swapped;
    };
    for (const Case& c : {Case{"the directory turns", true}, Case{"the file turns", false}}) {
        SCOPED_TRACE(c.label);
        TempDrives drives;
        const fs::path outside_dir = drives.root / "OUT";
        make_outside_file(outside_dir / "VICTIM.WAD");
        const fs::path inside_dir = drives.c / "IN";
        fs::create_directories(inside_dir);
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
        write_file(drives.c / "WADS.DSC", dos_text("0 \\SUB VICTIM.WAD victim\n"));
        LinkSwapper swapper{drives.c / "SUB", outside_dir,
                            [](const fs::path& at) { fs::create_directory_symlink("IN", at); }};
        if (!c.directory_swapped) {
            fs::create_directory_symlink("IN", drives.c / "SUB");
            swapper.place = inside_dir / "VICTIM.WAD";
            swapper.outside = outside_dir / "VICTIM.WAD";
            swapper.make_harmless = make_inside_wad;
        }
        RunOptions options;
        options.script = "key DEL\nkey y\nkey ENTER\n";
        int deleted = 0;
        RaceRuns runs = run_while_swapping(drives, options, swapper, [&] {
            if (c.directory_swapped) {
                deleted += fs::exists(inside_dir / "VICTIM.WAD") ? 0 : 1;
                make_inside_wad(inside_dir / "VICTIM.WAD");
            }
        });
        EXPECT_GT(runs.raced, 0) << "no swap landed while the program ran";
        if (c.directory_swapped) {
            EXPECT_GT(deleted, 0) << "no run deleted the WAD inside";
        }
        expect_outside_untouched(outside_dir / "VICTIM.WAD");
    }
}

} // namespace
