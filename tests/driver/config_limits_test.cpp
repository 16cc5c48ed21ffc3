// A configuration file of 10 MB, as a generated one or a damaged one may be: read to its end
// like a small one, with every keyword in it taken and a fault at its very end still found.
#include "config/config_file.h"

#include "driver/startup.h"

#include "run/program_state.h"
#include "run/wad_records.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr size_t TEN_MEGABYTES = 10u << 20;

// Comment lines and blank runs with a WADDIR between every few thousand of them, up to the
// list's capacity, then what ends the file.
std::string ten_megabytes(const std::string& end) {
    const std::string filler = "# " + std::string(96, '-') + "\r\n \t \r\n\r\n";
    const size_t per_directory = TEN_MEGABYTES / WAD_DIR_LIST_CAPACITY / filler.size() + 1;
    std::string text;
    text.reserve(TEN_MEGABYTES + 4096);
    for (int dir = 0; dir < WAD_DIR_LIST_CAPACITY; ++dir) {
        for (size_t i = 0; i < per_directory; ++i) {
            text += filler;
        }
        text += "WADDIR W" + std::to_string(dir) + "\r\n";
    }
    return text + end;
}

TEST(ConfigLimits, ATenMegabyteFileIsReadToItsEnd) {
    InProcessMachine machine;
    std::string text = ten_megabytes("SETSKILL 5\r\n");
    ASSERT_GE(text.size(), TEN_MEGABYTES);
    write_file(machine.drives.c / "VELMORA2.CFG", text);
    read_config_file();
    EXPECT_EQ(program_state.launch.skill, 5);
    ASSERT_EQ(program_state.wad_dirs.count, WAD_DIR_LIST_CAPACITY);
    EXPECT_STREQ(program_state.wad_dirs.items[WAD_DIR_LIST_CAPACITY - 1]->path, "W399");
}

TEST(ConfigLimitsDeathTest, ATokenTooLongAtTheEndOfTenMegabytesIsFound) {
    InProcessMachine machine;
    write_file(machine.drives.c / "VELMORA2.CFG",
               ten_megabytes("SETSKILL 5\r\nDOOMDIR " + std::string(CONFIG_TOKEN_MAX + 1, 'D')));
    EXPECT_EXIT(read_config_file(), ::testing::ExitedWithCode(1),
                "^ERROR - Token too long in configuration file\n$");
}

} // namespace
