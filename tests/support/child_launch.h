// Starting a program from a test: its command line and environment are made before the
// fork, because another thread of the test may hold the allocator's lock then, so the
// child allocates nothing between the fork and the exec.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

using Settings = std::vector<std::pair<std::string, std::string>>;

// The program and its environment as execve takes them.
struct ChildLaunch {
    std::vector<std::string> argv_text;
    std::vector<std::string> env_text;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// The environment of defaults, without those that given names or unset lists, and then
// given: a setting given replaces the default of its name.
std::vector<std::string> merged_environment(const Settings& defaults, const Settings& given,
                                            const std::vector<std::string>& unset = {});

// Makes launch the start of argv with env; a program name without a slash is looked up in
// PATH now, as a shell does. The pointers lead into the texts, so launch stays in place.
void prepare_launch(ChildLaunch& launch, std::vector<std::string> argv,
                    std::vector<std::string> env);

// In the child: the exec of the launch, or exit code 127.
[[noreturn]] void exec_launch(const ChildLaunch& launch);

// Sends the signal only to a child that has not been reaped (pid > 0): never to a
// process group or to every process of the user.
bool signal_live_child(pid_t pid, int signal_number);
