// The host processes velmora-play starts, the programs it looks for and its temporary
// directory.
#pragma once

#include <string>
#include <vector>

// How a program ended: its exit code, or the signal that killed it.
struct ProgramEnd {
    int exit_code = 0;
    int signal_number = 0; // 0 when it exited
};

// The exit code a shell gives for it: the program's own, or 128 + the signal.
int shell_status(const ProgramEnd& end);

// "ended with exit code 3", "was killed by signal 11 (Segmentation fault)".
std::string describe_end(const ProgramEnd& end);

// SIGTERM and SIGHUP end velmora-play, and so do SIGINT and SIGQUIT while it runs no
// program: from now on each is caught and noted, passed on to the program that runs, and
// no program is started after it. A signal ignored when velmora-play started stays ignored.
void catch_quit_signals();

// The quit signal that arrived, 0 for none.
int quit_signal();

// Runs a program with the same environment and waits for it. While it runs, Ctrl-C and
// Ctrl-\ reach only the program (as with a shell running it), and a SIGTERM or SIGHUP to
// velmora-play is passed on to it. The descriptors of inherited are left open for it.
// False when it cannot be started, with a message in error, or when a quit signal came
// first, with error empty.
bool run_program(const std::vector<std::string>& argv, const std::vector<int>& inherited,
                 ProgramEnd& end, std::string& error);

// The program's host path, looked up in PATH and in /usr/games (where Debian puts games,
// also when PATH lacks it), or the name itself when it holds a slash; "" when there is
// no such executable file.
std::string find_program(const std::string& name);

bool is_file(const std::string& path);

// The directory of velmora-play's own executable.
std::string own_directory();

// A fresh directory below TMPDIR (or /tmp), removed with everything in it at the end.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path; // "" when it could not be made
};

// Writes a file; false when it cannot be written completely.
bool write_text_file(const std::string& path, const std::string& text);
