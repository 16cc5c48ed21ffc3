// velmora-play with Debian's DOSBox and a DOS game of the tests' own: a .COM program that
// records its command tail and current directory and copies, inside DOSBox, every file
// its response file names, so that each copy can be compared with the host file the
// launcher meant.
#include "play/play_launch.h"
#include "play/play_session.h"
#include "support/host_changes.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>
#include <set>

namespace {

constexpr int DOSBOX_RUN_SECONDS = 60;
constexpr int HOST_UP_SECONDS = 60;
const char* const PIPE_NOTE = "DOSBox's shell has no pipes";

struct DosboxCase {
    const char* name;
    const char* start_dir; // below drive C's directory
    const char* game_dir;  // below the root of all drives, where the game program goes
    std::vector<const char*> wads;
    const char* config;
    const char* keys;
    std::set<std::string> chosen; // the WADs the keys select
    const char* tail;             // the game's command tail
    const char* cwd;              // its current directory
    bool piped;                   // the game line of START.BAT feeds it an empty line
    const char* runner = "--runner=dosbox";
    // The player's own DOSBox configuration (--dosbox-conf); "<OTHER>" stands for a host
    // directory outside the drives.
    const char* player_conf = nullptr;
};

const DosboxCase CASES[] = {
    {"the default game line, the game on another drive",
     "LAUNCH",
     "d/GAMES",
     {"d/GAMES/WADS/G.WAD", "e/LEVELS/L.WAD", "c/LAUNCH/A.WAD"},
     "DOOMDIR D:\\GAMES\nWADDIR D:\\GAMES\\WADS E:\\LEVELS .\n",
     "key SPACE\nkey DOWN\nkey SPACE\nkey DOWN\nkey SPACE\n",
     {"d/GAMES/WADS/G.WAD", "e/LEVELS/L.WAD", "c/LAUNCH/A.WAD"},
     " @C:\\LAUNCH\\START.OPT",
     "D:\\GAMES",
     true},
    {"NOAUTORETURN, the game in the start directory",
     "LAUNCH",
     "c/LAUNCH",
     {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD"},
     "NOAUTORETURN\nWADDIR . /S\n",
     "key DOWN\nkey SPACE\nkey UP\nkey SPACE\n",
     {"c/LAUNCH/A.WAD", "c/LAUNCH/SUB/B.WAD"},
     " @C:\\LAUNCH\\START.OPT",
     "C:\\LAUNCH",
     false,
     "--runner=auto"},
    {"the player's configuration first, with a drive C: of its own",
     "LAUNCH",
     "d/GAMES",
     {"c/LAUNCH/A.WAD"},
     "DOOMDIR D:\\GAMES\nWADDIR .\n",
     "key SPACE\n",
     {"c/LAUNCH/A.WAD"},
     " @C:\\LAUNCH\\START.OPT",
     "D:\\GAMES",
     true,
     "--runner=dosbox",
     "[autoexec]\nMOUNT C \"<OTHER>\"\nECHO PLAYER > C:\\PLAYER.TXT\n"},
    {"long host names reached by their aliases",
     "Launch Dir",
     "d/Doom Games",
     {"d/Doom Games/Level One.wad", "e/More Levels/Other Level.wad"},
     "DOOMDIR D:\\DOOMGA~1\nWADDIR D:\\DOOMGA~1 E:\\MORELE~1\n",
     "key SPACE\nkey DOWN\nkey SPACE\n",
     {"d/Doom Games/Level One.wad", "e/More Levels/Other Level.wad"},
     " @C:\\LAUNCH~1\\START.OPT",
     "D:\\DOOMGA~1",
     true},
};

const DosboxCase CLASH_CASE = {
    "long names that share their first six letters",
    "LAUNCH",
    "d/GAMES",
    {"d/GAMES/Long Name One.wad", "d/GAMES/Long Name Two.wad", "d/GAMES/Long Name Six.wad"},
    "DOOMDIR D:\\GAMES\nWADDIR D:\\GAMES\n",
    "key SPACE\nkey DOWN\nkey SPACE\nkey DOWN\nkey SPACE\n",
    {"d/GAMES/Long Name One.wad", "d/GAMES/Long Name Two.wad", "d/GAMES/Long Name Six.wad"},
    " @C:\\LAUNCH\\START.OPT",
    "D:\\GAMES",
    true};

// Each WAD's bytes are its own, so that a copy tells which file it was made from.
void make_collection(const TempDrives& drives, const DosboxCase& c) {
    int map = 1;
    for (const char* wad : c.wads) {
        write_file(drives.root / wad, make_wad(map_lumps(map++)) + "from " + wad);
    }
    fs::path game = drives.root / c.game_dir;
    fs::create_directories(game);
    fs::copy_file(STUB_GAME_COM, game / "DOOM2.COM");
    fs::create_directories(drives.c / "COPY");
    write_file(drives.c / c.start_dir / "VELMORA2.CFG", dos_text(c.config));
}

// The host files the launch files name, as the launcher's drives resolve them.
std::vector<std::string> files_the_launcher_meant(const TempDrives& drives, const fs::path& start) {
    fs::path before = fs::current_path();
    fs::current_path(start);
    setenv("VELMORA_DRIVES", drives.drives_setting().c_str(), 1);
    PlayLaunch play;
    std::string error;
    bool read = read_play_launch({}, play, error);
    unsetenv("VELMORA_DRIVES");
    fs::current_path(before);
    EXPECT_TRUE(read) << error;
    return play.wad_files;
}

std::string relative_to(const TempDrives& drives, const std::string& host_file) {
    return fs::relative(host_file, fs::canonical(drives.root)).string();
}

// A change of the host made while the page is open, before ENTER.
using HostChange = std::function<void(const TempDrives&)>;

void check_game_run(const DosboxCase& c, const HostChange& change = {}) {
    TempDrives drives;
    make_collection(drives, c);
    std::unique_ptr<HostPause> pause;
    std::string at_pause;
    if (change) {
        pause = std::make_unique<HostPause>(drives.root / "pause", [&] { change(drives); });
        at_pause = pause->script_line();
    }
    PlayRunOptions options;
    options.args = {"--once", c.runner};
    fs::path other = drives.root / "other";
    if (c.player_conf != nullptr) {
        std::string conf = c.player_conf;
        conf.replace(conf.find("<OTHER>"), 7, other.string());
        fs::create_directories(other);
        write_file(drives.root / "player.conf", conf);
        options.args.push_back("--dosbox-conf=" + (drives.root / "player.conf").string());
    }
    options.cwd = drives.c / c.start_dir;
    options.script = std::string(c.keys) + at_pause + "key ENTER\n";
    PlaySession session = run_play(drives, options, DOSBOX_RUN_SECONDS);
    if (pause) {
        ASSERT_TRUE(pause->changed()) << c.name << ": the page never reached the pause";
    }
    ASSERT_EQ(session.exit_code, 0) << c.name << ": DOSBox did not end by itself\n"
                                    << session.output;

    std::string record = read_file(drives.root / c.game_dir / "STUB.TXT");
    EXPECT_EQ(record, std::string("TAIL:") + c.tail + "\r\nCWD:" + c.cwd + "\r\n") << c.name;
    std::vector<std::string> meant = files_the_launcher_meant(drives, options.cwd);
    std::set<std::string> meant_names;
    for (size_t i = 0; i < meant.size(); ++i) {
        fs::path copy = drives.c / "COPY" / (std::to_string(i + 1) + ".WAD");
        EXPECT_EQ(read_file(copy), read_file(meant[i]))
            << c.name << ": DOSBox opened another file for " << meant[i];
        meant_names.insert(relative_to(drives, meant[i]));
    }
    EXPECT_EQ(meant_names, c.chosen) << c.name;
    EXPECT_EQ(session.output.find(PIPE_NOTE) != std::string::npos, c.piped) << c.name << "\n"
                                                                            << session.output;
    EXPECT_TRUE(fs::is_empty(session.tmp_dir)) << c.name << ": the temporary directory stays";
    if (c.player_conf != nullptr) {
        EXPECT_TRUE(fs::exists(other / "PLAYER.TXT")) << c.name << ": the player's autoexec ran";
    }
}

TEST(DosboxRunner, TheGameStartsInItsDirectoryWithTheFilesTheLauncherMeant) {
    for (const DosboxCase& c : CASES) {
        check_game_run(c);
    }
}

// DOSBox numbers the aliases of names that share their first six letters in the order
// the host lists the directory; the launch files must name, in DOSBox, the files chosen.
TEST(DosboxRunner, ClashingLongNamesNameTheChosenFilesInDosbox) {
    const DosboxCase clash = CLASH_CASE;
    check_game_run(clash);
}

// A download finishing while the page is open gives the chosen files other aliases; the
// launch files name them by the aliases they have then, as DOSBox opens them.
TEST(DosboxRunner, FilesArrivingWhileThePageIsOpenLeaveTheChosenFilesChosen) {
    check_game_run(CLASH_CASE, [](const TempDrives& drives) {
        const fs::path games = drives.d / "GAMES";
        const std::map<std::string, std::string> before = dos_names_of(games);
        for (int i = 0;
             i < 40 && dos_names_of(games)["Long Name One.wad"] == before.at("Long Name One.wad");
             ++i) {
            write_file(games / ("Long Name New" + std::to_string(i) + ".wad"),
                       make_wad(map_lumps(9)) + "arrived " + std::to_string(i));
        }
        ASSERT_NE(dos_names_of(games)["Long Name One.wad"], before.at("Long Name One.wad"));
    });
}

// A value from outside (a drive's host directory, TMPDIR, --join) holding line ends and
// DOSBox commands: none adds a line to what DOSBox runs; the game either runs as it would,
// or velmora-play refuses the value.
struct InjectionCase {
    const char* name;
    const char* drive_d; // the name of drive D:'s host directory; "<INJECT>" for the lines
    const char* tmp;     // the name of TMPDIR below the drives' root
    const char* join;    // --join's value, nullptr for a game alone
    int exit_code;
    const char* message; // velmora-play's line, nullptr for none
};

const char* const INJECTED = "a\nMOUNT E <OUT>\nECHO pwned> E:\\P.TXT\nREM x";

const InjectionCase INJECTIONS[] = {
    {"a drive's host directory", "<INJECT>", "tmp", nullptr, 0, nullptr},
    {"TMPDIR", "d", "<INJECT>", nullptr, 2,
     "DOSBox's configuration cannot name the temporary directory: TMPDIR holds a control "
     "character or a quote; set it to another directory"},
    {"--join", "d", "tmp", "<INJECT>", 2, nullptr},
};

std::string with_mark(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

TEST(DosboxRunner, NoOutsideValueAddsALineToWhatDosboxRuns) {
    for (const InjectionCase& c : INJECTIONS) {
        TempDrives drives;
        fs::path out = drives.root / "outside";
        fs::create_directories(out);
        std::string inject = with_mark(INJECTED, "<OUT>", out.string());
        fs::path drive_d = drives.root / with_mark(c.drive_d, "<INJECT>", inject);
        fs::path tmp = drives.root / with_mark(c.tmp, "<INJECT>", inject);
        fs::create_directories(drive_d);
        fs::create_directories(tmp);
        fs::copy_file(STUB_GAME_COM, drive_d / "DOOM2.COM");
        write_file(drives.c / "START.BAT",
                   dos_text("@ECHO OFF\nD:\nCD \\\nECHO.| DOOM2 @C:\\START.OPT\nC:\n"));
        write_file(drives.c / "START.OPT", dos_text("\n"));
        PlayRunOptions options;
        options.program = play_with_stand_in_launcher(drives.root / "bin");
        options.args = {"--once", "--runner=dosbox"};
        if (c.join != nullptr) {
            options.args.push_back("--join=" + with_mark(c.join, "<INJECT>", inject));
        }
        options.env = {{"VELMORA_DRIVES", "C=" + drives.c.string() + ";D=" + drive_d.string()},
                       {"TMPDIR", tmp.string()}};
        PlaySession session = run_play(drives, options, DOSBOX_RUN_SECONDS);
        EXPECT_EQ(session.exit_code, c.exit_code) << c.name << "\n" << session.output;
        EXPECT_FALSE(fs::exists(out / "P.TXT")) << c.name << ": DOSBox ran an added line";
        EXPECT_EQ(fs::exists(drive_d / "STUB.TXT"), c.exit_code == 0) << c.name;
        if (c.message != nullptr) {
            std::vector<std::string> lines = lines_after(session.output, "velmora-play: ");
            ASSERT_FALSE(lines.empty()) << c.name << "\n" << session.output;
            EXPECT_EQ(lines, std::vector<std::string>{c.message}) << c.name;
        }
        EXPECT_TRUE(fs::is_empty(tmp)) << c.name;
    }
}

// velmora-play hosting the network game of the launch files in C:\HOST, in DOSBox.
PlaySession host_in_dosbox(const TempDrives& drives, const std::string& port) {
    PlayRunOptions host;
    host.args = {"--once", "--runner=dosbox", "--host=" + port};
    host.cwd = drives.c / "HOST";
    return start_play(drives, host);
}

bool null_modem_listens(PlaySession& hosting, int com_port, const std::string& port) {
    return wait_for_output(hosting,
                           "Serial" + std::to_string(com_port) +
                               ": Nullmodem server waiting for connection on port " + port,
                           HOST_UP_SECONDS);
}

// One machine hosts an IPX game, the other joins it: the joiner's DOSBox connects to the
// host's over UDP on the loopback address. The host's driver waits for its partners until
// it is told to end.
TEST(DosboxRunner, AJoinerConnectsToTheHostOfAnIpxGame) {
    TempDrives drives;
    for (const char* side : {"HOST", "JOIN"}) {
        write_file(drives.c / side / "A.WAD", make_wad(map_lumps(1)));
        write_file(drives.c / side / "VELMORA2.CFG",
                   dos_text(std::string("DOOMDIR D:\\") + side + "\nWADDIR .\nSETPLAYTYPE IPX\n"));
    }
    fs::copy_file(IDLE_GAME_COM, drives.c / "IDLE.COM");
    write_file(drives.d / "HOST" / "IPXSETUP.BAT",
               dos_text("@ECHO OFF\nECHO UP > C:\\HOST\\UP.TXT\nC:\\IDLE.COM\n"));
    write_file(drives.d / "JOIN" / "IPXSETUP.BAT",
               dos_text("@ECHO OFF\nIPXNET STATUS > C:\\JOIN\\NET.TXT\n"));
    std::string port = std::to_string(free_loopback_port());

    PlaySession hosting = host_in_dosbox(drives, port);
    bool up = wait_for_file(hosting, drives.c / "HOST" / "UP.TXT", HOST_UP_SECONDS);
    PlayRunOptions join;
    join.args = {"--once", "--runner=dosbox", "--join=127.0.0.1:" + port};
    join.cwd = drives.c / "JOIN";
    PlaySession joining = up ? run_play(drives, join, DOSBOX_RUN_SECONDS) : PlaySession{};
    signal_play(hosting, SIGTERM);
    bool host_ended = wait_for_end(hosting, DOSBOX_RUN_SECONDS);

    ASSERT_TRUE(up) << "the host's driver did not start\n" << hosting.output;
    EXPECT_EQ(joining.exit_code, 0) << joining.output;
    EXPECT_NE(read_file(drives.c / "JOIN" / "NET.TXT")
                  .find("CONNECTED -- Server at 127.0.0.1 port " + port),
              std::string::npos)
        << read_file(drives.c / "JOIN" / "NET.TXT") << joining.output;
    EXPECT_TRUE(host_ended) << "the host's DOSBox did not end on SIGTERM\n" << hosting.output;
    EXPECT_EQ(hosting.exit_code, 128 + SIGTERM) << hosting.output;
    EXPECT_TRUE(fs::is_empty(hosting.tmp_dir)) << "a temporary directory stays";
}

// A serial game: the host's DOSBox listens with a null-modem cable on the COM port the page
// chose, the joiner's connects to it; each driver waits until it is told to end.
TEST(DosboxRunner, AJoinerConnectsANullModemCableToTheHostOfASerialGame) {
    TempDrives drives;
    fs::copy_file(IDLE_GAME_COM, drives.c / "IDLE.COM");
    for (const char* side : {"HOST", "JOIN"}) {
        write_file(drives.c / side / "A.WAD", make_wad(map_lumps(1)));
        write_file(drives.c / side / "VELMORA2.CFG",
                   dos_text(std::string("DOOMDIR D:\\") + side +
                            "\nWADDIR .\nSETPLAYTYPE SERIAL\nSETCOMPORT 2\n"));
        write_file(drives.d / side / "SERSETUP.BAT", dos_text("@ECHO OFF\nC:\\IDLE.COM\n"));
    }
    std::string port = std::to_string(free_loopback_port());
    PlaySession hosting = host_in_dosbox(drives, port);
    bool listening = null_modem_listens(hosting, 2, port);
    PlayRunOptions join;
    join.args = {"--once", "--runner=dosbox", "--join=127.0.0.1:" + port};
    join.cwd = drives.c / "JOIN";
    PlaySession joining = start_play(drives, join);
    bool joined =
        listening && wait_for_output(joining, "Serial2: Connected to 127.0.0.1", HOST_UP_SECONDS);
    bool accepted =
        listening &&
        wait_for_output(hosting, "Serial2: A client (127.0.0.1) has connected", HOST_UP_SECONDS);
    for (PlaySession* session : {&joining, &hosting}) {
        signal_play(*session, SIGTERM);
        EXPECT_TRUE(wait_for_end(*session, DOSBOX_RUN_SECONDS)) << session->output;
        EXPECT_EQ(session->exit_code, 128 + SIGTERM) << session->output;
    }
    ASSERT_TRUE(listening) << hosting.output;
    EXPECT_TRUE(joined) << joining.output;
    EXPECT_TRUE(accepted) << hosting.output;
}

// The configuration names the serial driver: a game line that starts it hosts a serial
// game, not an IPX one.
TEST(DosboxRunner, ASerialDriverOfTheUsersOwnHostsANullModemCable) {
    TempDrives drives;
    fs::copy_file(IDLE_GAME_COM, drives.c / "IDLE.COM");
    write_file(drives.c / "HOST" / "A.WAD", make_wad(map_lumps(1)));
    write_file(drives.c / "HOST" / "VELMORA2.CFG",
               dos_text("DOOMDIR D:\\HOST\nWADDIR .\nSETPLAYTYPE SERIAL\nSERDRIVER MYSER\n"));
    write_file(drives.d / "HOST" / "MYSER.BAT", dos_text("@ECHO OFF\nC:\\IDLE.COM\n"));
    std::string port = std::to_string(free_loopback_port());
    PlaySession hosting = host_in_dosbox(drives, port);
    bool listening = null_modem_listens(hosting, 1, port);
    signal_play(hosting, SIGTERM);
    EXPECT_TRUE(wait_for_end(hosting, DOSBOX_RUN_SECONDS)) << hosting.output;
    EXPECT_TRUE(listening) << hosting.output;
}

} // namespace
