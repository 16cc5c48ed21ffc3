// Untranslated reads of every size, before and after seeks: small ones come through the
// stream's buffer, large ones straight into the caller's memory, and either way the bytes
// are the file's, in order, up to its end.
#include "platform/dos/host_drives.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks reads against a copy of the file kept in memory. The test writes 70000 known bytes, then
// runs each list of steps on a freshly opened stream, tracking in its own position where the next
// read should begin. A step may seek first or read on from the last one, so the steps of a case
// depend on their order.
struct Step {
    long seek; // -1: read on from where the last read ended
    size_t size;
};

TEST(DosFileReads, EverySizeAndSeekGivesTheFilesBytes) {
    TempDrives drives;
    fs::path previous = fs::current_path();
    fs::current_path(drives.c);
    std::string error;
    ASSERT_TRUE(host_drives_start(drives.drives_setting().c_str(), error)) << error;
    std::string bytes;
    for (int i = 0; i < 70000; ++i) {
        // The i / 251 term keeps blocks apart: i * 7 alone repeats every 256 bytes, so a read 4096
        // bytes off would look right. With it, byte 0 is 0 and byte 4096 is 16.
        bytes += static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    write_file(drives.c / "DATA.BIN", bytes);

    const struct {
        const char* label;
        std::vector<Step> steps;
    } cases[] = {
        {"a header, then a directory far on", {{-1, 12}, {40000, 16 * 1000}}},
        {"exactly a buffer, then one byte", {{-1, 4096}, {-1, 1}}},
        {"a byte short of a buffer, then a large read", {{-1, 4095}, {-1, 9000}}},
        {"a large read from part of the buffer", {{-1, 100}, {-1, 65536}}},
        {"large reads past the end", {{69000, 4096}, {-1, 4096}}},
        {"a seek back after a large read", {{0, 65536}, {10, 20}}},
        {"a seek past the end", {{80000, 5000}}},
        {"a directory that the header's read holds", {{-1, 12}, {200, 16 * 100}}},
        {"a seek to the end of the buffered bytes", {{-1, 12}, {4096, 10}}},
        {"a seek back into the buffer after a large read, then on past it",
         {{-1, 12}, {-1, 20000}, {100, 5000}, {-1, 10}}},
    };
    for (const auto& c : cases) {
        DosFile* file = dos_open("DATA.BIN", DOS_READ_BINARY);
        ASSERT_NE(file, nullptr) << c.label;
        size_t position = 0;
        for (const Step& step : c.steps) {
            if (step.seek >= 0) {
                ASSERT_TRUE(dos_seek(file, static_cast<uint32_t>(step.seek))) << c.label;
                position = static_cast<size_t>(step.seek);
            }
            std::string got(step.size, '\0');
            size_t read = dos_read(file, got.data(), step.size);
            // The guard is needed because substr throws for a start beyond the end, as after the
            // seek to 80000. A read of 4096 at 69000 expects the last 1000 bytes, and the next
            // one, at 70000, expects none.
            std::string expected = position < bytes.size() ? bytes.substr(position, step.size) : "";
            EXPECT_EQ(read, expected.size()) << c.label;
            EXPECT_TRUE(got.substr(0, read) == expected) << c.label;
            // Advances by what was read, not by what was asked for, so a short read at the end
            // leaves position at the end.
            position += read;
        }
        EXPECT_TRUE(dos_close(file)) << c.label;
    }
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

} // namespace
