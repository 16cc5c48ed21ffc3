// The launcher the tests start their programs with.
#include "support/child_launch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Each row lists the merged result in order, because the vectors are compared element by element:
// defaults that survive come first, then the given settings. With defaults A=1 and B=2 and a given
// A=9, the old A drops out and the new one goes last, so B=2, A=9.
TEST(ChildLaunch, GivenSettingsReplaceDefaultsOfTheirNameAndUnsetOnesAreLeftOut) {
    struct Case {
        const char* name;
        Settings defaults;
        Settings given;
        std::vector<std::string> unset;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {"defaults alone", {{"A", "1"}, {"B", "2"}}, {}, {}, {"A=1", "B=2"}},
        {"a given one replaces", {{"A", "1"}, {"B", "2"}}, {{"A", "9"}}, {}, {"B=2", "A=9"}},
        {"a name is whole", {{"AB", "1"}}, {{"A", "9"}}, {}, {"AB=1", "A=9"}},
        {"an empty value is a setting", {{"A", "1"}}, {{"A", ""}}, {}, {"A="}},
        {"unset", {{"A", "1"}, {"B", "2"}}, {}, {"B"}, {"A=1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merged_environment(c.defaults, c.given, c.unset), c.env) << c.name;
    }
}

TEST(ChildLaunch, AProgramNamedWithoutASlashIsFoundInPath) {
    ChildLaunch launch;
    // The launch is prepared before the fork, so the child inherits the finished arguments and
    // environment and has only to exec. The slash shows that sh was already resolved here.
    prepare_launch(launch, {"sh", "-c", "exit 7"}, {"PATH=/bin"});
    EXPECT_NE(launch.argv_text[0].find('/'), std::string::npos) << launch.argv_text[0];
    pid_t child = fork();
    if (child == 0) {
        exec_launch(launch);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(ChildLaunch, OnlyALiveChildIsSignalled) {
    // Signal 0 only asks: a launcher that passed -1 or 0 on to kill would be told yes.
    for (pid_t pid : {-1, 0}) {
        EXPECT_FALSE(signal_live_child(pid, 0)) << pid;
    }
    pid_t child = fork();
    if (child == 0) {
        // The child blocks here so that it is still alive when signalled; WIFSIGNALED below then
        // tells death by SIGKILL from a normal exit.
        pause();
        _exit(0);
    }
    EXPECT_TRUE(signal_live_child(child, SIGKILL));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
}

} // namespace
