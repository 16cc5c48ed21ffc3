// A terminal smaller than the page is asked to grow to 80 by 30 first. The test is the
// terminal, on a pseudo-terminal of its own: it sees the request and, as xterm does,
// carries it out, or leaves it unanswered as a terminal without the operation does.
#include "screen_harness.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Plays the terminal for the velmora binary: a child process runs on a pseudo-terminal while the
// test holds the master side, reads what the program writes and resizes the terminal or stays
// silent. All output gathers in one string, which the waiting calls extend and the checks search.
// A test waits for the size request before it resizes, and calls end last, since that reaps the
// child and clears its pid.
constexpr int POLL_SLICE_MS = 50;
// The waits count rounds of read_some, at most 60000 / 50 = 1200. A round that returns early with
// data counts as a full slice.
constexpr int LIMIT_MS = 60000;

struct PtyRun {
    pid_t pid = -1;
    int master = -1;
    std::string output;
    int exit_code = -1;

    PtyRun(const TempDrives& drives, int width, int height) {
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
        write_file(drives.c / "WADS.DSC", dos_text("0 . A.WAD A level\n"));
        winsize size{};
        size.ws_col = static_cast<unsigned short>(width);
        size.ws_row = static_cast<unsigned short>(height);
        std::vector<std::string> env_text;
        for (const auto& [name, value] : velmora_environment(
                 drives,
                 {{"VELMORA_DISPLAY", "terminal"}, {"TERM", "xterm"}, {"LANG", "C.UTF-8"}})) {
            env_text.push_back(name + "=" + value);
        }
        // The pointers lead into the strings of env_text, so they are taken only once that list is
        // complete; adding to it later could move the strings. execve needs the closing null
        // pointer.
        std::vector<char*> envp;
        for (std::string& entry : env_text) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string binary = VELMORA_BINARY;
        char* argv[] = {binary.data(), nullptr};
        // The child gets the pseudo-terminal as its controlling terminal and as standard input,
        // output and error. The size is passed here so that the program already finds it at its
        // first look.
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            if (chdir(drives.c.c_str()) == 0) {
                execve(argv[0], argv, envp.data());
            }
            // _exit skips the exit handlers and buffered output that the child copied from the
            // test program. 127 is the shell's code for a command that could not be run.
            _exit(127);
        }
    }
    ~PtyRun() {
        // end sets pid to -1 after reaping, so a number the system may have given to another
        // process is not killed. kill with -1 would signal every process it may reach.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) {
            close(master);
        }
    }
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    // Reads what comes within the slice; false once the terminal has closed.
    bool read_some() {
        pollfd fd = {master, POLLIN, 0};
        // Silence within the slice is no end: the caller only goes round again.
        if (poll(&fd, 1, POLL_SLICE_MS) <= 0) {
            return true;
        }
        char buffer[4096];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<size_t>(got));
        }
        // On Linux, reading the master fails once the child's side is closed, so an error counts
        // as the end just as 0 bytes do.
        return got > 0;
    }
    // Reads until text has come or the program ended; whether it came.
    bool wait_for(const std::string& text) {
        // The whole output is searched each time, so a text split over two reads is found, and so
        // is one that came earlier.
        for (int waited = 0; output.find(text) == std::string::npos && waited < LIMIT_MS;
             waited += POLL_SLICE_MS) {
            if (!read_some()) {
                break;
            }
        }
        return output.find(text) != std::string::npos;
    }
    void resize(int width, int height) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(width);
        size.ws_row = static_cast<unsigned short>(height);
        // Setting the size on the master also makes the kernel send SIGWINCH to the foreground
        // program, which is how it learns of the change.
        ioctl(master, TIOCSWINSZ, &size);
    }
    // The output is drained before the wait, because a program blocked on a full terminal buffer
    // would never exit. The result is the exit code, or 128 plus the signal: 143 for SIGTERM,
    // which is 15.
    int end() {
        for (int waited = 0; waited < LIMIT_MS && read_some(); waited += POLL_SLICE_MS) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST(TerminalSize, ATerminalThatGrowsWhenAskedShowsThePage) {
    // The request gives rows before columns, and only the side that is too small is raised: 100 by
    // 20 asks for 30 rows and keeps 100 columns, 60 by 40 keeps 40 rows and asks for 80 columns.
    const struct {
        int width;
        int height;
        const char* request;
    } cases[] = {{80, 24, "\x1b[8;30;80t"}, {100, 20, "\x1b[8;30;100t"}, {60, 40, "\x1b[8;40;80t"}};
    for (const auto& c : cases) {
        TempDrives drives;
        PtyRun run(drives, c.width, c.height);
        // The + 1 skips the escape character, so that a failure message does not itself ask the
        // tester's terminal to resize.
        ASSERT_TRUE(run.wait_for(c.request)) << c.request + 1 << "\n" << run.output;
        run.resize(std::max(c.width, 80), std::max(c.height, 30));
        EXPECT_TRUE(run.wait_for("Velmora2")) << run.output;
        ASSERT_EQ(write(run.master, "\x1b", 1), 1);
        EXPECT_EQ(run.end(), 1) << run.output;
        EXPECT_EQ(run.output.find("the terminal is"), std::string::npos) << run.output;
    }
}

TEST(TerminalSize, ATerminalThatDoesNotAnswerIsToldHowToGrow) {
    TempDrives drives;
    PtyRun run(drives, 80, 24);
    ASSERT_TRUE(run.wait_for("\x1b[8;30;80t")) << run.output;
    // No resize is sent, so the program has to give up by itself while end keeps reading.
    EXPECT_EQ(run.end(), 1);
    // Standard error goes to the same terminal, whose output processing turns each line break into
    // \r\n.
    EXPECT_NE(run.output.find("velmora: the terminal is 80 by 24; the page needs at least 80 by "
                              "30: make its window larger (in tmux: tmux resize-window -x 80 -y "
                              "30)\r\nERROR - You need a VGA videocard for this utility"),
              std::string::npos)
        << run.output;
}

} // namespace
