// The notes' numbers: digits alone, each no larger than 64 bits hold, whatever their count
// of digits; a note that breaks the form leaves the file without notes. Notes written
// anew hold each number's digits without leading zeros.
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The notes file kept for WADS.DSC, with its two header lines and nothing noted.
fs::path empty_notes(const InProcessMachine& machine) {
    write_file(machine.drives.c / "WADS.DSC", "0 WADS A.WAD Alpha\r\n");
    DosFileNote none{};
    EXPECT_TRUE(dos_keep_file_notes("WADS.DSC", &none, 0));
    for (const fs::directory_entry& entry :
         fs::directory_iterator(machine.drives.state_home() / "velmora2")) {
        return entry.path();
    }
    return {};
}

TEST(FileNotes, EveryCountOfDigitsReadsAsItsNumberUpToSixtyFourBits) {
    InProcessMachine machine;
    fs::path notes = empty_notes(machine);
    ASSERT_FALSE(notes.empty());
    const std::string header = read_file(notes);
    const struct {
        const char* key;
        bool read;
        uint64_t value;
    } cases[] = {
        {"7", true, 7},
        {"12345678", true, 12345678},
        {"123456789", true, 123456789},
        {"1234567890123456", true, 1234567890123456},
        {"1234567890123456789", true, 1234567890123456789},
        {"12345678901234567890", true, 12345678901234567890u},
        {"18446744073709551615", true, UINT64_MAX},
        {"000000000000000000000000018446744073709551615", true, UINT64_MAX},
        {"0000000000000000000000000000042", true, 42},
        {"18446744073709551616", false, 0},
        {"18446744073709551620", false, 0},
        {"99999999999999999999", false, 0},
        {"184467440737095516150", false, 0},
        {"1234567a", false, 0},
        {"12345678a", false, 0},
        {"1234567:", false, 0},
        {"1234567/", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {"1 ", true, 1},
        {"1  ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The same file twice, its numbers once with leading zeros.
        write_file(notes, header + "2049 1311021 1766698000123456789 " + c.key + "\n" +
                              "0002049 00000001311021 0001766698000123456789 1\n");
        DosFileNote read[2] = {};
        int count = dos_read_file_notes("WADS.DSC", read, 2);
        if (!c.read) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_EQ(count, 2);
        EXPECT_EQ(read[0].key, c.value);
        EXPECT_EQ(read[1].key, 1u);
        EXPECT_NE(read[0].identity, 0u);
        EXPECT_EQ(read[0].identity, read[1].identity);
    }
}

TEST(FileNotes, NumbersOfEveryCountOfDigitsAreWrittenAsTheyWereRead) {
    InProcessMachine machine;
    fs::path notes = empty_notes(machine);
    ASSERT_FALSE(notes.empty());
    const std::string header = read_file(notes);
    const std::string lines = "0 7 10 99\n"
                              "100 12345678 99999999 100000000\n"
                              "1234567890123456 9999999999999999 10000000000000000 1\n"
                              "12345678901234567890 18446744073709551615 42 9\n";
    write_file(notes, header + lines);
    DosFileNote read[4] = {};
    ASSERT_EQ(dos_read_file_notes("WADS.DSC", read, 4), 4);
    // Kept again over a file without them, so that they are written, not found as they are.
    write_file(notes, header);
    EXPECT_TRUE(dos_keep_file_notes("WADS.DSC", read, 4));
    EXPECT_EQ(read_file(notes), header + lines);
}

} // namespace
