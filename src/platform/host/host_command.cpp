/*
 * Runs a program of the host and keeps the first line it prints. The child writes into a pipe,
 * which is read to its end before the child is waited for, so a full pipe cannot leave both sides
 * waiting for each other. A failed start, an end by a signal or a nonzero exit code gives false
 * and leaves *line as it was.
 */
#include "platform/host/host_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace {

constexpr size_t OUTPUT_LIMIT = 512;

// The child's output into the pipe, its input and errors on /dev/null.
bool spawn_with_output(const std::vector<std::string>& argv, int output_fd, pid_t* pid) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy on standard output does not inherit O_CLOEXEC, so it stays open in the started
    // program.
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    int failed = posix_spawnp(pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

// Reads to the end, keeping the first OUTPUT_LIMIT bytes, so that the child never blocks.
std::string read_all(int fd) {
    std::string text;
    char buffer[256];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        // With 500 bytes kept, room is 12 and a read of 256 adds 12; at the limit it adds nothing.
        size_t room = OUTPUT_LIMIT - std::min(OUTPUT_LIMIT, text.size());
        text.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool host_command_output(const std::vector<std::string>& argv, std::string* line) {
    int pipe_fds[2];
    if (argv.empty() || pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t pid = -1;
    bool started = spawn_with_output(argv, pipe_fds[1], &pid);
    // While the parent kept its own write end open, read_all would never see the end of the pipe.
    close(pipe_fds[1]);
    std::string text = started ? read_all(pipe_fds[0]) : "";
    close(pipe_fds[0]);
    if (!started || wait_for(pid) != 0) {
        return false;
    }
    *line = text.substr(0, text.find('\n'));
    return true;
}
