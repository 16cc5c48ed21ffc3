// DOS paths at their edges, run with the real binary: a start directory longer than DOS
// can name, and names that end in a dot, which DOS reads without it.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<Lump> LEVEL_WAD = {{"MAP01", 0}, {"THINGS"}};

// A host directory below C: whose DOS path, "C:\" and all, is `length` characters: 27
// directories of eight characters, then one of the rest.
fs::path directory_of_dos_length(const TempDrives& drives, size_t length) {
    fs::path dir = drives.c;
    size_t used = 2;
    for (int i = 0; i < 27; ++i) {
        dir /= "DIR" + std::to_string(10000 + i);
        used += 9;
    }
    size_t rest = length - used - 1;
    dir /= std::string(rest - 2, 'A') + ".B";
    fs::create_directories(dir);
    return dir;
}

bool holds_any_file(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(DosPathEdges, AStartDirectoryDeeperThanDosCanNameIsRefused) {
    for (size_t length : {255u, 256u, 270u}) {
        TempDrives drives;
        fs::path start = directory_of_dos_length(drives, length);
        write_wad(start / "A.WAD", LEVEL_WAD);
        RunOptions options;
        options.cwd = start;
        RunResult result = run_velmora(drives, options);
        if (length <= 255) {
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(fs::exists(start / "START.BAT"));
            continue;
        }
        EXPECT_EQ(result.exit_code, 1) << length;
        EXPECT_EQ(result.err, "VELMORA_DRIVES: the current directory " + start.string() +
                                  " lies deeper than DOS can name\n");
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(start / "WADS.DSC"));
        for (const fs::path& root : {drives.c, drives.d, drives.e}) {
            EXPECT_FALSE(holds_any_file(root)) << "written into " << root;
        }
    }
}

TEST(DosPathEdges, AFinalDotNamesTheNameWithoutIt) {
    TempDrives drives;
    fs::create_directory(drives.c / "S");
    write_wad(drives.c / "S" / "IN_S.WAD", LEVEL_WAD);
    write_file(drives.c / "X", dos_text("WADDIR S.\nWADINFOFILE Y.\n"));
    RunOptions options;
    options.args = {"+X."};
    RunResult result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The configuration X was read: the WAD in S was found and catalogued in Y.
    ASSERT_TRUE(fs::exists(drives.c / "Y")) << result.err;
    EXPECT_NE(read_file(drives.c / "Y").find("IN_S.WAD"), std::string::npos);
}
