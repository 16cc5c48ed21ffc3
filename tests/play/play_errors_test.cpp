// Every reason velmora-play cannot start a game is one line naming what is missing and
// where it looked, and exit code 2; the launcher's own end passes its exit code on. The
// launch files here are written by the test, as a player may have edited them, and a
// stand-in launcher leaves them as they are.
#include "play/play_session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int RUN_SECONDS = 60;
constexpr int PLAY_FAILED = 2;
const char* const ALONE_BAT = "@ECHO OFF\nECHO.| DOOM2 @C:\\START.OPT\n";
const char* const IPX_BAT = "@ECHO OFF\nECHO.| IPXSETUP @C:\\START.OPT\n";

// One row is one run in drives of its own. Rows are filled by position, so a new field belongs at
// the end with a default, as no_path has. bat is a plain pointer so that nullptr can mean no
// launch files at all, in which case opt is not written either.
struct ErrorCase {
    const char* name;
    const char* bat; // nullptr for none
    // A std::string, since one row holds a NUL byte and a plain literal would end there. That row
    // gives its length by hand: -FILE and its line end are 6, W001.WAD 8, the NUL 1, W002.WAD and
    // its line end 9, which makes 24; a change to the words needs a new count.
    std::string opt;
    std::vector<std::string> args;
    // The message after "velmora-play: "; "<C>" stands for drive C's host directory.
    std::string message;
    bool no_path = false; // run with a PATH that holds no program
};

// The test takes exactly one line for each row and compares it whole. Numbers in a message follow
// from the row: 300 times W and .WAD make the 304 characters that exceed 255. /bin/true serves as
// a port that can be run but plays no network games, and the message names it by its last part,
// true.
const ErrorCase CASES[] = {
    {"no START.BAT", nullptr, "", {"--once"}, "cannot read START.BAT in <C>"},
    {"START.BAT starts no program",
     "@ECHO OFF\nCD \\\n",
     "",
     {"--once"},
     "START.BAT in <C> starts no program"},
    {"a missing response file",
     "ECHO.| DOOM2 @C:\\MISSING.OPT\n",
     "",
     {"--once"},
     "the response file C:\\MISSING.OPT that START.BAT in <C> names cannot be read"},
    {"an item the game cannot take",
     ALONE_BAT,
     "-SKILL\n6\n",
     {"--once"},
     "the response file C:\\START.OPT that START.BAT in <C> names holds an item the game cannot "
     "take"},
    // Hand edits: each line of another form is named, and no byte of a word is dropped.
    {"a command before the game line",
     "@ECHO OFF\nCLS\nECHO.| DOOM2 @C:\\START.OPT\n",
     "\n",
     {"--once"},
     "START.BAT line 2, \"CLS\", is none the launcher writes; velmora-play runs only @ECHO OFF, "
     "a drive, CD, REM and one game line (PROGRAM @RESPONSE-FILE)"},
    {"a variable before the game line",
     "SET X=%PATH%\nECHO.| DOOM2 @C:\\START.OPT\n",
     "\n",
     {"--once"},
     "START.BAT line 1, \"SET X=%PATH%\", is none the launcher writes; velmora-play runs only "
     "@ECHO OFF, a drive, CD, REM and one game line (PROGRAM @RESPONSE-FILE)"},
    {"a mount after the game line",
     "ECHO.| DOOM2 @C:\\START.OPT\nMOUNT E /outside\n",
     "\n",
     {"--once", "--runner=dosbox"},
     "START.BAT line 2, \"MOUNT E /outside\", is none the launcher writes; velmora-play runs "
     "only @ECHO OFF, a drive, CD, REM and one game line (PROGRAM @RESPONSE-FILE)"},
    {"a redirection on the game line",
     "ECHO.| DOOM2 @C:\\START.OPT > E:\\W.TXT\n",
     "\n",
     {"--once"},
     "START.BAT line 1, \"ECHO.| DOOM2 @C:\\START.OPT > E:\\W.TXT\", is none the launcher "
     "writes; velmora-play runs only @ECHO OFF, a drive, CD, REM and one game line (PROGRAM "
     "@RESPONSE-FILE)"},
    {"a second game line",
     "DOOM2 @C:\\START.OPT\nDOOM2 @C:\\START.OPT\n",
     "\n",
     {"--once"},
     "START.BAT line 2, \"DOOM2 @C:\\START.OPT\", is a second game line; velmora-play runs "
     "only @ECHO OFF, a drive, CD, REM and one game line (PROGRAM @RESPONSE-FILE)"},
    {"a NUL byte inside a -FILE word",
     ALONE_BAT,
     std::string("-FILE\nW001.WAD\0W002.WAD\n", 24),
     {"--once"},
     "C:\\START.OPT holds a NUL byte (at byte 16)"},
    {"a word too long for the game",
     ALONE_BAT,
     "-FILE\n" + std::string(300, 'W') + ".WAD\n",
     {"--once"},
     "C:\\START.OPT holds a word of 304 characters; a word holds at most 255"},
    {"a further response file as the response file's first word",
     ALONE_BAT,
     "@C:\\ARGS.TXT\n-SKILL\n2\n",
     {"--once"},
     "C:\\START.OPT names a further response file, @C:\\ARGS.TXT; the launch files are "
     "START.BAT and one response file"},
    {"a game directory that does not exist",
     "@ECHO OFF\nCD \\GAMES\nECHO.| DOOM2 @C:\\START.OPT\n",
     "\n",
     {"--once"},
     "START.BAT changes to \\GAMES, which is no directory on drive C: (<C>)"},
    {"a drive that is not mapped",
     "@ECHO OFF\nF:\nECHO.| DOOM2 @C:\\START.OPT\n",
     "\n",
     {"--once"},
     "START.BAT selects drive F:, which VELMORA_DRIVES does not map"},
    {"a -FILE that names no host file",
     ALONE_BAT,
     "-FILE\nWADS\\GONE.WAD\n",
     {"--once"},
     "-FILE WADS\\GONE.WAD in START.OPT names no file: drive C: is <C>, the game starts in C:\\ "
     "(<C>)"},
    {"no DOSBox",
     ALONE_BAT,
     "\n",
     {"--once", "--runner=dosbox"},
     "no DOSBox: looked for dosbox in PATH and /usr/games; sudo apt install dosbox",
     true},
    {"no DOS game on the drives",
     ALONE_BAT,
     "\n",
     {"--once", "--runner=dosbox"},
     "the DOS game is not there: no DOOM2.COM, DOOM2.EXE or DOOM2.BAT in the game directory C:\\ "
     "(<C>)"},
    {"no source port",
     ALONE_BAT,
     "\n",
     {"--once", "--runner=native", "--port=no-such-port"},
     "the source port no-such-port (--port) is not installed or not executable"},
    {"no IWAD",
     ALONE_BAT,
     "\n",
     {"--once", "--runner=native", "--iwad=/no/such.wad"},
     "the IWAD /no/such.wad (--iwad) is no file"},
    {"a network game with neither --host nor --join",
     IPX_BAT,
     "-NODES\n2\n-SOCKET\n0\n",
     {"--once", "--runner=native"},
     "a network game needs --host on one machine and --join=HOST on the others"},
    {"a port without network games",
     IPX_BAT,
     "-NODES\n2\n-SOCKET\n0\n",
     {"--once", "--runner=native", "--port=/bin/true", "--host"},
     "network games of true are not supported here; use chocolate-doom or crispy-doom"},
    {"an unknown option", ALONE_BAT, "\n", {"--bogus"}, "unknown option --bogus"},
    {"a malformed --join",
     ALONE_BAT,
     "\n",
     {"--join=host:port"},
     "--join needs HOST or HOST:PORT, not \"host:port\""},
};

// Its own lines, which name it.
std::vector<std::string> play_lines(const std::string& output) {
    return lines_after(output, "velmora-play: ");
}

// Puts drive C's host directory in place of each <C>; a message may hold two, as the one for
// WADS\GONE.WAD does. The path is the canonical one, with symbolic links resolved, and
// fs::canonical throws if the directory does not exist, so the drives must still stand when this
// is called.
std::string with_drive(std::string text, const fs::path& drive) {
    for (size_t at; (at = text.find("<C>")) != std::string::npos;) {
        text.replace(at, 3, fs::canonical(drive).string());
    }
    return text;
}

TEST(PlayErrors, EachReasonIsOneLineNamingWhereItLooked) {
    for (const ErrorCase& c : CASES) {
        TempDrives drives;
        if (c.bat != nullptr) {
            write_file(drives.c / "START.BAT", dos_text(c.bat));
            write_file(drives.c / "START.OPT", dos_text(c.opt));
        }
        PlayRunOptions options;
        options.args = c.args;
        options.program = play_with_stand_in_launcher(drives.root / "bin");
        if (c.no_path) {
            // This directory is not made here, so a search through PATH finds nothing. The
            // expected message names /usr/games as well, so the row also counts on no dosbox
            // there.
            options.env.emplace_back("PATH", (drives.root / "no-programs").string());
        }
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        EXPECT_EQ(session.exit_code, PLAY_FAILED) << c.name << "\n" << session.output;
        std::vector<std::string> lines = play_lines(session.output);
        // lines.front() below is undefined on an empty vector, so this check ends the whole test
        // at once and the rows after this one do not run; the other checks let the loop go on.
        ASSERT_FALSE(lines.empty()) << c.name << "\n" << session.output;
        EXPECT_EQ(lines.front(), with_drive(c.message, drives.c)) << c.name;
        EXPECT_EQ(lines.size(), 1u) << c.name << "\n" << session.output;
        if (c.bat != nullptr) {
            EXPECT_EQ(read_file(drives.c / "START.BAT"), dos_text(c.bat)) << c.name;
        }
        // run_play gives this directory to the program as TMPDIR, so a temporary file left behind
        // after a failed start shows up here.
        EXPECT_TRUE(fs::is_empty(session.tmp_dir)) << c.name;
    }
}

struct EarlyCase {
    const char* name;
    std::vector<std::string> args; // "<R>" stands for the drives' root
    std::string message;
    std::vector<std::pair<std::string, std::string>> env = {};
};

// The rows also fix the order of the checks. dosbox.conf is not written, yet the rows that give it
// to the wrong runner or together with --iwad expect the complaint about the choice of runner, not
// the one about the absent file, which has a row of its own.
const EarlyCase EARLY_CASES[] = {
    {"a --port that is not there, though another port is",
     {"--port=nothere"},
     "the source port nothere (--port) is not installed or not executable"},
    {"--port for DOSBox",
     {"--runner=dosbox", "--port=chocolate-doom"},
     "--port and --iwad are for the source port; --runner=dosbox takes neither"},
    {"--dosbox-conf for the source port",
     {"--runner=native", "--dosbox-conf=<R>/dosbox.conf"},
     "--dosbox-conf is for DOSBox; --runner=native does not take it"},
    {"options of both runners",
     {"--iwad=<R>/doom2.wad", "--dosbox-conf=<R>/dosbox.conf"},
     "--port or --iwad choose the source port, --dosbox-conf DOSBox; give the options of one"},
    {"no DOSBox",
     {"--runner=dosbox"},
     "no DOSBox: looked for dosbox in PATH and /usr/games; sudo apt install dosbox",
     {{"PATH", "<R>/no-programs"}}},
    {"a DOSBox configuration that is not there",
     {"--dosbox-conf=<R>/dosbox.conf"},
     "the DOSBox configuration <R>/dosbox.conf (--dosbox-conf) is no file"},
    {"an --iwad that is no IWAD",
     {"--iwad=<R>/c/START.BAT"},
     "the IWAD <R>/c/START.BAT (--iwad) is no IWAD: its header is not \"IWAD\""},
    {"the first IWAD of the ports' places is none",
     {"--runner=native"},
     "the IWAD <R>/bad/doom2.wad (DOOMWADDIR <R>/bad) is no IWAD: its header is not \"IWAD\"",
     {{"DOOMWADDIR", "<R>/bad"}}},
    {"--add-wads without a directory", {"--add-wads"}, "--add-wads needs one directory or more"},
    {"--add-wads of a directory that is not there",
     {"--add-wads", "<R>/no such dir"},
     "<R>/no such dir: no such directory"},
};

// Fills in the drives' root as it stands, without resolving symbolic links as with_drive does.
// Arguments, variables and messages all pass through here, so the path velmora-play is given and
// the one expected back are spelled the same.
std::string with_root(std::string text, const fs::path& root) {
    for (size_t at; (at = text.find("<R>")) != std::string::npos;) {
        text.replace(at, 3, root.string());
    }
    return text;
}

// A player who cannot play learns it before the page: the real launcher never runs.
TEST(PlayErrors, WhatDoesNotWaitForTheLaunchFilesIsNamedBeforeThePage) {
    for (const EarlyCase& c : EARLY_CASES) {
        TempDrives drives;
        write_file(drives.c / "START.BAT", dos_text(ALONE_BAT));
        // A file with the name of an IWAD but the text of a batch file: it starts with @ECH where
        // the header should read IWAD. START.BAT serves the --iwad row in the same way.
        write_file(drives.root / "bad/doom2.wad", dos_text(ALONE_BAT));
        PlayRunOptions options;
        for (const std::string& arg : c.args) {
            options.args.push_back(with_root(arg, drives.root));
        }
        for (const auto& [name, value] : c.env) {
            options.env.emplace_back(name, with_root(value, drives.root));
        }
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        EXPECT_EQ(session.exit_code, PLAY_FAILED) << c.name << "\n" << session.output;
        EXPECT_EQ(play_lines(session.output),
                  std::vector<std::string>{with_root(c.message, drives.root)})
            << c.name << "\n"
            << session.output;
        EXPECT_EQ(session.output.find("Searching for WAD files"), std::string::npos) << c.name;
    }
}

TEST(PlayErrors, HelpAndVersionEndAtOnceWithExitCodeZero) {
    TempDrives drives;
    PlayRunOptions options;
    options.args = {"--help"};
    PlaySession help = run_play(drives, options, RUN_SECONDS);
    EXPECT_EQ(help.exit_code, 0) << help.output;
    // The two spaces tie the match to the start of an option's own line, so a mention of --once in
    // another option's text does not count. An option missing from the help gives 0 and one listed
    // twice gives 2.
    for (const char* option :
         {"--runner=", "--port=", "--iwad=", "--dosbox-conf=", "--host",
          "--join=", "--shared-saves", "--once", "--add-wads", "--help", "--version"}) {
        EXPECT_EQ(lines_after(help.output, std::string("  ") + option).size(), 1u)
            << "a line for " << option << "\n"
            << help.output;
    }
    options.args = {"--version"};
    PlaySession version = run_play(drives, options, RUN_SECONDS);
    EXPECT_EQ(version.exit_code, 0) << version.output;
    EXPECT_EQ(lines_after(version.output, "velmora-play (Velmora2) ").size(), 1u) << version.output;
    EXPECT_EQ(version.output.find("Searching for WAD files"), std::string::npos);
}

// Escape on the page ends velmora-play with the page's exit code, and no game starts.
TEST(PlayErrors, TheLaunchersExitCodeEndsItWhenNothingWasLaunched) {
    TempDrives drives;
    // A WAD with no lumps, in 12 bytes: the mark PWAD, a lump count of 0, and the little-endian
    // offset 12 of the directory, right after the header. The zeros are built by count because a
    // plain literal would be cut at the first of them.
    write_file(drives.c / "A.WAD", "PWAD" + std::string(4, '\0') + "\x0c" + std::string(3, '\0'));
    PlayRunOptions options;
    options.args = {"--once", "--runner=native"};
    options.script = "key ESC\n";
    PlaySession session = run_play(drives, options, RUN_SECONDS);
    EXPECT_EQ(session.exit_code, 1) << session.output;
    EXPECT_EQ(play_lines(session.output), std::vector<std::string>{}) << session.output;
    EXPECT_FALSE(fs::exists(drives.c / "START.BAT"));
}

struct FailedGameCase {
    const char* name;
    const char* game; // the port's script
    bool once;
    // A signal is given as 128 plus its number, 139 for signal 11. run_play reports the same 139
    // if velmora-play itself crashes; the check for line tells the two apart.
    int exit_code; // velmora-play's
    const char* line;
};

const FailedGameCase FAILED_GAMES[] = {
    {"an exit code, once", "exit 3\n", true, 3, "the game (chocolate-doom) ended with exit code 3"},
    {"a crash, once", "kill -SEGV $$\n", true, 128 + 11,
     "the game (chocolate-doom) was killed by signal 11 (Segmentation fault)"},
    // The page opens again and is left with Escape: the launcher's exit code.
    {"a crash, then the page again", "kill -SEGV $$\n", false, 1,
     "the game (chocolate-doom) was killed by signal 11 (Segmentation fault)"},
};

// The game's failure is told on one line, and with --once its exit code is velmora-play's.
TEST(PlayErrors, AFailedGameIsToldAndGivesItsExitCode) {
    for (const FailedGameCase& c : FAILED_GAMES) {
        TempDrives drives;
        write_file(drives.c / "START.BAT", dos_text(ALONE_BAT));
        write_file(drives.c / "START.OPT", dos_text("\n"));
        fs::path bin = drives.root / "bin";
        PlayRunOptions options;
        // Called before the two scripts are written, since it makes the directory and puts its own
        // velmora there; the launcher script below then replaces that file and relies on the
        // execute permission already set.
        options.program = play_with_stand_in_launcher(bin);
        // The launcher launches once, then ends as Escape ends it.
        std::string ran = (bin / "ran").string();
        // First run: ran is absent, so the file is made and the exit code is 0, as after a launch.
        // Second run: ran is there and the script ends with 1. Without --once that second run
        // happens, which is where the third row's exit code 1 comes from.
        write_file(bin / "velmora", "#!/bin/sh\n[ -e " + ran + " ] && exit 1\n: > " + ran + "\n");
        write_file(bin / "chocolate-doom", std::string("#!/bin/sh\n") + c.game);
        fs::permissions(bin / "chocolate-doom", fs::perms::owner_all);
        options.args = {"--runner=native", "--port=" + (bin / "chocolate-doom").string(),
                        "--iwad=/usr/share/games/doom/freedoom2.wad"};
        if (c.once) {
            options.args.insert(options.args.begin(), "--once");
        }
        PlaySession session = run_play(drives, options, RUN_SECONDS);
        EXPECT_EQ(session.exit_code, c.exit_code) << c.name << "\n" << session.output;
        std::vector<std::string> lines = play_lines(session.output);
        // Counted rather than compared whole, so other lines of velmora-play are allowed, but the
        // failure must not be told again when the page reopens.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << c.name << "\n"
                                                                     << session.output;
    }
}

} // namespace
