// How far each file the program writes is made to last. The catalogue holds the player's
// descriptions: its data reaches the disk before it takes the old file's place, and the
// directory entry of the new file before the run goes on. The launch files are made again
// on every run and are not forced to the disk, but a launch file cut short is never
// reported as written. The host calls are read from strace, which names each handle's
// path (-y).
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TracedRun {
    RunResult result;
    std::vector<std::string> calls; // one host call a line, in order
};

TracedRun run_traced(const TempDrives& drives, std::vector<std::string> args) {
    fs::path trace = drives.root / "trace.txt";
    RunOptions options;
    options.args = std::move(args);
    options.run_under = {"/usr/bin/strace",
                         "-f",
                         "-qq",
                         "-y",
                         "-e",
                         "trace=fsync,fdatasync,syncfs,sync,renameat,renameat2,rename",
                         "-o",
                         trace.string()};
    // The leak check cannot run under a tracer.
    options.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    TracedRun run;
    run.result = run_velmora(drives, options);
    std::istringstream lines(read_file(trace));
    for (std::string line; std::getline(lines, line);) {
        run.calls.push_back(line);
    }
    return run;
}

// The position of the first call holding every one of the texts, or -1.
long find_call(const std::vector<std::string>& calls, std::vector<std::string> texts) {
    for (size_t i = 0; i < calls.size(); ++i) {
        bool all = true;
        for (const std::string& text : texts) {
            all = all && calls[i].find(text) != std::string::npos;
        }
        if (all) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The temporary name a file was renamed from.
std::string renamed_from(const std::string& call) {
    size_t start = call.find(".velmora-");
    return start == std::string::npos ? "" : call.substr(start, call.find('"', start) - start);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(WriteDurability, TheCatalogueAndItsDirectoryAreSyncedAndTheLaunchFilesAreNot) {
    TempDrives drives;
    write_wad(drives.c / "A.WAD", {{"MAP01", 0}});
    write_file(drives.c / "VELMORA2.CFG", "");
    TracedRun run = run_traced(drives, {"/R"});
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    const std::string calls = joined(run.calls);

    long renamed = find_call(run.calls, {"rename", "\"WADS.DSC\""});
    ASSERT_GE(renamed, 0) << calls;
    std::string temp = renamed_from(run.calls[static_cast<size_t>(renamed)]);
    ASSERT_FALSE(temp.empty()) << calls;
    long data_synced = find_call(run.calls, {"fsync(", temp + ">"});
    EXPECT_GE(data_synced, 0) << calls;
    EXPECT_LT(data_synced, renamed) << calls;
    long directory_synced = find_call(run.calls, {"fsync(", drives.c.string() + ">"});
    EXPECT_GT(directory_synced, renamed) << calls;

    for (const char* name : {"START.BAT", "START.OPT"}) {
        long launch_renamed = find_call(run.calls, {"rename", std::string("\"") + name + "\""});
        ASSERT_GE(launch_renamed, 0) << name << "\n" << calls;
        std::string launch_temp = renamed_from(run.calls[static_cast<size_t>(launch_renamed)]);
        EXPECT_EQ(find_call(run.calls, {"fsync(", launch_temp + ">"}), -1) << name << "\n" << calls;
    }
    // Those two are all: nothing else is forced to the disk.
    long syncs = std::count_if(run.calls.begin(), run.calls.end(), [](const std::string& call) {
        return call.find("sync(") != std::string::npos;
    });
    EXPECT_EQ(syncs, 2) << calls;
}

// Without the catalogue's rewrite the first file written is START.BAT, which the limit
// cuts short: the run fails and both launch files stay as they were.
TEST(WriteDurability, ALaunchFileCutShortIsNeverReportedAsWritten) {
    TempDrives drives;
    write_wad(drives.c / "A.WAD", {{"MAP01", 0}});
    write_file(drives.c / "VELMORA2.CFG", "");
    write_file(drives.c / "WADS.DSC", dos_text("0 . A.WAD mine\n"));
    write_file(drives.c / "START.BAT", "old batch");
    write_file(drives.c / "START.OPT", "old");
    RunOptions options;
    options.file_size_limit = 16;
    RunResult result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "ERROR - Cannot create file, disk full ?\n");
    EXPECT_EQ(read_file(drives.c / "START.BAT"), "old batch");
    EXPECT_EQ(read_file(drives.c / "START.OPT"), "old");
    for (const auto& entry : fs::directory_iterator(drives.c)) {
        EXPECT_NE(entry.path().filename().string().rfind(".velmora-", 0), 0u) << entry.path();
    }
}

} // namespace
