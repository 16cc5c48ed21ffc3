// Runs two commands side by side, one run of each in turn, and prints how long the first
// takes against the second: the median of the ratios of the rounds' wall times, with the
// middle half of those ratios, and the medians of each with their ratio. Each round's two
// runs meet the same load of a shared machine, so the ratio of a round is steadier than
// either time. The order within a round alternates, so that neither command always runs
// on the cache or the load the other left.
//
//     interleave ROUNDS WARMUP LABEL -- COMMAND... -- FLOOR_COMMAND...
//
// Each command is run directly (no shell), its output thrown away. A command that fails
// ends the measurement with its exit code, as a wrong figure would mislead.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double wall_ms;
    double cpu_ms; // user and system time
};

double milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

Run run_once(const std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "interleave: cannot run %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto took = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "interleave: %s failed (status %d)\n", argv[0], status);
        std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    return {std::chrono::duration<double, std::milli>(took).count(),
            milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double quantile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// The two commands: the words after the first "--" up to the second, and the rest.
bool split_commands(int argc, char** argv, std::vector<char*>* first, std::vector<char*>* second) {
    std::vector<char*>* into = nullptr;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            into = into == nullptr ? first : second;
            continue;
        }
        if (into == nullptr) {
            return false;
        }
        into->push_back(argv[i]);
    }
    first->push_back(nullptr);
    second->push_back(nullptr);
    return first->size() > 1 && second->size() > 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> command;
    std::vector<char*> floor;
    int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    int warmup = argc > 2 ? std::atoi(argv[2]) : -1;
    if (argc < 8 || std::strcmp(argv[4], "--") != 0 || rounds < 1 || warmup < 0 ||
        !split_commands(argc, argv, &command, &floor)) {
        std::fprintf(stderr, "usage: interleave ROUNDS WARMUP LABEL -- COMMAND... -- FLOOR...\n");
        return 2;
    }
    for (int i = 0; i < warmup; ++i) {
        run_once(command);
        run_once(floor);
    }
    std::vector<double> walls[2];
    std::vector<double> cpus[2];
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        Run runs[2];
        bool floor_first = round % 2 != 0;
        runs[floor_first ? 1 : 0] = run_once(floor_first ? floor : command);
        runs[floor_first ? 0 : 1] = run_once(floor_first ? command : floor);
        for (int side = 0; side < 2; ++side) {
            walls[side].push_back(runs[side].wall_ms);
            cpus[side].push_back(runs[side].cpu_ms);
        }
        ratios.push_back(runs[0].wall_ms / runs[1].wall_ms);
    }
    std::printf("%s: ratio %.2f (median of the %d rounds' ratios, middle half %.2f to %.2f); "
                "medians %.2f and %.2f ms (ratio %.2f), CPU %.2f and %.2f ms\n",
                argv[3], median(ratios), rounds, quantile(ratios, 0.25), quantile(ratios, 0.75),
                median(walls[0]), median(walls[1]), median(walls[0]) / median(walls[1]),
                median(cpus[0]), median(cpus[1]));
    return 0;
}
