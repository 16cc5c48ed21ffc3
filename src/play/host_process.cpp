#include "play/host_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

const char* const DEBIAN_GAMES_DIR = "/usr/games";

// The signals that end velmora-play; the first two also while a program runs, and are
// passed on to it.
constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

volatile sig_atomic_t running_child = 0;
volatile sig_atomic_t quit_signal_number = 0;

bool passed_on(int signal_number) {
    return signal_number == SIGTERM || signal_number == SIGHUP;
}

// Ctrl-C and Ctrl-\ reach the whole foreground group, the running program too: they are
// its own then, as with a shell running it.
void note_quit_signal(int signal_number) {
    int saved = errno;
    if (running_child > 0 && !passed_on(signal_number)) {
        errno = saved;
        return;
    }
    if (quit_signal_number == 0) {
        quit_signal_number = signal_number;
    }
    if (running_child > 0) {
        kill(static_cast<pid_t>(running_child), signal_number);
    }
    errno = saved;
}

sigset_t quit_signal_set() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number : QUIT_SIGNALS) {
        sigaddset(&signals, signal_number);
    }
    return signals;
}

// Blocked while a child is started and while it is reaped, so that the handler never
// sees a child that is not yet recorded, or one that is gone.
struct QuitSignalsBlocked {
    sigset_t before;
    QuitSignalsBlocked() {
        sigset_t signals = quit_signal_set();
        sigprocmask(SIG_BLOCK, &signals, &before);
    }
    ~QuitSignalsBlocked() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    QuitSignalsBlocked(const QuitSignalsBlocked&) = delete;
    QuitSignalsBlocked& operator=(const QuitSignalsBlocked&) = delete;
};

// A signal ignored when velmora-play started stays ignored, for it and its programs.
void set_quit_actions(const struct sigaction& action) {
    struct sigaction current = {};
    for (int signal_number : QUIT_SIGNALS) {
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
}

// Runs in the child between fork and exec, so it calls only what is safe there: the
// handler is the parent's, and a signal sent to the child now ends it as it would the
// program.
[[noreturn]] void exec_child(char* const* args, const int* inherited, size_t inherited_count,
                             const sigset_t& mask, int report_fd) {
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    set_quit_actions(default_action);
    for (size_t i = 0; i < inherited_count; ++i) {
        fcntl(inherited[i], F_SETFD, 0);
    }
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    execv(args[0], args);
    int failure = errno;
    ssize_t ignored = write(report_fd, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}

// The errno of a failed exec, which the child writes into the pipe that the exec would
// otherwise have closed.
int exec_failure(int report_fd) {
    int failure = 0;
    ssize_t got;
    do {
        got = read(report_fd, &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report_fd);
    return got == sizeof failure ? failure : 0;
}

// Waits for the child's end without reaping it, then reaps it with the signals blocked:
// until then its process id cannot be another's, so a signal passed on reaches it alone.
ProgramEnd wait_for(pid_t child) {
    siginfo_t info = {};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    QuitSignalsBlocked blocked;
    running_child = 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramEnd end;
    if (WIFSIGNALED(status)) {
        end.signal_number = WTERMSIG(status);
    } else {
        end.exit_code = WEXITSTATUS(status);
    }
    return end;
}

std::string exec_error(const std::string& program, int failure) {
    return "cannot start " + program + ": " + std::strerror(failure);
}

bool is_executable(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

int shell_status(const ProgramEnd& end) {
    return end.signal_number != 0 ? 128 + end.signal_number : end.exit_code;
}

std::string describe_end(const ProgramEnd& end) {
    if (end.signal_number != 0) {
        return "was killed by signal " + std::to_string(end.signal_number) + " (" +
               strsignal(end.signal_number) + ")";
    }
    return "ended with exit code " + std::to_string(end.exit_code);
}

void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    action.sa_mask = quit_signal_set();
    action.sa_flags = SA_RESTART;
    set_quit_actions(action);
}

int quit_signal() {
    return quit_signal_number;
}

bool run_program(const std::vector<std::string>& argv, const std::vector<int>& inherited,
                 ProgramEnd& end, std::string& error) {
    error.clear();
    int report[2];
    if (argv.empty() || pipe2(report, O_CLOEXEC) != 0) {
        error = "cannot start a program: " + std::string(std::strerror(errno));
        return false;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = -1;
    int fork_failure = 0;
    {
        QuitSignalsBlocked blocked;
        if (quit_signal_number == 0) {
            child = fork();
            fork_failure = errno;
            if (child == 0) {
                close(report[0]);
                exec_child(args.data(), inherited.data(), inherited.size(), blocked.before,
                           report[1]);
            }
            running_child = child > 0 ? child : 0;
        }
    }
    close(report[1]);
    if (child <= 0) {
        close(report[0]);
        if (child < 0 && quit_signal_number == 0) {
            error = exec_error(argv[0], fork_failure);
        }
        return false;
    }
    int failure = exec_failure(report[0]);
    end = wait_for(child);
    if (failure != 0) {
        error = exec_error(argv[0], failure);
        return false;
    }
    return true;
}

std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return is_executable(name) ? name : "";
    }
    std::string dirs = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    dirs += std::string(":") + DEBIAN_GAMES_DIR;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        std::string path = (dir.empty() ? "." : dir) + "/" + name;
        if (is_executable(path)) {
            return path;
        }
        start = end + 1;
    }
    return "";
}

bool is_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string own_directory() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return ".";
    }
    std::string text(path, static_cast<size_t>(length));
    return text.substr(0, text.rfind('/'));
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/velmora-play-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
        path = pattern;
    }
}

TempDir::~TempDir() {
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

bool write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}
