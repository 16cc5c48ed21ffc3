// Test support: host directories mapped as drives C:, D: and E:, runs of the real
// velmora binary on the headless machine, and the in-process machine for unit tests.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& bytes);

// A fresh temporary directory with the subdirectories c, d and e, removed at the end.
struct TempDrives {
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // The VELMORA_DRIVES value mapping C:, D: and E: to the three directories.
    std::string drives_setting() const;
    // The host's state directory for the program's runs (XDG_STATE_HOME), outside the
    // drives.
    fs::path state_home() const { return root / "state"; }

    fs::path root;
    fs::path c;
    fs::path d;
    fs::path e;
};

struct RunOptions {
    std::vector<std::string> args;
    // Extra settings, each replacing one passed on (the sanitizers' options);
    // VELMORA_DISPLAY=headless and VELMORA_DRIVES are set unless given.
    std::vector<std::pair<std::string, std::string>> env;
    // The host directory the program starts in (its start drive and directory).
    fs::path cwd;
    // The headless input script, one event a line; written to a file outside the drives.
    std::string script = "key ENTER\n";
    bool use_script = true;
    // Run as an unprivileged user, so that permission bits hold even when tests run as root.
    bool unprivileged = false;
    // A limit on the size of any file the program writes (RLIMIT_FSIZE), 0 for none.
    long file_size_limit = 0;
    // A limit in bytes on the program's address space (RLIMIT_AS), 0 for none, so that an
    // allocation larger than the limit fails. A sanitizer reserves more address space than
    // any limit allows, so in sanitizer builds the limit is on each allocation instead.
    long memory_limit = 0;
    // A program the binary runs under, with its options (valgrind, for one); empty for none.
    std::vector<std::string> run_under;
};

struct RunResult {
    int exit_code = -1; // the exit code, or 128 + signal
    std::string out;
    std::string err;
};

// Runs the velmora binary on the headless machine with the drives of `drives`.
RunResult run_velmora(const TempDrives& drives, const RunOptions& options);

// The DOS text convention: every "\n" becomes "\r\n".
std::string dos_text(const std::string& text);

// For unit tests: maps the drives, starts the platform in-process with the host's current
// directory at `cwd` (default: drive C:'s directory) and resets the program state.
// The destructor releases all records and returns to the previous host directory.
struct InProcessMachine {
    explicit InProcessMachine(const fs::path& cwd = {},
                              std::vector<std::pair<std::string, std::string>> env = {});
    ~InProcessMachine();
    InProcessMachine(const InProcessMachine&) = delete;
    InProcessMachine& operator=(const InProcessMachine&) = delete;

    TempDrives drives;
    fs::path previous_cwd;
    std::vector<std::string> set_names;
};
