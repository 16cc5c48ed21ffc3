// No path the program is given leaves the mapped drives: not from the configuration, the
// catalogue file, START.BAT, the response file or a deletion, whether it climbs above a
// root with "..", names a host path, or names a drive that is not mapped. Beside the drives
// lie files the program must never read, change or delete.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

struct DriveEscape : ::testing::Test {
    TempDrives drives;
    fs::path outside;

    void SetUp() override {
        // OUT sits beside the drive directories c, d and e, so that ".." from a drive's root
        // would reach it; the same files lie in the parent of all of them.
        outside = drives.root / "OUT";
        for (const fs::path& dir : {outside, drives.root}) {
            write_wad(dir / "OUT.WAD", {{"MAP05", 0}});
            write_file(dir / "OUT.CFG", dos_text("SETSKILL 5\n"));
            write_file(dir / "OUT.OPT", dos_text("-SKILL\n5\n"));
            write_file(dir / "OUT.DSC", dos_text("0 . A.WAD outside\n"));
            chmod((dir / "OUT.WAD").c_str(), 0444);
        }
        write_wad(drives.c / "A.WAD", {{"MAP01", 0}});
    }

    // The ways out to a file: above the root, to OUT or beside the drives, relative or
    // absolute; a host path; a drive that is not mapped.
    std::vector<std::string> ways_to(const std::string& name) const {
        return {"..\\" + name,   "..\\OUT\\" + name,        "\\..\\OUT\\" + name,
                "C:..\\" + name, (outside / name).string(), "F:\\" + name};
    }

    void expect_outside_untouched() const {
        for (const fs::path& dir : {outside, drives.root}) {
            EXPECT_EQ(read_file(dir / "OUT.CFG"), dos_text("SETSKILL 5\n"));
            EXPECT_EQ(read_file(dir / "OUT.DSC"), dos_text("0 . A.WAD outside\n"));
            struct stat info {};
            EXPECT_EQ(stat((dir / "OUT.WAD").c_str(), &info), 0) << "deleted: " << dir;
            EXPECT_EQ(info.st_mode & 0777, 0444u) << "attributes changed: " << dir;
        }
    }

    RunResult run(const std::string& config, const std::string& script,
                  std::vector<std::string> args = {}) {
        write_file(drives.c / "VELMORA2.CFG", dos_text(config));
        RunOptions options;
        options.args = std::move(args);
        options.script = script;
        return run_velmora(drives, options);
    }
};

TEST_F(DriveEscape, TheConfigurationNamedOnTheCommandLine) {
    for (const std::string& path : ways_to("OUT.CFG")) {
        RunResult result = run("", "key ENTER\n", {"+" + path});
        EXPECT_EQ(result.exit_code, 1) << path;
        EXPECT_EQ(result.err, "ERROR - configuration file not found\n") << path;
    }
    expect_outside_untouched();
}

// A host path holds slashes, which no DOS name may; the other ways name nothing.
TEST_F(DriveEscape, WadDirectoriesAndTheCatalogueOfTheConfiguration) {
    const std::string directories[] = {"..",        "..\\OUT",        "\\..\\OUT",
                                       "C:..\\OUT", outside.string(), "F:\\OUT"};
    for (const std::string& dir : directories) {
        RunResult result = run("WADDIR " + dir + "\n", "key ENTER\n", {"/R"});
        EXPECT_EQ(result.exit_code, 1) << dir;
        EXPECT_NE(result.err.find("ERROR - "), std::string::npos) << dir;
        EXPECT_FALSE(fs::exists(drives.c / "WADS.DSC")) << dir;
    }
    for (const std::string& path : ways_to("OUT.DSC")) {
        RunResult result = run("WADINFOFILE " + path + "\n", "key ENTER\n");
        EXPECT_EQ(result.exit_code, 1) << path;
        EXPECT_NE(result.err.find("ERROR - "), std::string::npos) << path;
    }
    expect_outside_untouched();
}

// With NOSEARCH the catalogue's lines make the list. F5 analyses each WAD where its line
// says it is; DEL deletes it there. Neither reaches a WAD outside the drives.
TEST_F(DriveEscape, TheCatalogueLinesForTheRescanAndTheDeletion) {
    const std::vector<std::string> lines = {
        "0 .. OUT.WAD", "0 \\..\\OUT OUT.WAD", "0 " + outside.string() + " OUT.WAD",
        "6 \\ OUT.WAD", "-1 . OUT.WAD",        "27 \\ OUT.WAD"};
    for (const std::string& line : lines) {
        write_file(drives.c / "WADS.DSC", dos_text(line + " out\n"));
        RunResult result = run("NOSEARCH\n", "key F5\nkey y\nkey ENTER\n");
        EXPECT_EQ(result.exit_code, 1) << line;
        EXPECT_EQ(result.err, "\nERROR - Error opening file OUT.WAD\n") << line;

        result = run("NOSEARCH\n", "key DEL\nkey y\nkey ENTER\n");
        EXPECT_EQ(result.exit_code, 0) << line << ": " << result.err;
    }
    expect_outside_untouched();
}

// READ PREVIOUS follows START.BAT to its response file; none outside the drives is read,
// so the options stay as the reading resets them.
TEST_F(DriveEscape, TheResponseFileOfStartBat) {
    write_file(drives.c / "WADS.DSC", dos_text("0 . A.WAD mine\n"));
    RunResult plain = run("", "key ENTER\n");
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    const std::string reset_options = read_file(drives.c / "START.OPT");
    for (const std::string& path : ways_to("OUT.OPT")) {
        write_file(drives.c / "START.BAT", dos_text("ECHO.| DOOM2 @" + path + "\n"));
        RunResult result = run("SETSKILL 1\n", "key R\nkey ENTER\n");
        ASSERT_EQ(result.exit_code, 0) << path << ": " << result.err;
        EXPECT_EQ(read_file(drives.c / "START.OPT"), reset_options) << path;
    }
    expect_outside_untouched();
}

} // namespace
