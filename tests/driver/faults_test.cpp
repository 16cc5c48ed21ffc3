// Faults of the machine the program runs on, as root sees them in CI: a WAD that is no WAD
// by the time it is analysed, directories the user may not read, and a start directory the
// user may not write. Permissions hold only for a user without privileges, so those runs
// drop them.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

namespace {

const std::vector<Lump> A_WAD = {{"MAP01", 0}, {"THINGS"}};

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The scan looks at a file's name and size only; what it holds shows when F5 or A analyse
// it, so a WAD the scan found may have become anything by then.
TEST(Faults, AWadTurnedIntoSomethingElseEndsTheRescanAndTheAutoSelect) {
    const struct {
        const char* label;
        std::string bytes;
        const char* message;
    } files[] = {
        {"no WAD", "THIS IS NO WAD FILE", "\nERROR - File JUNK.WAD is not a WAD file\n"},
        {"a WAD cut after its header", make_wad(A_WAD).substr(0, 20),
         "\nERROR - Error reading file JUNK.WAD\n"},
    };
    const struct {
        const char* label;
        const char* script;
    } commands[] = {
        {"F5", "key F5\nkey y\nkey ENTER\n"},
        {"A", "key A\nkey ENTER\n"},
    };
    for (const auto& file : files) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(file.label) + " at " + command.label);
            TempDrives drives;
            write_wad(drives.c / "A.WAD", A_WAD);
            write_file(drives.c / "JUNK.WAD", file.bytes);
            write_file(drives.c / "VELMORA2.CFG", dos_text("AUTOINCLUDE JUNK.WAD\n"));
            const std::string catalogue = dos_text("0 . A.WAD mine\n0 . JUNK.WAD mine too\n");
            write_file(drives.c / "WADS.DSC", catalogue);
            RunOptions options;
            options.script = command.script;
            RunResult result = run_velmora(drives, options);
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_EQ(result.err, file.message);
            EXPECT_EQ(read_file(drives.c / "WADS.DSC"), catalogue);
            EXPECT_EQ(names_in(drives.c),
                      (std::set<std::string>{"A.WAD", "JUNK.WAD", "VELMORA2.CFG", "WADS.DSC"}));
        }
    }
}

// A directory the user may not read holds nothing the search can see, and nothing below it
// is reached; the rest of the tree is searched as usual.
TEST(Faults, ADirectoryThatCannotBeReadYieldsNoWads) {
    TempDrives drives;
    write_wad(drives.d / "WADS" / "A.WAD", A_WAD);
    write_wad(drives.d / "WADS" / "LOCKED" / "B.WAD", A_WAD);
    write_wad(drives.d / "WADS" / "LOCKED" / "DEEP" / "C.WAD", A_WAD);
    write_wad(drives.d / "WADS" / "OPEN" / "D.WAD", A_WAD);
    fs::permissions(drives.d / "WADS" / "LOCKED", fs::perms::none);
    RunOptions options;
    options.args = {"/R"};
    options.unprivileged = true;

    write_file(drives.c / "VELMORA2.CFG", dos_text("WADDIR D:\\WADS /S\n"));
    RunResult result = run_velmora(drives, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string map_one = "M01" + std::string(13, ' ');
    EXPECT_EQ(read_file(drives.c / "WADS.DSC"),
              dos_text("4 \\WADS A.WAD " + map_one + "\n4 \\WADS\\OPEN D.WAD " + map_one + "\n"));

    write_file(drives.c / "VELMORA2.CFG", dos_text("WADDIR D:\\WADS\\LOCKED /S\n"));
    result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "No WAD files found!\n");
    EXPECT_FALSE(fs::exists(drives.c / "WADS.DSC"));
}

// Nothing can be made in a start directory the user may not write: the first file the run
// writes there fails with its message, and the directory is left as it was.
TEST(Faults, AReadOnlyStartDirectoryGetsNoFileAndKeepsItsOwn) {
    const struct {
        const char* label;
        bool catalogue_there;
        const char* args;
        const char* message;
    } cases[] = {
        {"a rescan writes the catalogue first", false, "/R",
         "\nERROR - Cannot write WAD info file\n"},
        {"without a rescan START.BAT comes first", true, nullptr,
         "ERROR - Cannot create file, disk full ?\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDrives drives;
        write_wad(drives.d / "A.WAD", A_WAD);
        write_file(drives.c / "VELMORA2.CFG", dos_text("WADDIR D:\\\n"));
        if (c.catalogue_there) {
            write_file(drives.c / "WADS.DSC", dos_text("4 \\ A.WAD mine\n"));
        }
        std::set<std::string> before = names_in(drives.c);
        fs::permissions(drives.c,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        RunOptions options;
        options.unprivileged = true;
        if (c.args != nullptr) {
            options.args = {c.args};
        }
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(names_in(drives.c), before);
    }
}

} // namespace
