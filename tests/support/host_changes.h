// Test support: changes of the host made while the program waits in its input script, and
// the DOS names a host directory gives its files.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;

// A FIFO the program's script waits on ("wait PATH"): once the program has reached that
// line, change runs, and then the program goes on. Ends with the run (the destructor).
struct HostPause {
    HostPause(const fs::path& fifo, std::function<void()> change);
    ~HostPause();
    HostPause(const HostPause&) = delete;
    HostPause& operator=(const HostPause&) = delete;

    std::string script_line() const { return "wait " + fifo.string() + "\n"; }
    // The program reached the line and the change was made.
    bool changed() const { return done; }

    fs::path fifo;
    std::function<void()> change;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::thread waiter;
};

// The DOS name of every entry of a host directory, by host name, in the order the host lists
// it now: the names the emulator gives them.
std::map<std::string, std::string> dos_names_of(const fs::path& dir);

// The host name a DOS name stands for in the directory now; empty when none.
std::string host_name_of(const fs::path& dir, const std::string& dos_name);
