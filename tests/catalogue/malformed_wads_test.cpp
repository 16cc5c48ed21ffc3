// WAD files as broken or as large as real collections hold them, scanned by the real program
// with little memory to spare: each broken one ends the run with the analyser's message, and
// no count or offset in a header makes the program ask for memory by it.
#include "support/test_machine.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Enough for the program; far too little for a lump directory of two billion entries.
constexpr long MEMORY_LIMIT = 256L << 20;

std::string with_u32(std::string wad, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        wad[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return wad;
}

std::string with_count(const std::string& wad, uint32_t count) {
    return with_u32(wad, 4, count);
}

std::string with_offset(const std::string& wad, uint32_t offset) {
    return with_u32(wad, 8, offset);
}

RunResult rescan(const TempDrives& drives) {
    RunOptions options;
    options.args = {"/R"};
    options.memory_limit = MEMORY_LIMIT;
    return run_velmora(drives, options);
}

TEST(MalformedWads, EachEndsTheRunWithTheAnalysersMessage) {
    const std::string one_lump = make_wad({{"MAP01", 0}});
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"a lump count of 2,147,483,647 in a small file", with_count(one_lump, 0x7FFFFFFF)},
        {"a count of 100 million, a directory of 1.6 GB", with_count(one_lump, 100000000)},
        {"a directory offset past the end", with_offset(one_lump, 4096)},
        {"a directory offset that is negative as a signed number",
         with_offset(one_lump, 0x80000000)},
        {"a directory that would run past 4 GiB", with_count(with_offset(one_lump, 0xFFFFFFF8), 2)},
        {"a directory that ends inside an entry", one_lump.substr(0, one_lump.size() - 5)},
    };
    for (const auto& c : cases) {
        TempDrives drives;
        write_file(drives.c / "BROKEN.WAD", c.bytes);
        RunResult result = rescan(drives);
        EXPECT_EQ(result.exit_code, 1) << c.label;
        EXPECT_EQ(result.out, "Searching for WAD files ... ") << c.label;
        EXPECT_EQ(result.err, "\nERROR - Error reading file BROKEN.WAD\n") << c.label;
        EXPECT_FALSE(fs::exists(drives.c / "WADS.DSC")) << c.label;
    }
}

// A count at or below zero reads no entry, and names are the first eight bytes up to a NUL
// whatever bytes they hold; past 32,767 and 65,535 entries every entry still counts.
TEST(MalformedWads, OddButReadableWadsAreAnalysed) {
    TempDrives drives;
    write_file(drives.c / "NEGATIVE.WAD",
               with_count(make_wad({{"MAP01", 0}, {"DEMO1"}}), 0xFFFFFFFF));
    write_wad(drives.c / "NAMES.WAD", {{"MAP01XYZ", 0},
                                       {"DEMOXXXX"},
                                       {"map\xB2", 0},
                                       {"\xE9\xFF\x80\x81MAP2"},
                                       {std::string("DS\0PLAYP", 8), 0}});
    std::vector<Lump> forty(40000, Lump{"THINGS"});
    forty[32768] = {"TROOA1"};
    forty[39999] = {"MAP01", 0};
    write_wad(drives.c / "FORTY.WAD", forty);
    std::vector<Lump> seventy(70000, Lump{"THINGS"});
    seventy[65536] = {"MAP02", 0};
    seventy[69999] = {"DSPISTOL"};
    write_wad(drives.c / "SEVENTY.WAD", seventy);

    RunResult result = rescan(drives);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    auto line = [](const std::string& file, const std::string& summary) {
        std::string padded = summary;
        padded.resize(16, ' ');
        return "0 . " + file + " " + padded + "\n";
    };
    EXPECT_EQ(read_file(drives.c / "WADS.DSC"),
              dos_text(line("FORTY.WAD", "M01       p") + line("NAMES.WAD", "M01       dsg") +
                       line("NEGATIVE.WAD", "-") + line("SEVENTY.WAD", "M02       s")));
}

} // namespace
