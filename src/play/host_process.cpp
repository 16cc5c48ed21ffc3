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

volatile sig_atomic_t running_child = 0;

void pass_on_signal(int signal_number) {
    if (running_child > 0) {
        kill(static_cast<pid_t>(running_child), signal_number);
    }
}

struct SignalSetting {
    int signal_number;
    struct sigaction before;
};

// Ctrl-C and Ctrl-\ are the program's; termination is passed on to it, so that velmora-play
// outlives it and cleans up.
void take_signals(SignalSetting (&settings)[4]) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction forward = {};
    forward.sa_handler = pass_on_signal;
    sigaction(SIGINT, &ignore, &settings[0].before);
    sigaction(SIGQUIT, &ignore, &settings[1].before);
    sigaction(SIGTERM, &forward, &settings[2].before);
    sigaction(SIGHUP, &forward, &settings[3].before);
    settings[0].signal_number = SIGINT;
    settings[1].signal_number = SIGQUIT;
    settings[2].signal_number = SIGTERM;
    settings[3].signal_number = SIGHUP;
}

void restore_signals(const SignalSetting (&settings)[4]) {
    for (const SignalSetting& setting : settings) {
        sigaction(setting.signal_number, &setting.before, nullptr);
    }
}

[[noreturn]] void exec_child(const std::vector<std::string>& argv, int report_fd) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execv(args[0], args.data());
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

int wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool is_executable(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

int run_program(const std::vector<std::string>& argv, std::string& error) {
    int report[2];
    if (argv.empty() || pipe2(report, O_CLOEXEC) != 0) {
        error = "cannot start a program: " + std::string(std::strerror(errno));
        return -1;
    }
    SignalSetting settings[4];
    take_signals(settings);
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        exec_child(argv, report[1]);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        restore_signals(settings);
        error = "cannot start " + argv[0] + ": " + std::strerror(errno);
        return -1;
    }
    running_child = child;
    int failure = exec_failure(report[0]);
    int code = wait_for(child);
    running_child = 0;
    restore_signals(settings);
    if (failure != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(failure);
        return -1;
    }
    return code;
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
