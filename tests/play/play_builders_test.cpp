// velmora-play's pure parts, by tables of input and expected result: the options parsing,
// the network lines DOSBox is given, and how the programs it starts are run.
#include "play/host_process.h"
#include "play/play_options.h"
#include "play/runners.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace {

PlayOptions parsed(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "velmora-play");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    PlayOptions options;
    error.clear();
    if (!parse_play_options(static_cast<int>(args.size()), argv.data(), options, error)) {
        EXPECT_FALSE(error.empty()) << args.back();
    }
    return options;
}

TEST(PlayOptions, JoinAndHostTakeOnlyWholeHostsAndPorts) {
    struct Case {
        const char* arg;
        const char* join;      // what --join keeps
        const char* host_port; // what --host keeps
        const char* error;     // "" when the option is taken
    };
    const Case cases[] = {
        {"--join=example.org", "example.org", "", ""},
        {"--join=10.0.0.2:5000", "10.0.0.2:5000", "", ""},
        {"--join=host:", "", "", "--join needs HOST or HOST:PORT, not \"host:\""},
        {"--join=::1", "", "", "--join needs HOST or HOST:PORT, not \"::1\""},
        {"--join=:2342", "", "", "--join needs HOST or HOST:PORT, not \":2342\""},
        {"--join=host:0", "", "", "--join needs HOST or HOST:PORT, not \"host:0\""},
        {"--host=2342", "", "2342", ""},
        {"--host=65536", "", "65536", "--host=PORT needs a port number 1 to 65535, not \"65536\""},
    };
    for (const Case& c : cases) {
        std::string error;
        PlayOptions options = parsed({c.arg}, error);
        EXPECT_EQ(error, c.error) << c.arg;
        if (error.empty()) {
            EXPECT_EQ(options.join, c.join) << c.arg;
            EXPECT_EQ(options.host_port, c.host_port) << c.arg;
        }
    }
}

TEST(DosboxNetwork, HostAndJoinerMeetOnOnePortAUserCanBind) {
    struct Case {
        std::vector<std::string> args;
        const char* ipx_lines;
        const char* serial_section; // for COM2
    };
    const Case cases[] = {
        {{"--host"}, "IPXNET STARTSERVER 2342\n", "[serial]\nserial2=nullmodem port:2342\n"},
        {{"--join=10.0.0.2"},
         "IPXNET CONNECT 10.0.0.2 2342\n",
         "[serial]\nserial2=nullmodem server:10.0.0.2 port:2342\n"},
        {{"--host=5000"}, "IPXNET STARTSERVER 5000\n", "[serial]\nserial2=nullmodem port:5000\n"},
        {{"--join=host.lan:5000"},
         "IPXNET CONNECT host.lan 5000\n",
         "[serial]\nserial2=nullmodem server:host.lan port:5000\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        PlayOptions options = parsed(c.args, error);
        ASSERT_EQ(error, "") << c.args[0];
        EXPECT_EQ(dosbox_ipx_lines(options), c.ipx_lines) << c.args[0];
        EXPECT_EQ(dosbox_serial_section(options, 2), c.serial_section) << c.args[0];
    }
}

// Puts a signal's action back at the end of a test.
struct SignalAction {
    int signal_number;
    struct sigaction before = {};
    SignalAction(int number, void (*handler)(int)) : signal_number(number) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigaction(signal_number, &action, &before);
    }
    ~SignalAction() { sigaction(signal_number, &before, nullptr); }
    SignalAction(const SignalAction&) = delete;
    SignalAction& operator=(const SignalAction&) = delete;
};

TEST(HostProcess, AProgramStartsWithTheFileSizeSignalAsVelmoraPlayGotIt) {
    // As the drives' start leaves it.
    SignalAction ignored(SIGXFSZ, SIG_IGN);
    // Exit code 1 when the shell's ignored signals hold SIGXFSZ (25, bit 24).
    const std::string script = "mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); exit "
                               "$(( (0x$mask >> 24) & 1 ))";
    ProgramEnd end;
    std::string error;
    ASSERT_TRUE(run_program({"/bin/sh", "-c", script}, {}, end, error)) << error;
    EXPECT_EQ(end.exit_code, 0) << "SIGXFSZ still ignored in the program";
}

TEST(HostProcess, AnEndThatCannotBeLearntIsAnError) {
    // The kernel reaps the children itself then, and waitpid fails.
    SignalAction reaped_by_the_kernel(SIGCHLD, SIG_IGN);
    ProgramEnd end;
    std::string error;
    EXPECT_FALSE(run_program({"/bin/true"}, {}, end, error));
    EXPECT_EQ(error, "cannot learn how /bin/true ended: No child processes");
}

} // namespace
