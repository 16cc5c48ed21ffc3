#include "play/play_session.h"

#include "support/child_launch.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int POLL_SLICE_MS = 10;

std::vector<std::string> play_environment(const TempDrives& drives, const PlayRunOptions& options,
                                          const PlaySession& session) {
    Settings defaults = {
        {"VELMORA_DISPLAY", "headless"},   {"VELMORA_DRIVES", drives.drives_setting()},
        {"VELMORA_INPUT", session.script}, {"HOME", session.home},
        {"TMPDIR", session.tmp_dir},       {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},      {"TERM", "dumb"}};
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        // A variable the test run itself lacks stays out; building a string from the null pointer
        // getenv returns would be undefined.
        if (std::getenv(name) != nullptr) {
            defaults.emplace_back(name, std::getenv(name));
        }
    }
    return merged_environment(defaults, options.env, options.unset);
}

std::vector<std::string> play_arguments(const PlayRunOptions& options) {
    std::vector<std::string> argv = {options.program.empty() ? VELMORA_PLAY_BINARY
                                                             : options.program.string()};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    return argv;
}

// Reads what is there within timeout_ms; false once the terminal has closed.
bool read_some(PlaySession& session, int timeout_ms) {
    if (session.terminal < 0) {
        return false;
    }
    pollfd fd = {session.terminal, POLLIN, 0};
    // A timeout and an interrupted poll both count as nothing yet. True therefore means only that
    // the terminal is still open, not that text arrived, and the callers keep their own deadlines.
    if (poll(&fd, 1, timeout_ms) <= 0) {
        return true;
    }
    char buffer[4096];
    ssize_t got = read(session.terminal, buffer, sizeof buffer);
    // On Linux, reading a pseudo-terminal whose other side has closed gives an error (EIO) instead
    // of 0, so both are taken as the end.
    if (got <= 0) {
        close(session.terminal);
        session.terminal = -1;
        return false;
    }
    session.output.append(buffer, static_cast<size_t>(got));
    return true;
}

// Returns false while the process still runs under WNOHANG. After success pid is -1, which callers
// must test first: waitpid takes -1 to mean any child. A death by signal becomes 128 plus its
// number, so SIGKILL gives 137.
bool reap(PlaySession& session, int flags) {
    int status = 0;
    if (waitpid(session.pid, &status, flags) != session.pid) {
        return false;
    }
    session.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    session.pid = -1;
    return true;
}

// Goes down to the children first: once the parent is dead they are handed to another process and
// its list no longer leads to them.
void kill_tree(pid_t pid) {
    for (pid_t child : children_of(pid)) {
        kill_tree(child);
    }
    signal_live_child(pid, SIGKILL);
}

} // namespace

PlaySession start_play(const TempDrives& drives, const PlayRunOptions& options) {
    PlaySession session;
    session.home = drives.root / "home";
    session.tmp_dir = drives.root / "tmp";
    session.script = drives.root / "input.script";
    fs::create_directories(session.home);
    fs::create_directories(session.tmp_dir);
    write_file(session.script, options.script);
    fs::path cwd = options.cwd.empty() ? drives.c : options.cwd;
    ChildLaunch launch;
    prepare_launch(launch, play_arguments(options), play_environment(drives, options, session));
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) {
        throw std::runtime_error("cannot start velmora-play on a pseudo-terminal");
    }
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) {
            // _exit, not exit, so the forked copy of the test program runs no exit handlers and
            // flushes no buffers twice; 127 then appears as the session's exit code.
            _exit(127);
        }
        exec_launch(launch);
    }
    session.pid = pid;
    session.terminal = terminal;
    return session;
}

bool wait_for_output(PlaySession& session, const std::string& text, int limit_seconds) {
    auto deadline = Clock::now() + std::chrono::seconds(limit_seconds);
    while (session.output.find(text) == std::string::npos) {
        if (Clock::now() > deadline || !read_some(session, POLL_SLICE_MS)) {
            return session.output.find(text) != std::string::npos;
        }
    }
    return true;
}

bool wait_for_end(PlaySession& session, int limit_seconds) {
    auto deadline = Clock::now() + std::chrono::seconds(limit_seconds);
    while (session.pid > 0 && Clock::now() < deadline) {
        // With the terminal closed read_some returns at once, so poll without descriptors sleeps
        // the 10 ms instead and the loop does not spin.
        if (!read_some(session, POLL_SLICE_MS)) {
            poll(nullptr, 0, POLL_SLICE_MS);
        }
        reap(session, WNOHANG);
    }
    if (session.pid > 0) {
        kill_tree(session.pid);
        reap(session, 0);
        return false;
    }
    while (read_some(session, 0)) {
    }
    return true;
}

bool wait_for_file(PlaySession& session, const fs::path& path, int limit_seconds) {
    auto deadline = Clock::now() + std::chrono::seconds(limit_seconds);
    while (!fs::exists(path) && session.pid > 0 && Clock::now() < deadline) {
        if (!read_some(session, POLL_SLICE_MS)) {
            poll(nullptr, 0, POLL_SLICE_MS);
        }
        reap(session, WNOHANG);
    }
    return fs::exists(path);
}

std::vector<pid_t> children_of(pid_t pid) {
    // Linux lists here the children started by the process's main thread. For a process that is
    // gone the file cannot be opened and the list is empty.
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> children;
    for (pid_t child; in >> child;) {
        children.push_back(child);
    }
    return children;
}

bool signal_play(const PlaySession& session, int signal_number) {
    return signal_live_child(session.pid, signal_number);
}

// Waits until velmora-play has a child, then signals its direct children and not velmora-play
// itself; false when none appeared in time or the process was already reaped.
bool signal_children(PlaySession& session, int signal_number, int limit_seconds) {
    auto deadline = Clock::now() + std::chrono::seconds(limit_seconds);
    while (session.pid > 0 && Clock::now() < deadline) {
        std::vector<pid_t> children = children_of(session.pid);
        if (!children.empty()) {
            for (pid_t child : children) {
                signal_live_child(child, signal_number);
            }
            return true;
        }
        read_some(session, POLL_SLICE_MS);
    }
    return false;
}

PlaySession run_play(const TempDrives& drives, const PlayRunOptions& options, int limit_seconds) {
    PlaySession session = start_play(drives, options);
    if (!wait_for_end(session, limit_seconds)) {
        ADD_FAILURE() << "velmora-play did not end within " << limit_seconds << " s, killed\n"
                      << session.output;
    }
    return session;
}

std::vector<std::string> lines_after(const std::string& output, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line.substr(prefix.size()));
        }
    }
    return found;
}

fs::path play_with_stand_in_launcher(const fs::path& dir, const std::string& script) {
    fs::create_directories(dir);
    fs::path program = dir / "velmora-play";
    fs::copy_file(VELMORA_PLAY_BINARY, program, fs::copy_options::overwrite_existing);
    write_file(dir / "velmora", "#!/bin/sh\n" + script + "\n");
    fs::permissions(dir / "velmora", fs::perms::owner_all);
    return program;
}

namespace {

// Binds a socket of the type to the loopback address and port (0: any); the port bound,
// or 0 when it is taken.
int bind_loopback(int type, int port) {
    int fd = socket(AF_INET, type, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return bound ? ntohs(address.sin_port) : 0;
}

constexpr int PORT_TRIES = 20;

} // namespace

int free_loopback_port() {
    for (int i = 0; i < PORT_TRIES; ++i) {
        int port = bind_loopback(SOCK_DGRAM, 0);
        // UDP and TCP ports are taken separately, so the number must be tried for both. If the
        // system offers 40000 for UDP and TCP 40000 is in use, the second call returns 0 and the
        // next try begins.
        if (port != 0 && bind_loopback(SOCK_STREAM, port) == port) {
            return port;
        }
    }
    throw std::runtime_error("cannot find a port free for UDP and TCP");
}
