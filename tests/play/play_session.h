// Runs of the real velmora-play, which runs the real velmora on the headless machine and
// then the real DOSBox or source port: output read through a pseudo-terminal (so that the
// port writes it line by line), bounded waits on what it prints and on its end.
#pragma once

#include "support/test_machine.h"

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct PlayRunOptions {
    std::vector<std::string> args; // velmora-play's own and the launcher's
    fs::path cwd;                  // the start directory
    std::string script = "key ENTER\n";
    std::vector<std::pair<std::string, std::string>> env; // more settings, or replacements
    std::vector<std::string> unset;                       // settings left out
    // The velmora-play to run: the built one, or a copy beside a stand-in launcher.
    fs::path program;
};

struct PlaySession {
    pid_t pid = -1;
    int terminal = -1; // the pseudo-terminal's master side
    std::string output;
    fs::path home; // HOME and TMPDIR of the run, below the drives' temporary directory
    fs::path tmp_dir;
    fs::path script;
    int exit_code = -1; // once it has ended: its exit code, or 128 + signal
};

// Starts velmora-play on the drives with SDL's dummy video and audio drivers, a HOME and
// a TMPDIR of its own.
PlaySession start_play(const TempDrives& drives, const PlayRunOptions& options);

// Waits up to limit_seconds for text to appear in the output; false when it did not.
bool wait_for_output(PlaySession& session, const std::string& text, int limit_seconds);

// Waits up to limit_seconds for velmora-play to end; on timeout it and its children are
// killed and false is returned.
bool wait_for_end(PlaySession& session, int limit_seconds);

// Waits up to limit_seconds for a host file to appear while velmora-play runs; false when
// it did not, or velmora-play ended first.
bool wait_for_file(PlaySession& session, const fs::path& path, int limit_seconds);

// The processes velmora-play started that still run (the game, the emulator).
std::vector<pid_t> children_of(pid_t pid);

// Sends a signal to each child of velmora-play, waiting up to limit_seconds for one to
// appear first; false when none appeared.
bool signal_children(PlaySession& session, int signal_number, int limit_seconds);

// Runs velmora-play to its end within limit_seconds.
PlaySession run_play(const TempDrives& drives, const PlayRunOptions& options, int limit_seconds);

// A velmora-play beside a stand-in launcher that ends at once with exit code 0, so that
// velmora-play plays the launch files the test wrote, as a player may have edited them.
fs::path play_with_stand_in_launcher(const fs::path& dir);

// The lines of the output that begin with prefix, without it and without their line ends
// (the terminal's carriage returns).
std::vector<std::string> lines_after(const std::string& output, const std::string& prefix);

// A port of the loopback address free for UDP and TCP, for the network games.
int free_loopback_port();
