// Kept directory handles: they are opened to be read where the host lets them be, and
// stand only for their directory where it does not.
#include "platform/dos/host_drives.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

constexpr uid_t NOBODY = 65534;

// Whether C:\LOCKED is entered and then lists nothing, as seen by a user other than root,
// whose permission bits hold: the exit code of the child that looks.
[[noreturn]] void enter_locked(const TempDrives& drives) {
    if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
        _exit(2);
    }
    std::string error;
    if (chdir(drives.c.c_str()) != 0 ||
        !host_drives_start(drives.drives_setting().c_str(), error) || !dos_change_dir("LOCKED")) {
        _exit(3);
    }
    char current[64];
    DosFindData found;
    bool there =
        dos_get_current_dir(0, current, sizeof current) && std::string(current) == "C:\\LOCKED";
    _exit(there && !dos_find_first("*.*", 0x37, &found) ? 0 : 4);
}

} // namespace

// A directory one may enter but not read (write and search permission only) is entered,
// and its search finds nothing, since its names cannot be read.
TEST(KeptDirectories, ADirectoryThatMayBeEnteredButNotReadIsEntered) {
    TempDrives drives;
    write_file(drives.c / "LOCKED" / "HIDDEN.WAD", "wad");
    fs::permissions(drives.c / "LOCKED", fs::perms::owner_write | fs::perms::owner_exec |
                                             fs::perms::group_exec | fs::perms::others_exec);
    EXPECT_EXIT(enter_locked(drives), ::testing::ExitedWithCode(0), "");
    fs::permissions(drives.c / "LOCKED", fs::perms::owner_all);
}
