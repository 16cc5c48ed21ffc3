// Stream files: the DOS text convention both ways, untranslated reads, and writes that
// replace the old file only once they are complete.
#include "platform/dos/host_drives.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the stream functions on temporary drives and checks results from both sides: through DOS
// opens and by looking at the host files directly. Each test gets fresh drives with C's directory
// as the current one, so names without a drive land there. Write tests compare the host directory
// before and after dos_close or dos_close_all, since closing is what puts new contents in place.
// Listing the host names also shows whether an abandoned or refused write left anything behind.
struct DosFilesTest : ::testing::Test {
    void SetUp() override {
        fs::current_path(drives.c);
        std::string error;
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(host_drives_start(drives.drives_setting().c_str(), error)) << error;
    }
    void TearDown() override {
        // Closes streams that a test left open when an ASSERT ended it early.
        dos_close_all();
        std::error_code ignored;
        fs::current_path(previous_cwd, ignored);
    }

    // Every host name in drive C's directory.
    std::vector<std::string> host_names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(drives.c)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order, so the names are sorted for comparison; upper case
        // comes before lower case.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDrives drives;
    // Taken when the fixture is constructed, before SetUp changes the directory.
    fs::path previous_cwd = fs::current_path();
};

using Names = std::vector<std::string>;

// Reads byte by byte through dos_getc until DOS_EOF. A failed open gives a marker text instead of
// an empty string, so it cannot pass for an empty file.
std::string read_all_bytes(const char* path, DosOpenMode mode) {
    DosFile* file = dos_open(path, mode);
    if (file == nullptr) {
        return "<not opened>";
    }
    std::string bytes;
    // c stays an int so that a byte of 0xFF can be told from DOS_EOF; one of the text cases holds
    // such a byte.
    for (int c = dos_getc(file); c != DOS_EOF; c = dos_getc(file)) {
        bytes += static_cast<char>(c);
    }
    dos_close(file);
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reading

TEST_F(DosFilesTest, TextReadingDropsCarriageReturnBeforeLineFeedAndStopsAtCtrlZ) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r\r\n", "a\rb\r\n"},
        {"a\n\r", "a\n\r"},
        {"one\r\n\x1Atwo\r\n", "one\n"},
        {std::string("\0\xFF\r\n", 4), std::string("\0\xFF\n", 3)},
        // A carriage return at the end of one read of the host file, its line feed in the
        // next.
        {std::string(4095, 'x') + "\r\nend", std::string(4095, 'x') + "\nend"},
    };
    for (const Case& c : cases) {
        write_file(drives.c / "TEXT.TXT", c.bytes);
        EXPECT_EQ(read_all_bytes("TEXT.TXT", DOS_READ_TEXT), c.text);
        // The lower-case name must open the same file, and binary mode must return the carriage
        // returns and everything after Ctrl-Z.
        EXPECT_EQ(read_all_bytes("text.txt", DOS_READ_BINARY), c.bytes);
    }
}

TEST_F(DosFilesTest, ReadAndSeekInBothModes) {
    // Offsets used below: PWAD is 0 to 3, the first line end 4 and 5, Ctrl-Z 6, the second line
    // end 7 and 8, and "rest" 9 to 12.
    write_file(drives.c / "DATA.BIN", "PWAD\r\n\x1A\r\nrest");
    DosFile* binary = dos_open("DATA.BIN", DOS_READ_BINARY);
    ASSERT_NE(binary, nullptr);
    char buffer[32] = {};
    EXPECT_EQ(dos_read(binary, buffer, 4), 4U);
    EXPECT_EQ(std::string(buffer, 4), "PWAD");
    ASSERT_TRUE(dos_seek(binary, 9));
    EXPECT_EQ(dos_read(binary, buffer, sizeof buffer), 4U);
    EXPECT_EQ(std::string(buffer, 4), "rest");
    EXPECT_EQ(dos_getc(binary), DOS_EOF);
    // Seeking beyond the 13 bytes succeeds; only the read that follows shows the end, by returning
    // 0.
    ASSERT_TRUE(dos_seek(binary, 100));
    EXPECT_EQ(dos_read(binary, buffer, sizeof buffer), 0U);
    EXPECT_TRUE(dos_close(binary));

    DosFile* text = dos_open("DATA.BIN", DOS_READ_TEXT);
    ASSERT_NE(text, nullptr);
    // Six bytes of the file become five of text, as the carriage return is dropped, and the count
    // returned is that of the text.
    EXPECT_EQ(dos_read(text, buffer, sizeof buffer), 5U);
    EXPECT_EQ(std::string(buffer, 5), "PWAD\n");
    EXPECT_EQ(dos_getc(text), DOS_EOF) << "Ctrl-Z ends the text";
    // A seek past the Ctrl-Z reads on.
    ASSERT_TRUE(dos_seek(text, 7));
    EXPECT_EQ(dos_read(text, buffer, sizeof buffer), 5U);
    EXPECT_EQ(std::string(buffer, 5), "\nrest");
    EXPECT_TRUE(dos_close(text));
}

TEST_F(DosFilesTest, OnlyExistingFilesOpenForReading) {
    fs::create_directories(drives.c / "dir");
    // In turn: no such file, a directory, a drive's root, a drive that is not set up, a missing
    // directory, and a base of nine characters where DOS allows eight.
    const char* paths[] = {"MISSING.TXT", "DIR", "C:\\", "Q:X.TXT", "NO\\X.TXT", "LONGNAMEX.TXT"};
    for (const char* path : paths) {
        EXPECT_EQ(dos_open(path, DOS_READ_TEXT), nullptr) << path;
    }
}

// ---------------------------------------------------------------------------------------
// Writing

TEST_F(DosFilesTest, TextWritingEndsLinesWithCarriageReturnAndLineFeed) {
    DosFile* file = dos_open("C:\\START.BAT", DOS_WRITE_TEXT);
    ASSERT_NE(file, nullptr);
    // The length counts the text before translation: 10 bytes up to the line feed and 5 for DOOM2.
    // The line stays open, and the next call continues it.
    EXPECT_TRUE(dos_write(file, "@ECHO OFF\nDOOM2", 15));
    EXPECT_TRUE(dos_printf(file, " %s %d\n", "@START.OPT", 7));
    // Formatted output this long must arrive whole, not cut to a small fixed buffer.
    std::string long_line(700, 'w');
    EXPECT_TRUE(dos_printf(file, "%s\n", long_line.c_str()));
    EXPECT_TRUE(dos_close(file));
    EXPECT_EQ(read_file(drives.c / "START.BAT"),
              "@ECHO OFF\r\nDOOM2 @START.OPT 7\r\n" + long_line + "\r\n");
    EXPECT_EQ(read_all_bytes("START.BAT", DOS_READ_TEXT),
              "@ECHO OFF\nDOOM2 @START.OPT 7\n" + long_line + "\n");
}

TEST_F(DosFilesTest, OldFileStaysUntilTheNewOneIsClosed) {
    write_file(drives.c / "start.opt", "old");
    fs::permissions(drives.c / "start.opt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    DosFile* file = dos_open("START.OPT", DOS_WRITE_TEXT);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(dos_write(file, "new\n", 4));
    // Until the close, both the host and a second DOS stream must still see the old contents.
    EXPECT_EQ(read_file(drives.c / "start.opt"), "old");
    EXPECT_EQ(read_all_bytes("START.OPT", DOS_READ_BINARY), "old");
    EXPECT_TRUE(dos_close(file));
    // The host name and permissions of the old file are kept.
    EXPECT_EQ(host_names(), Names{"start.opt"});
    EXPECT_EQ(read_file(drives.c / "start.opt"), "new\r\n");
    EXPECT_EQ(fs::status(drives.c / "start.opt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write through a link to a file on the drives goes over the file it leads to, as that
// file's permissions allow and with them kept: a link's own permissions are not its file's.
TEST_F(DosFilesTest, AWriteThroughALinkTakesThePermissionsOfTheFileItLeadsTo) {
    using fs::perms;
    struct Case {
        const char* link;
        perms permissions;
        bool written;
    };
    const Case cases[] = {
        {"SHARED.TXT", perms::owner_read | perms::owner_write | perms::group_read, true},
        {"LOCKED.TXT", perms::owner_read | perms::group_read, false},
    };
    auto target = [&](const Case& c) { return drives.d / (std::string("to-") + c.link); };
    for (const Case& c : cases) {
        write_file(target(c), "old");
        fs::permissions(target(c), c.permissions);
        fs::create_symlink(target(c), drives.c / c.link);
    }
    for (const Case& c : cases) {
        DosFile* file = dos_open(c.link, DOS_WRITE_TEXT);
        EXPECT_EQ(file != nullptr, c.written) << c.link;
        if (file != nullptr) {
            EXPECT_TRUE(dos_write(file, "new", 3));
            EXPECT_TRUE(dos_close(file));
        }
        EXPECT_EQ(read_file(target(c)), c.written ? "new" : "old") << c.link;
        EXPECT_EQ(fs::status(target(c)).permissions(), c.permissions) << c.link;
        // The link must survive: replacing the file by name at the link's own path would leave a
        // plain file on C and the old target on D.
        EXPECT_TRUE(fs::is_symlink(drives.c / c.link)) << c.link;
    }
}

TEST_F(DosFilesTest, FilesThatCannotBeCreatedAreRefused) {
    write_file(drives.c / "LOCKED.DSC", "locked");
    fs::permissions(drives.c / "LOCKED.DSC", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directories(drives.c / "dir");
    const char* paths[] = {"LOCKED.DSC", "NODIR\\WADS.DSC", "DIR", "LONG NAME.DSC", "Q:WADS.DSC"};
    for (const char* path : paths) {
        EXPECT_EQ(dos_open(path, DOS_WRITE_TEXT), nullptr) << path;
    }
    EXPECT_EQ(read_file(drives.c / "LOCKED.DSC"), "locked");
    // A refused open must not leave a new or temporary file in the directory.
    EXPECT_EQ(host_names(), (Names{"LOCKED.DSC", "dir"}));
}

TEST_F(DosFilesTest, CloseAllAbandonsUnfinishedWrites) {
    write_file(drives.c / "WADS.DSC", "old catalogue");
    write_file(drives.c / "A.WAD", "PWAD");
    DosFile* writing = dos_open("WADS.DSC", DOS_WRITE_TEXT);
    DosFile* made = dos_open("START.BAT", DOS_WRITE_TEXT);
    DosFile* reading = dos_open("A.WAD", DOS_READ_BINARY);
    ASSERT_TRUE(writing != nullptr && made != nullptr && reading != nullptr);
    EXPECT_TRUE(dos_write(writing, "new", 3));
    dos_close_all();
    EXPECT_EQ(read_file(drives.c / "WADS.DSC"), "old catalogue");
    // START.BAT had no old version, so abandoning it must leave no file of that name at all.
    EXPECT_EQ(host_names(), (Names{"A.WAD", "WADS.DSC"}));
    // The pointer is stale by now, so dos_close has to recognise that it is no longer an open
    // stream and return false.
    EXPECT_FALSE(dos_close(writing)) << "closed already";
}

TEST_F(DosFilesTest, FailedWriteLeavesTheOldFileAndNothingBehind) {
    write_file(drives.c / "WADS.DSC", "old catalogue");
    // The size limit applies to a whole process, so a child takes it and the test runner keeps its
    // own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 64 bytes leave room for the first line, 12 bytes once translated, but not for the 102
        // bytes of the second.
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        DosFile* file = dos_open("WADS.DSC", DOS_WRITE_TEXT);
        int fault = 0;
        fault |= file == nullptr ? 1 : 0;
        fault |= dos_write(file, "short line\n", 11) ? 0 : 2;
        std::string line(100, 'x');
        // From here on success is the fault: the write past the limit must fail, and so must each
        // later call on the stream. Were this write and the close both to succeed, the child would
        // exit with 4 + 16 = 20 if nothing else went wrong.
        fault |= dos_printf(file, "%s\n", line.c_str()) ? 4 : 0;
        fault |= dos_write(file, "x", 1) ? 8 : 0;
        fault |= dos_close(file) ? 16 : 0;
        // _exit skips destructors and exit handlers, so the child does not clean up the fixture it
        // shares with the parent.
        _exit(fault);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Passing a file size limit raises SIGXFSZ, which by default kills the process, so a normal
    // exit also shows that the signal did not end the child.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "fault bits: 1 open, 2 first write, 4 write past the "
                                         "limit, 8 write after a failure, 16 close";
    EXPECT_EQ(read_file(drives.c / "WADS.DSC"), "old catalogue");
    EXPECT_EQ(host_names(), Names{"WADS.DSC"});
}

TEST_F(DosFilesTest, StreamOperationsRefuseTheWrongMode) {
    write_file(drives.c / "A.TXT", "a");
    DosFile* reading = dos_open("A.TXT", DOS_READ_TEXT);
    DosFile* writing = dos_open("B.TXT", DOS_WRITE_TEXT);
    ASSERT_TRUE(reading != nullptr && writing != nullptr);
    EXPECT_FALSE(dos_write(reading, "x", 1));
    EXPECT_EQ(dos_getc(writing), DOS_EOF);
    EXPECT_FALSE(dos_seek(writing, 0));
    // The refused write must not have moved or broken the reading stream.
    EXPECT_EQ(dos_getc(reading), 'a');
    EXPECT_TRUE(dos_close(writing));
    EXPECT_TRUE(dos_close(reading));
    // Closing a stream that nothing was written to still creates the file, empty.
    EXPECT_EQ(read_file(drives.c / "B.TXT"), "");
    EXPECT_FALSE(dos_close(nullptr));
}
