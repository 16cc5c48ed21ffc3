// velmora-play's pure parts, by tables of input and expected result: the options parsing,
// what DOSBox and the port are given, and how the programs it starts are run.
#include "launch/launch_switches.h"
#include "play/host_process.h"
#include "play/play_launch.h"
#include "play/play_options.h"
#include "play/runners.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The strings are taken by value so that the parser gets writable argument text, as main would
// give it. A refused option does not fail the test here: the caller learns of it from a non-empty
// error, and the returned options are then whatever the parser had filled in.
PlayOptions parsed(std::vector<std::string> args, std::string& error) {
    // Goes in before any pointer is taken, since an insertion can move the strings that argv
    // points into.
    args.insert(args.begin(), "velmora-play");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    // The closing null pointer that main's argv has. The count passed on comes from args and so
    // leaves this entry out.
    argv.push_back(nullptr);
    PlayOptions options;
    error.clear();
    // Callers read an empty error as success, so a refusal without a message would pass for an
    // accepted option; the check here catches that.
    if (!parse_play_options(static_cast<int>(args.size()), argv.data(), options, error)) {
        EXPECT_FALSE(error.empty()) << args.back();
    }
    return options;
}

// The rows stand at the edges of what is accepted: port 0 is one below the lowest and 65536 one
// above the highest. HOST:PORT has room for a single colon, so the bare IPv6 address ::1 is
// refused, and a colon needs text on both sides of it.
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
        // The error has been compared by now; what a refused option leaves in the options is not
        // looked at.
        if (error.empty()) {
            EXPECT_EQ(options.join, c.join) << c.arg;
            EXPECT_EQ(options.host_port, c.host_port) << c.arg;
        }
    }
}

// Both sides have to arrive at the same port without being told it: when the option names none,
// host and joiner get 2342. That lies above 1023, the range Unix systems by default keep for
// privileged processes. A port in the option replaces it for IPX and the serial cable alike, so
// --join=host.lan:5000 is split into the server host.lan and the port 5000.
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
        // The 2 is the COM port and comes back in the key serial2. The host's line has no server:
        // part, which makes DOSBox's null modem wait for a connection instead of opening one.
        EXPECT_EQ(dosbox_serial_section(options, 2), c.serial_section) << c.args[0];
    }
}

// A launch of the page's lines, started from C:\LAUNCH, of the given kind of game.
PlayLaunch launch_of(std::vector<std::string> lines, size_t game_line, int16_t play_type) {
    PlayLaunch play;
    play.batch_lines = std::move(lines);
    // An index from 0 into batch_lines, so 3 picks the fourth of PAGE_LINES, the DOOM2 line.
    play.game_line = game_line;
    play.start_dir = "C:\\LAUNCH";
    // Has to come before play_type is set, because it replaces the options as a whole.
    play.launch.options = INITIAL_LAUNCH_OPTIONS;
    play.launch.options.play_type = play_type;
    return play;
}

// The batch changes to the game's drive and directory before the game starts, so START.OPT is
// named by its full path; a bare name would be looked for in D:\GAMES\DOOM2.
const std::vector<std::string> PAGE_LINES = {"@ECHO OFF", "D:", "CD \\GAMES\\DOOM2",
                                             "DOOM2 @C:\\LAUNCH\\START.OPT"};

// The mounts of drives C: and D: and of the spare drive Y: that holds RUN.BAT.
const std::string C_AND_D_MOUNTS = "MOUNT -U C\nMOUNT C \"/tmp/t/drive-C\"\n"
                                   "MOUNT -U D\nMOUNT D \"/tmp/t/drive-D\"\n"
                                   "MOUNT Y \"/tmp/t\"\n";
// RUN.BAT for PAGE_LINES. Its first two lines come from the start directory C:\LAUNCH, split in
// two because CD alone does not change the current drive in DOS. Each line ends in CR LF.
const std::string PAGE_BATCH = "C:\r\nCD \\LAUNCH\r\n@ECHO OFF\r\nD:\r\nCD \\GAMES\\DOOM2\r\n"
                               "DOOM2 @C:\\LAUNCH\\START.OPT\r\n";

// Drives are numbered from A: as 1, so 3 and 4 are C: and D:, and 25 is Y:. Each letter is
// unmounted before it is mounted, since DOSBox does not mount over a letter in use. The paths are
// drive-C and the like below the temporary directory, so the name of a drive's own host directory
// does not enter the configuration.
TEST(DosboxTexts, TheDrivesMountThroughLinksAndRunBatRunsTheGame) {
    struct Case {
        const char* name;
        std::vector<int> drives;
        std::string conf;
        std::string batch;
        // Whether the game line began with ECHO.| and lost it on the way into RUN.BAT.
        bool piped;
    };
    const Case cases[] = {
        {"the page's lines",
         {3, 4},
         "[autoexec]\n" + C_AND_D_MOUNTS + "CALL Y:\\RUN.BAT\nEXIT\n",
         PAGE_BATCH,
         false},
        // Y: is taken, so X: is the spare; A: and B: never are.
        {"Y: mapped",
         {1, 3, 25},
         "[autoexec]\nMOUNT -U A\nMOUNT A \"/tmp/t/drive-A\"\nMOUNT -U C\nMOUNT C "
         "\"/tmp/t/drive-C\"\nMOUNT -U Y\nMOUNT Y \"/tmp/t/drive-Y\"\nMOUNT X \"/tmp/t\"\n"
         "CALL X:\\RUN.BAT\nEXIT\n",
         PAGE_BATCH,
         false},
    };
    for (const Case& c : cases) {
        PlayLaunch play = launch_of(PAGE_LINES, 3, PLAY_ALONE);
        DosboxFiles files;
        std::string error;
        EXPECT_TRUE(build_dosbox_texts(PlayOptions{}, play, "/tmp/t", c.drives, files, error))
            << c.name << ": " << error;
        EXPECT_EQ(files.conf, c.conf) << c.name;
        EXPECT_EQ(files.batch, c.batch) << c.name;
        EXPECT_EQ(files.game_line_piped, c.piped) << c.name;
    }
}

// REM lines and blank lines are dropped, a line of spaces included, and the ECHO.| before the game
// is cut off and reported through game_line_piped. REM and ECHO are recognised in either case, and
// the space after the bar may be missing.
TEST(DosboxTexts, RemarksAndThePipeOfAnEmptyLineStayOutOfRunBat) {
    struct Case {
        std::vector<std::string> lines;
        // Counts the lines as the page wrote them, before any are dropped: in the first case it is
        // 2, though one line of the page is left in the batch.
        size_t game_line;
        const char* batch;
        bool piped;
    };
    const Case cases[] = {
        {{"REM chosen on the page", "", "ECHO.| DOOM2 @START.OPT"},
         2,
         "C:\r\nCD \\LAUNCH\r\nDOOM2 @START.OPT\r\n",
         true},
        {{"rem lower case", "  ", "echo.|DOOM2 @START.OPT"},
         2,
         "C:\r\nCD \\LAUNCH\r\nDOOM2 @START.OPT\r\n",
         true},
        // Only the game line loses its pipe.
        {{"ECHO.| DOOM2 @START.OPT", "DOOM2 @START.OPT"},
         1,
         "C:\r\nCD \\LAUNCH\r\nECHO.| DOOM2 @START.OPT\r\nDOOM2 @START.OPT\r\n",
         false},
    };
    for (const Case& c : cases) {
        PlayLaunch play = launch_of(c.lines, c.game_line, PLAY_ALONE);
        DosboxFiles files;
        std::string error;
        EXPECT_TRUE(build_dosbox_texts(PlayOptions{}, play, "/tmp/t", {3}, files, error))
            << c.lines.back() << ": " << error;
        EXPECT_EQ(files.batch, c.batch) << c.lines.back();
        EXPECT_EQ(files.game_line_piped, c.piped) << c.lines.back();
    }
}

// The play type decides which of the two networks is set up, not the option, as --join serves
// both. IPX needs its section and also a command that starts or joins the network, placed after
// the mounts and before RUN.BAT so that the network is up when the game looks for it. The serial
// cable needs only its section.
TEST(DosboxTexts, ANetworkGameAddsItsSectionAndItsIpxLine) {
    struct Case {
        int16_t play_type;
        const char* arg;
        std::string conf;
    };
    // Kept apart from C_AND_D_MOUNTS because the IPXNET line belongs between the two.
    const std::string calls = "CALL Y:\\RUN.BAT\nEXIT\n";
    const Case cases[] = {
        {PLAY_IPX, "--host",
         "[ipx]\nipx=true\n[autoexec]\n" + C_AND_D_MOUNTS + "IPXNET STARTSERVER 2342\n" + calls},
        {PLAY_IPX, "--join=10.0.0.2:5000",
         "[ipx]\nipx=true\n[autoexec]\n" + C_AND_D_MOUNTS + "IPXNET CONNECT 10.0.0.2 5000\n" +
             calls},
        {PLAY_SERIAL, "--join=10.0.0.2",
         "[serial]\nserial2=nullmodem server:10.0.0.2 port:2342\n[autoexec]\n" + C_AND_D_MOUNTS +
             calls},
    };
    for (const Case& c : cases) {
        std::string error;
        PlayOptions options = parsed({c.arg}, error);
        ASSERT_EQ(error, "") << c.arg;
        PlayLaunch play = launch_of(PAGE_LINES, 3, c.play_type);
        // Shows up as serial2 in the serial case; the IPX cases expect no trace of it.
        play.launch.options.com_port = 2; // the cable's port, as the page chose it
        DosboxFiles files;
        EXPECT_TRUE(build_dosbox_texts(options, play, "/tmp/t", {3, 4}, files, error))
            << c.arg << ": " << error;
        EXPECT_EQ(files.conf, c.conf) << c.arg;
        // The network is set up in the configuration alone, so the batch is the same as for a
        // single player.
        EXPECT_EQ(files.batch, PAGE_BATCH) << c.arg;
    }
}

// A quote in the temporary directory would end the quoted path of a MOUNT line early, and a line
// break would split the line in two. The last case maps all of A: to Y:, numbers 1 to 25; with Z:
// kept by DOSBox, no letter is left for the drive that holds RUN.BAT.
TEST(DosboxTexts, WhatDosboxCannotBeGivenIsRefused) {
    struct Case {
        const char* temp_dir;
        const char* start_dir;
        std::vector<int> drives;
        const char* error;
    };
    const Case cases[] = {
        {"/tmp/a\"b",
         "C:\\LAUNCH",
         {3},
         "DOSBox's configuration cannot name the temporary directory: TMPDIR holds a control "
         "character or a quote; set it to another directory"},
        {"/tmp/a\nb",
         "C:\\LAUNCH",
         {3},
         "DOSBox's configuration cannot name the temporary directory: TMPDIR holds a control "
         "character or a quote; set it to another directory"},
        {"/tmp/t",
         "C:\\MY GAMES",
         {3},
         "DOSBox's shell cannot be given the start directory C:\\MY GAMES"},
        {"/tmp/t",
         "C:\\LAUNCH",
         {3, 26},
         "DOSBox keeps drive Z: for itself; VELMORA_DRIVES maps it"},
        {"/tmp/t",
         "C:\\LAUNCH",
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
          14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25},
         "DOSBox needs a drive letter that VELMORA_DRIVES leaves free"},
    };
    for (const Case& c : cases) {
        PlayLaunch play = launch_of(PAGE_LINES, 3, PLAY_ALONE);
        // The one thing changed in a launch that other tests build without error, so a refusal
        // comes from the case's own values.
        play.start_dir = c.start_dir;
        DosboxFiles files;
        std::string error;
        EXPECT_FALSE(build_dosbox_texts(PlayOptions{}, play, c.temp_dir, c.drives, files, error))
            << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// What START.OPT gave the port's command line, beyond the page's defaults.
struct PortLaunch {
    // Passed through to the port in this order and spelling, after the switches recorded in
    // switches_taken.
    std::vector<std::string> other_words;
    std::vector<const char*> wads; // after -FILE
    // One bit for each LaunchSwitchId, set with taken(). A clear bit keeps the switch off the
    // command line even though the options hold a value for it.
    uint16_t switches_taken = 0;
    int16_t play_type = PLAY_ALONE;
};

// Skill, warp level and players are filled in for every case, so the case with nothing chosen also
// proves that values without their bit in switches_taken stay out of the command line.
PlayLaunch play_of(const PortLaunch& given) {
    PlayLaunch play = launch_of(PAGE_LINES, 3, given.play_type);
    play.game_dir = "D:\\GAMES\\DOOM2";
    play.game_dir_host = "/games/doom2";
    play.launch.switches_taken = given.switches_taken;
    play.launch.options.skill = 4;
    play.launch.options.warp_level = 7;
    // Becomes -nodes 3 for an IPX host. A serial host gets -nodes 2 in spite of it, as a cable
    // joins two machines.
    play.launch.options.players = 3;
    play.launch.other_words = given.other_words;
    for (const char* wad : given.wads) {
        LaunchFileName name = {};
        std::snprintf(name.written, sizeof name.written, "%s", wad);
        // The two lists run in step: files holds the name as START.OPT writes it and wad_files, at
        // the same index, the host path it was found at.
        play.launch.files.push_back(name);
        play.wad_files.push_back(std::string("/games/wads/") + wad);
    }
    return play;
}

// The id is the bit's position, so it must stay below 16 to fit. It has to be constexpr: the cases
// join several with |, which yields an int, and braces accept that for a uint16_t field only when
// the value is a constant.
constexpr uint16_t taken(LaunchSwitchId id) {
    return static_cast<uint16_t>(1u << id);
}

const char* const CHOCOLATE = "/usr/games/chocolate-doom";

// The expected order is the IWAD, the game's switches, the other words, -file with the WADs, and
// the network last. The warp level is written with two digits, 7 as 07, and -port appears only
// when --host names a port.
TEST(PortArguments, TheLaunchBecomesThePortsCommandLineWithTheDriveFilesInPlace) {
    struct Case {
        const char* name;
        PortLaunch launch;
        std::vector<std::string> args; // velmora-play's
        std::vector<std::string> argv;
        // Indexes into argv, with the port itself at 0. In the case of switches that read files,
        // -merge is 3, so A.WAD and B.WAD are 4 and 5, and D1 after -PLAYDEMO is 9; D2 at 10 is no
        // file, as that switch takes one.
        std::vector<size_t> drive_files; // the arguments handed from the drives
    };
    const Case cases[] = {
        {"nothing chosen", {}, {}, {CHOCOLATE, "-iwad", "/iwad"}, {}},
        {"the game's switches",
         {{}, {}, taken(SWITCH_SKILL) | taken(SWITCH_WARP) | taken(SWITCH_FAST)},
         {},
         {CHOCOLATE, "-iwad", "/iwad", "-skill", "4", "-warp", "07", "-fast"},
         {}},
        // Files up to the next switch after -merge; one file after -playdemo.
        {"switches that read files",
         {{"-merge", "A.WAD", "B.WAD", "-turbo", "50", "-PLAYDEMO", "D1", "D2"}, {}},
         {},
         {CHOCOLATE, "-iwad", "/iwad", "-merge", "A.WAD", "B.WAD", "-turbo", "50", "-PLAYDEMO",
          "D1", "D2"},
         {4, 5, 9}},
        {"the WADs come last but for the network",
         {{"-turbo", "50"}, {"E.WAD", "F.WAD"}, 0, PLAY_IPX},
         {"--host=5000"},
         {CHOCOLATE, "-iwad", "/iwad", "-turbo", "50", "-file", "E.WAD", "F.WAD", "-privateserver",
          "-nodes", "3", "-port", "5000"},
         {6, 7}},
        {"a serial game's host",
         {{}, {}, 0, PLAY_SERIAL},
         {"--host"},
         {CHOCOLATE, "-iwad", "/iwad", "-privateserver", "-nodes", "2"},
         {}},
        {"a joiner",
         {{}, {}, 0, PLAY_IPX},
         {"--join=10.0.0.2:5000"},
         {CHOCOLATE, "-iwad", "/iwad", "-connect", "10.0.0.2:5000"},
         {}},
    };
    for (const Case& c : cases) {
        std::string error;
        PlayOptions options = parsed(c.args, error);
        ASSERT_EQ(error, "") << c.name;
        PortCommand command;
        EXPECT_TRUE(port_arguments(options, play_of(c.launch), CHOCOLATE, "/iwad", command, error))
            << c.name << ": " << error;
        EXPECT_EQ(command.argv, c.argv) << c.name;
        std::vector<size_t> drive_files;
        for (const PortDriveFile& file : command.drive_files) {
            // Only the position is compared here; the message that goes with each file has a test
            // of its own.
            drive_files.push_back(file.arg);
        }
        EXPECT_EQ(drive_files, c.drive_files) << c.name;
    }
}

// Building the command succeeds although neither file exists: each drive file carries the message
// to show should handing it over fail later. The message uses START.OPT's wording, so the WAD is
// told under -FILE while argv has -file.
TEST(PortArguments, AFileThatCannotBeHandedIsToldAsStartOptNamesIt) {
    PortCommand command;
    std::string error;
    ASSERT_TRUE(port_arguments(PlayOptions{}, play_of({{"-deh", "X.DEH"}, {"E.WAD"}}), CHOCOLATE,
                               "/iwad", command, error))
        << error;
    // Stops the test on a wrong count, because both entries are read by index below.
    ASSERT_EQ(command.drive_files.size(), 2u);
    // The name is relative, so the message gives the directory it was looked up from, both as DOS
    // names it and as the host does.
    EXPECT_EQ(command.drive_files[0].fault, "-deh X.DEH in START.OPT names no file of the drives "
                                            "from the game directory D:\\GAMES\\DOOM2 "
                                            "(/games/doom2)");
    // A WAD already has its host path from wad_files, so that path is told instead of the game
    // directory.
    EXPECT_EQ(command.drive_files[1].fault,
              "-FILE E.WAD in START.OPT (/games/wads/E.WAD) cannot be opened");
}

// A word that is a host path is refused after any switch, even -turbo, which reads no file.
// Switches that lead the port to paths of its own are refused by name, in any case of letters and
// with or without a value. Network games depend on the port's name, and need one of --host and
// --join to know which side this machine is.
TEST(PortArguments, WhatThePortCannotBeGivenIsRefused) {
    const std::string only_drives = "; the port is handed only files found on the drives";
    struct Case {
        PortLaunch launch;
        std::vector<std::string> args;
        // The path of the port; its last part is what the refusal of a network game names.
        const char* port;
        std::string error;
    };
    const Case cases[] = {
        {{{"-turbo", "/etc/passwd"}, {}},
         {},
         CHOCOLATE,
         "/etc/passwd in START.OPT is a host path" + only_drives},
        {{{"-Config", "X.CFG"}, {}},
         {},
         CHOCOLATE,
         "-Config in START.OPT would have the port use a host path of its own" + only_drives},
        {{{"-savedir"}, {}},
         {},
         CHOCOLATE,
         "-savedir in START.OPT would have the port use a host path of its own" + only_drives},
        {{{}, {}, 0, PLAY_IPX},
         {"--host"},
         "/usr/games/dsda-doom",
         "network games of dsda-doom are not supported here; use chocolate-doom or crispy-doom"},
        {{{}, {}, 0, PLAY_SERIAL},
         {},
         CHOCOLATE,
         "a network game needs --host on one machine and --join=HOST on the others"},
    };
    for (const Case& c : cases) {
        std::string error;
        PlayOptions options = parsed(c.args, error);
        // The options themselves must parse, so that the refusal below comes from port_arguments.
        ASSERT_EQ(error, "") << c.error;
        PortCommand command;
        EXPECT_FALSE(port_arguments(options, play_of(c.launch), c.port, "/iwad", command, error));
        EXPECT_EQ(error, c.error);
    }
}

// Puts a signal's action back at the end of a test.
struct SignalAction {
    int signal_number;
    struct sigaction before = {};
    // Installs the handler and keeps the former action in before, for the destructor to put back.
    SignalAction(int number, void (*handler)(int)) : signal_number(number) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigaction(signal_number, &action, &before);
    }
    ~SignalAction() { sigaction(signal_number, &before, nullptr); }
    // A copy would put the old action back when it ended, while the original still relied on the
    // new one.
    SignalAction(const SignalAction&) = delete;
    SignalAction& operator=(const SignalAction&) = delete;
};

// An ignored signal stays ignored through exec, unlike a handled one, which returns to its
// default; so run_program has to restore SIGXFSZ for the child. The shell reads its own mask from
// /proc: with signal 25 ignored, bit 24 is set, a mask of 1000000 in hex, and the exit code is 1.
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

// The program does start and end, but its exit code is lost; that must come back as a failure and
// not as an exit code of 0. The guard restores SIGCHLD afterwards, without which later tests in
// this process could not wait for their children either.
TEST(HostProcess, AnEndThatCannotBeLearntIsAnError) {
    // The kernel reaps the children itself then, and waitpid fails.
    SignalAction reaped_by_the_kernel(SIGCHLD, SIG_IGN);
    ProgramEnd end;
    std::string error;
    EXPECT_FALSE(run_program({"/bin/true"}, {}, end, error));
    EXPECT_EQ(error, "cannot learn how /bin/true ended: No child processes");
}

} // namespace
