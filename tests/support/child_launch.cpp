/*
 * Everything an exec needs is built here while allocation is still allowed, and the exec then only
 * reads it. merged_environment yields the "NAME=value" strings, prepare_launch keeps them beside
 * the arguments and lays pointer arrays over both, and exec_launch hands those arrays to execve.
 * prepare_launch therefore has to run before the fork.
 */
#include "support/child_launch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

std::vector<char*> exec_pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        // The pointers lead into the strings themselves, so adding to texts or changing a string
        // afterwards can leave them dangling.
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string found_in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry means the current directory: ":/bin" tries "./prog" first, then
        // "/bin/prog".
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return program;
}

} // namespace

std::vector<std::string> merged_environment(const Settings& defaults, const Settings& given,
                                            const std::vector<std::string>& unset) {
    auto named = [&](const std::string& name) {
        return std::any_of(given.begin(), given.end(),
                           [&](const auto& setting) { return setting.first == name; }) ||
               std::find(unset.begin(), unset.end(), name) != unset.end();
    };
    std::vector<std::string> env;
    for (const auto& [name, value] : defaults) {
        // With defaults A=1 and B=2, given A=3 and unset B, only A=3 remains.
        if (!named(name)) {
            env.push_back(name + "=" + value);
        }
    }
    for (const auto& [name, value] : given) {
        env.push_back(name + "=" + value);
    }
    return env;
}

void prepare_launch(ChildLaunch& launch, std::vector<std::string> argv,
                    std::vector<std::string> env) {
    launch.argv_text = std::move(argv);
    launch.env_text = std::move(env);
    if (!launch.argv_text.empty() && launch.argv_text[0].find('/') == std::string::npos) {
        launch.argv_text[0] = found_in_path(launch.argv_text[0]);
    }
    // Taken only after the lookup above, which may replace the first string and move its
    // characters.
    launch.argv = exec_pointers(launch.argv_text);
    launch.envp = exec_pointers(launch.env_text);
}

void exec_launch(const ChildLaunch& launch) {
    execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    // _exit leaves out the exit handlers and stdio buffers the child copied from the test.
    _exit(127);
}

bool signal_live_child(pid_t pid, int signal_number) {
    return pid > 0 && kill(pid, signal_number) == 0;
}
