// Whole files read at once: in text mode the same text as the platform's text reading
// gives, byte by byte.
#include "run/whole_file.h"

#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WholeFileTest : ::testing::Test {
    InProcessMachine machine;
};

std::string read_by_bytes(const char* path, DosOpenMode mode) {
    DosFile* file = dos_open(path, mode);
    EXPECT_NE(file, nullptr) << path;
    std::string bytes;
    for (int c = file != nullptr ? dos_getc(file) : DOS_EOF; c != DOS_EOF; c = dos_getc(file)) {
        bytes += static_cast<char>(c);
    }
    if (file != nullptr) {
        dos_close(file);
    }
    return bytes;
}

} // namespace

TEST_F(WholeFileTest, TextAsTheTextModeReadsItAndBytesAsTheyAre) {
    const std::string piece(65536, 'x');
    const std::string cases[] = {
        "",
        "a\r\nb\r\n",
        "a\rb\r\r\n\r",
        "\r\r\r\n\n\r",
        "a\n\r",
        "one\r\n\x1Atwo\r\n",
        "one\r\x1A\n",
        "\x1A",
        std::string("\0\xFF\r\n\0", 5),
        // Longer than one piece of the read, a line end across its end, a Ctrl-Z after it.
        piece.substr(1) + "\r\nend\r\n",
        piece + piece + "\r",
        piece + "\r\n" + piece + "\x1A" + "rest",
        // A carriage return last in a piece, the end mark or a second one before its pair.
        piece.substr(1) + "\r\x1A\n",
        piece.substr(2) + "\r\r\n",
    };
    for (const std::string& bytes : cases) {
        write_file(machine.drives.c / "TEXT.TXT", bytes);
        std::string text = "stale";
        ASSERT_TRUE(read_whole_file("TEXT.TXT", DOS_READ_TEXT, text));
        EXPECT_EQ(text, read_by_bytes("TEXT.TXT", DOS_READ_TEXT)) << bytes.substr(0, 20);
        ASSERT_TRUE(read_whole_file("text.txt", DOS_READ_BINARY, text));
        EXPECT_EQ(text, bytes);
    }
    std::string text;
    EXPECT_FALSE(read_whole_file("MISSING.TXT", DOS_READ_TEXT, text));
}
