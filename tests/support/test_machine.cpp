/*
 * Runs the program against temporary drives, either as a child process with its output captured or
 * inside the test's own process. For a child, run_velmora writes the script, prepares arguments
 * and environment, forks, drains both pipes and then reaps; exec_child sets up the descriptors and
 * limits on the other side. InProcessMachine instead changes this process's environment and
 * current directory, so these are shared with whatever else the test process does while it lives.
 */
#include "support/test_machine.h"

#include "support/child_launch.h"

#include "platform/platform.h"
#include "run/fatal_exit.h"
#include "run/program_state.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that cannot be opened gives this text instead of an exception, so a failed
        // comparison in a test shows the path.
        return "<missing " + path.string() + ">";
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string dos_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Each "\n" gets its own "\r", even after an existing one: "a\n" becomes "a\r\n", but
        // "a\r\n" becomes "a\r\r\n".
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

TempDrives::TempDrives() {
    static std::atomic<int> serial{0};
    // The process id keeps parallel test processes apart, and the serial number keeps apart the
    // instances within one process.
    root = fs::temp_directory_path() /
           ("velmora-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    // Process ids are reused, so a run that ended early may have left a directory of this name.
    fs::remove_all(root);
    c = root / "c";
    d = root / "d";
    e = root / "e";
    for (const fs::path& dir : {c, d, e}) {
        fs::create_directories(dir);
    }
    // An unprivileged run must be able to reach and write the drives.
    for (const fs::path& dir : {root, c, d, e}) {
        // Set explicitly, because the umask cuts down the mode that create_directories gives.
        fs::permissions(dir, fs::perms::all);
    }
}

TempDrives::~TempDrives() {
    std::error_code ignored;
    // Give back write permission a test may have taken away, so that removal works.
    for (auto it = fs::recursive_directory_iterator(root, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // This comes before the increment, which opens the directory in order to descend into it
        // and needs the permission by then.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root, ignored);
}

std::string TempDrives::drives_setting() const {
    return "C=" + c.string() + ";D=" + d.string() + ";E=" + e.string();
}

namespace {

// Decides which form a memory limit takes: a sanitizer option in child_environment, or RLIMIT_AS
// in exec_child.
bool is_sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

std::vector<std::string> child_environment(const TempDrives& drives, const RunOptions& options,
                                           const fs::path& script) {
    // The list starts empty rather than from the test's own environment, so apart from PATH and
    // the sanitizer options no variable of the host reaches the program unless the test gives it.
    Settings defaults;
    if (const char* path = std::getenv("PATH")) {
        defaults.emplace_back("PATH", path);
    }
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        std::string value = std::getenv(name) != nullptr ? std::getenv(name) : "";
        if (options.memory_limit > 0 && is_sanitized() && std::string(name) == "ASAN_OPTIONS") {
            // The shift turns bytes into whole mebibytes: 67108864 >> 20 is 64. The options are
            // appended, so those passed on from the test stay in force beside them.
            value += ":allocator_may_return_null=1:max_allocation_size_mb=" +
                     std::to_string(options.memory_limit >> 20);
        }
        if (!value.empty()) {
            defaults.emplace_back(name, value);
        }
    }
    defaults.emplace_back("VELMORA_DISPLAY", "headless");
    defaults.emplace_back("VELMORA_DRIVES", drives.drives_setting());
    defaults.emplace_back("XDG_STATE_HOME", drives.state_home().string());
    if (options.use_script) {
        defaults.emplace_back("VELMORA_INPUT", script.string());
    }
    // A setting given replaces the one passed on, such as the sanitizers' options.
    return merged_environment(defaults, options.env);
}

std::vector<std::string> child_arguments(const RunOptions& options) {
    std::vector<std::string> argv;
    if (options.unprivileged && geteuid() == 0) {
        // setpriv comes first, so that run_under and the binary both start without privileges. A
        // test not run as root needs no such step.
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.insert(argv.end(), options.run_under.begin(), options.run_under.end());
    argv.push_back(VELMORA_BINARY);
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    return argv;
}

// Runs in the child of a fork, where another thread of the test may have held the
// allocator's lock: so it allocates nothing, and everything it needs is made before.
[[noreturn]] void exec_child(const RunOptions& options, const char* cwd, const ChildLaunch& launch,
                             int out, int err) {
    int in = open("/dev/null", O_RDONLY);
    // A failure here ends with the same exit code as a failed exec, 127, which is how the parent
    // sees it.
    if (in < 0 || chdir(cwd) != 0) {
        _exit(127);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.file_size_limit > 0) {
        // A write past the limit then fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        // Limits and an ignored signal both survive the exec. Soft and hard limit are equal, so an
        // unprivileged program cannot raise its own.
        rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                     static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.memory_limit > 0 && !is_sanitized()) {
        rlimit limit{static_cast<rlim_t>(options.memory_limit),
                     static_cast<rlim_t>(options.memory_limit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    exec_launch(launch);
}

} // namespace

// Reads both pipes to their ends together, so that neither can fill up and stall the child.
void drain(int out, int err, RunResult& result) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has fd -1, which poll skips. Any event leads to a read, not just
            // POLLIN, because the end of a pipe may be reported as POLLHUP alone.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            } else {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            }
        }
    }
}

RunResult run_velmora(const TempDrives& drives, const RunOptions& options) {
    fs::path script = drives.root / "input.script";
    write_file(script, options.script);
    fs::path cwd = options.cwd.empty() ? drives.c : options.cwd;
    ChildLaunch launch;
    prepare_launch(launch, child_arguments(options), child_environment(drives, options, script));

    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    pid_t child = fork();
    if (child == 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        exec_child(options, cwd.c_str(), launch, out_pipe[1], err_pipe[1]);
    }
    // While the parent held a write end open, its reads would never meet the end of the pipe and
    // drain would not return.
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    // Drained before waitpid, since a child blocked on a full pipe would never exit.
    drain(out_pipe[0], err_pipe[0], result);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit with 3 gives 3; death by signal 11 gives 128 + 11 = 139.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

InProcessMachine::InProcessMachine(const fs::path& cwd,
                                   std::vector<std::pair<std::string, std::string>> env) {
    previous_cwd = fs::current_path();
    fs::current_path(cwd.empty() ? drives.c : cwd);
    // setenv overwrites, so the last entry of a name wins: these two, appended after the test's
    // settings, hold against them, while XDG_STATE_HOME goes in front and gives way.
    env.emplace_back("VELMORA_DRIVES", drives.drives_setting());
    env.emplace_back("VELMORA_DISPLAY", "headless");
    // A setting the test gives comes later and wins.
    env.insert(env.begin(), {"XDG_STATE_HOME", drives.state_home().string()});
    for (const auto& [key, value] : env) {
        setenv(key.c_str(), value.c_str(), 1);
        set_names.push_back(key);
    }
    platform_start();
    reset_program_state();
    char dir[PATH_TEXT_SIZE];
    dos_get_current_dir(0, dir, sizeof dir);
    // Filled in after the reset, so that the reset cannot wipe them.
    std::snprintf(program_state.start_dir, sizeof program_state.start_dir, "%s", dir);
    program_state.start_drive = static_cast<int16_t>(dos_get_drive());
}

InProcessMachine::~InProcessMachine() {
    release_all();
    for (const std::string& name : set_names) {
        unsetenv(name.c_str());
    }
    std::error_code ignored;
    // The member drives is destroyed after this body, so the process has left its directories
    // before they are removed. Errors are ignored because a destructor must not throw.
    fs::current_path(previous_cwd, ignored);
}
