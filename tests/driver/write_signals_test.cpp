// A quit signal that arrives while the program writes its files ends it only once the
// files are in place: no temporary file stays behind, each file is the old one or the new
// one, and START.BAT and START.OPT are always a pair. strace delivers the signal at a
// chosen host call of the real binary, so each window is hit exactly.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

const std::string OLD_BATCH = "old batch\r\n";
const std::string OLD_RESPONSE = "old response\r\n";

// One WAD, no catalogue (so the start-up writes one) and old launch files.
void lay_out(const TempDrives& drives) {
    write_wad(drives.c / "A.WAD", {{"MAP01", 0}, {"DSPISTOL", 1}});
    write_file(drives.c / "VELMORA2.CFG", dos_text("SETSKILL 4\n"));
    write_file(drives.c / "START.BAT", OLD_BATCH);
    write_file(drives.c / "START.OPT", OLD_RESPONSE);
}

struct WrittenFiles {
    std::string catalogue; // empty when there is none
    std::string batch;
    std::string response;
};

WrittenFiles files_of(const TempDrives& drives) {
    WrittenFiles files;
    if (fs::exists(drives.c / "WADS.DSC")) {
        files.catalogue = read_file(drives.c / "WADS.DSC");
    }
    files.batch = read_file(drives.c / "START.BAT");
    files.response = read_file(drives.c / "START.OPT");
    return files;
}

std::vector<std::string> temporary_files(const TempDrives& drives) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drives.c)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(".velmora-", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

// The leak check cannot run under a tracer; the runs here end by the signal anyway.
RunOptions signalled_at(const std::string& call, int occurrence) {
    RunOptions options;
    options.run_under = {"/usr/bin/strace",
                         "-f",
                         "-qq",
                         "-o",
                         "/dev/null",
                         "-e",
                         "trace=" + call,
                         "-e",
                         "inject=" + call + ":signal=SIGTERM:when=" + std::to_string(occurrence)};
    options.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    return options;
}

TEST(WriteSignals, ASignalWhileWritingTakesEffectOnceTheFilesAreInPlace) {
    WrittenFiles fresh;
    {
        TempDrives drives;
        lay_out(drives);
        RunResult result = run_velmora(drives, RunOptions{});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        fresh = files_of(drives);
    }
    ASSERT_NE(fresh.batch, OLD_BATCH);
    ASSERT_NE(fresh.response, OLD_RESPONSE);
    // The writes, in order: the catalogue (its temporary file made and given its mode, its
    // data synced, renamed, its directory synced), then both launch files made, then both
    // renamed.
    struct Case {
        const char* label;
        const char* call;
        int occurrence;
        bool catalogue_new;
        bool launch_new;
    };
    const Case cases[] = {
        {"during the scan, before any write", "getdents64", 1, false, false},
        {"the catalogue's temporary file made", "fchmod", 1, true, false},
        {"the catalogue synced", "fsync", 1, true, false},
        {"the catalogue renamed", "renameat", 1, true, false},
        {"START.BAT's temporary file made", "fchmod", 2, true, true},
        {"START.OPT's temporary file made", "fchmod", 3, true, true},
        {"START.BAT renamed", "renameat", 2, true, true},
        {"START.OPT renamed", "renameat", 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDrives drives;
        lay_out(drives);
        RunResult result = run_velmora(drives, signalled_at(c.call, c.occurrence));
        EXPECT_EQ(result.exit_code, 128 + SIGTERM) << result.err;
        EXPECT_EQ(temporary_files(drives), std::vector<std::string>{});
        WrittenFiles files = files_of(drives);
        EXPECT_EQ(files.catalogue, c.catalogue_new ? fresh.catalogue : "");
        EXPECT_EQ(files.batch, c.launch_new ? fresh.batch : OLD_BATCH);
        EXPECT_EQ(files.response, c.launch_new ? fresh.response : OLD_RESPONSE);
    }
}

} // namespace
