// The host processes velmora-play starts, the programs it looks for and its temporary
// directory.
#pragma once

#include <string>
#include <vector>

// Runs a program with the same environment and waits for it. While it runs, Ctrl-C and
// Ctrl-\ reach only the program (as with a shell running it), and a SIGTERM or SIGHUP to
// velmora-play is passed on to it. Gives its exit code, 128 + the signal that ended it,
// or -1 with a message in error when it cannot be started.
int run_program(const std::vector<std::string>& argv, std::string& error);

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
