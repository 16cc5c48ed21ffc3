// The terminal under tmux: keys sent with send-keys and mouse reports sent as the bytes a
// terminal sends, the page read back with capture-pane against the glyph lines of the
// headless page after the same input, and the terminal as it was once the program ends.
#include "screen/page_composer.h"
#include "screen_harness.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

namespace {

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string without_trailing_blanks(std::string line) {
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::vector<std::string> text_lines(const std::string& text, size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; lines.size() < count && std::getline(in, line);) {
        lines.push_back(without_trailing_blanks(line));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "|" + line + "\n";
    }
    return text;
}

// The bytes of a mouse report as a terminal sends them, for send-keys -H.
std::vector<std::string> hex_bytes(const std::string& bytes) {
    std::vector<std::string> hex;
    for (char c : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02x", static_cast<uint8_t>(c));
        hex.push_back(text);
    }
    return hex;
}

// SGR: ESC [ < bits ; column ; row, M for a press or motion, m for a release; from 1.
std::string sgr_report(int bits, int cell_row, int cell_column, char kind) {
    return "\x1B[<" + std::to_string(bits) + ";" + std::to_string(cell_column) + ";" +
           std::to_string(cell_row) + kind;
}

// X10: ESC [ M and three bytes, each 32 more than its value; cells from 1.
std::string x10_report(int bits, int cell_row, int cell_column) {
    return std::string("\x1B[M") + static_cast<char>(32 + bits) +
           static_cast<char>(32 + cell_column) + static_cast<char>(32 + cell_row);
}

// velmora in a tmux pane of its own.
struct TmuxRun {
    TempDrives drives;
    fs::path socket;
    Environment settings;
    std::string wrapper; // a command line the pane runs the script under, such as screen
    std::vector<std::string> run_under; // a program the binary runs under, with its options

    TmuxRun() { socket = drives.root / "tmux.sock"; }
    ~TmuxRun() { tmux({"kill-server"}); }
    TmuxRun(const TmuxRun&) = delete;
    TmuxRun& operator=(const TmuxRun&) = delete;

    fs::path file(const std::string& name) const { return drives.root / name; }

    void write_catalogue(const std::vector<page_test::WadLine>& wads) {
        std::string catalogue;
        for (const page_test::WadLine& wad : wads) {
            catalogue += "0 . " + wad.name + ".WAD " + wad.description + "\n";
        }
        write_file(drives.c / "WADS.DSC", dos_text(catalogue));
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
    }

    CommandResult tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket.string()});
        return run_command(arguments, {{"LANG", "C.UTF-8"}});
    }

    // The pane runs a script that notes the terminal's modes before and after the program.
    void start(int width, int height, const std::string& term = "tmux-256color") {
        std::string script = "#!/bin/sh\ncd " + shell_quoted(drives.c.string()) + "\n";
        script += "export TERM=" + term + " LANG=C.UTF-8\n";
        // Ctrl-C reaches the whole foreground group: the shell lives on to note the modes.
        script += "trap : INT\n";
        // A later export of the same name wins, so the settings may choose the display.
        Environment chosen = {{"VELMORA_DISPLAY", "terminal"}};
        chosen.insert(chosen.end(), settings.begin(), settings.end());
        Environment env = velmora_environment(drives, chosen);
        for (const auto& [name, value] : env) {
            script += "export " + name + "=" + shell_quoted(value) + "\n";
        }
        script += "stty -a > " + shell_quoted(file("before.txt").string()) + "\n";
        for (const std::string& word : run_under) {
            script += shell_quoted(word) + " ";
        }
        script += shell_quoted(VELMORA_BINARY) + " 2> " + shell_quoted(file("err.txt").string()) +
                  "\ncode=$?\n";
        script += "stty -a > " + shell_quoted(file("after.txt").string()) + "\n";
        script += "echo $code > " + shell_quoted(file("status.txt").string()) + "\n";
        // The pane stays alive, so that its modes are the terminal's, not a dead pane's.
        script += "exec sleep 600\n";
        write_file(file("run.sh"), script);
        fs::permissions(file("run.sh"), fs::perms::owner_all);
        tmux({"-f", "/dev/null", "new-session", "-d", "-s", "velmora", "-x", std::to_string(width),
              "-y", std::to_string(height), wrapper + " " + shell_quoted(file("run.sh").string())});
    }

    std::vector<std::string> pane_lines(size_t count = 30) const {
        return text_lines(tmux({"capture-pane", "-p", "-t", "velmora"}).out, count);
    }

    std::string pane_flags() const {
        return without_trailing_blanks(
            text_lines(tmux({"display-message", "-p", "-t", "velmora",
                             "alternate #{alternate_on} mouse #{mouse_any_flag}"
                             "#{mouse_sgr_flag} keypad #{keypad_flag} cursor #{cursor_flag}"})
                           .out,
                       1)
                .at(0));
    }

    ::testing::AssertionResult pane_shows(const std::vector<std::string>& expected) const {
        std::vector<std::string> shown;
        bool same = eventually([&] {
            shown = pane_lines(expected.size());
            return shown == expected;
        });
        if (same) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the pane shows\n"
                                             << joined(shown) << "instead of\n"
                                             << joined(expected);
    }

    bool ended() const { return fs::exists(file("status.txt")); }

    int exit_code() const {
        if (!eventually([this] { return ended(); })) {
            return -1;
        }
        std::string text;
        eventually([&] {
            text = read_file(file("status.txt"));
            return text.find('\n') != std::string::npos;
        });
        return std::atoi(text.c_str());
    }

    std::string err() const { return read_file(file("err.txt")); }

    // The program's process: the child of the pane's shell.
    pid_t velmora_pid() const {
        std::string shell =
            text_lines(tmux({"display-message", "-p", "-t", "velmora", "#{pane_pid}"}).out, 1)
                .at(0);
        pid_t found = -1;
        eventually([&] {
            for (const auto& entry : fs::directory_iterator("/proc")) {
                std::ifstream stat(entry.path() / "stat");
                std::string pid, name, state, parent;
                if (stat >> pid >> name >> state >> parent && parent == shell &&
                    name.find("velmora") != std::string::npos) {
                    found = std::atoi(pid.c_str());
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    void send(const std::vector<std::string>& keys) const {
        std::vector<std::string> arguments = {"send-keys", "-t", "velmora"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        tmux(arguments);
    }

    void send_bytes(const std::string& bytes) const {
        std::vector<std::string> arguments = {"send-keys", "-t", "velmora", "-H"};
        std::vector<std::string> hex = hex_bytes(bytes);
        arguments.insert(arguments.end(), hex.begin(), hex.end());
        tmux(arguments);
    }
};

// A step: what is sent to the pane, and the same input in the headless script.
struct Step {
    std::vector<std::string> keys; // tmux key names
    std::string bytes;             // or raw bytes, such as a mouse report
    std::string script;
};

struct HeadlessPages {
    std::vector<std::vector<std::string>> glyph_lines; // after the start and each step
    std::string start_opt;
};

// The headless run of the same steps, with the same settings, then the ending keys.
HeadlessPages run_headless(TmuxRun& run, const std::vector<Step>& steps, bool mouse,
                           const std::string& ending = "key ENTER\n") {
    std::string script = "snap " + run.file("page-0.txt").string() + "\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        script += steps[i].script + "snap " +
                  run.file("page-" + std::to_string(i + 1) + ".txt").string() + "\n";
    }
    RunOptions options;
    options.script = script + ending;
    options.env = {{"VELMORA_MOUSE", mouse ? "1" : "0"}};
    RunResult result = run_velmora(run.drives, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    HeadlessPages pages;
    for (size_t i = 0; i <= steps.size(); ++i) {
        pages.glyph_lines.push_back(
            text_lines(read_file(run.file("page-" + std::to_string(i) + ".txt")), 30));
    }
    pages.start_opt = read_file(run.drives.c / "START.OPT");
    fs::remove(run.drives.c / "START.OPT");
    fs::remove(run.drives.c / "START.BAT");
    return pages;
}

// The terminal as it was: modes, the main screen, no mouse reports, the cursor shown.
void expect_terminal_given_back(const TmuxRun& run, const std::string& what) {
    EXPECT_EQ(read_file(run.file("after.txt")), read_file(run.file("before.txt"))) << what;
    EXPECT_EQ(run.pane_flags(), "alternate 0 mouse 00 keypad 0 cursor 1") << what;
}

HeadlessPages run_steps(TmuxRun& run, const std::vector<Step>& steps, bool mouse) {
    HeadlessPages pages = run_headless(run, steps, mouse);
    run.settings = {{"VELMORA_MOUSE", mouse ? "1" : "0"}};
    run.start(100, 40);
    EXPECT_TRUE(run.pane_shows(pages.glyph_lines[0])) << run.err();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].keys.empty()) {
            run.send(steps[i].keys);
        }
        if (!steps[i].bytes.empty()) {
            run.send_bytes(steps[i].bytes);
        }
        EXPECT_TRUE(run.pane_shows(pages.glyph_lines[i + 1])) << "after step " << i + 1;
    }
    run.send({"Enter"});
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    EXPECT_EQ(read_file(run.drives.c / "START.OPT"), pages.start_opt);
    expect_terminal_given_back(run, "after Enter");
    return pages;
}

std::vector<page_test::WadLine> sample_wads() {
    return {{"CASTLE", "Castle \xB2\xDC"}, {"ARENA", "M01 s"}, {"SUNDER", "Sunder \x07\xC9"}};
}

const char* const ABORT = "Program aborted - Thank you for using DOOM ][ Velmora2\n";

} // namespace

TEST(Terminal, KeysGiveTheGlyphLinesOfTheHeadlessPage) {
    TmuxRun run;
    run.write_catalogue(page_test::numbered_wads(60));
    const std::vector<Step> steps = {
        {{"s"}, "", "key s\n"},
        {{".", "."}, "", "key .\nkey .\n"},
        {{"S-F1"}, "", "key 0x5400\n"},
        {{"Down", "Down", "Space"}, "", "key DOWN\nkey DOWN\nkey SPACE\n"},
        // The keypad in application mode: 9 with Num Lock acts as Page Up.
        {{"KP9"}, "", "key KP9\n"},
        {{"PPage"}, "", "key PGUP\n"},
        {{"KP3"}, "", "key KP3\n"},
        {{"F1"}, "", "key F1\n"},
        // Escape closes the help page without ending the program.
        {{"Escape"}, "", "key ESC\n"},
        {{"KP."}, "", "key KPDOT\n"},
        {{"n"}, "", "key n\n"},
        {{"C"}, "", "key C\n"},
    };
    run_steps(run, steps, false);
}

TEST(Terminal, MouseReportsMapToCellsAsTheDriverDividesThem) {
    TmuxRun run;
    run.write_catalogue(sample_wads());
    // Cell rows and columns from 0; the reports count from 1.
    auto sgr = [](int bits, int row, int column, char kind) {
        return sgr_report(bits, row + 1, column + 1, kind);
    };
    auto headless = [](int row, int column, const char* buttons) {
        return "mouse " + std::to_string(column * 8 + 4) + " " + std::to_string(row * 16 + 8) +
               " " + buttons + "\nidle 1\n";
    };
    const std::vector<Step> steps = {
        {{}, sgr(35, 10, 31, 'M'), headless(10, 31, "-")},
        {{}, sgr(0, 10, 31, 'M'), headless(10, 31, "L")},
        {{}, sgr(0, 10, 31, 'm'), headless(10, 31, "-")},
        // The last cells of fields: a pixel of the next cell would miss them. A click
        // whose press and release come in one read still acts.
        {{}, sgr(35, 6, 50, 'M'), headless(6, 50, "-")},
        {{}, sgr(0, 6, 50, 'M') + sgr(0, 6, 50, 'm'), headless(6, 50, "L") + headless(6, 50, "-")},
        {{}, sgr(35, 2, 15, 'M'), headless(2, 15, "-")},
        {{}, sgr(0, 2, 15, 'M'), headless(2, 15, "L")},
        {{}, sgr(0, 2, 15, 'm'), headless(2, 15, "-")},
        {{}, sgr(35, 13, 2, 'M'), headless(13, 2, "-")},
        {{}, x10_report(0, 14, 3), headless(13, 2, "L")},
        {{}, x10_report(3, 14, 3), headless(13, 2, "-")},
        {{"F1"}, "", "key F1\n"},
        {{"Space"}, "", "key SPACE\nidle 1\n"},
    };
    HeadlessPages pages = run_steps(run, steps, true);
    const std::vector<std::string>& last = pages.glyph_lines.back();
    EXPECT_NE(last[2].find("MAP 02"), std::string::npos) << last[2];
    EXPECT_NE(last[6].find("(\u2022) NIGHTMARE"), std::string::npos) << last[6];
    EXPECT_NE(last[10].find("(\u2022) Fast monsters"), std::string::npos) << last[10];
    EXPECT_NE(pages.start_opt.find("ARENA.WAD"), std::string::npos) << pages.start_opt;
}

TEST(Terminal, TooSmallRefusesThePageWithTheSizeItNeeds) {
    struct Case {
        int width;
        int height;
    };
    for (Case c : {Case{79, 30}, Case{80, 29}, Case{60, 20}}) {
        TmuxRun run;
        run.write_catalogue(sample_wads());
        run.start(c.width, c.height);
        EXPECT_EQ(run.exit_code(), 1);
        EXPECT_EQ(run.err(), "velmora: the terminal is " + std::to_string(c.width) + " by " +
                                 std::to_string(c.height) +
                                 "; the page needs at least 80 by 30: make its window "
                                 "larger (in tmux: tmux resize-window -x 80 -y 30)\n"
                                 "ERROR - You need a VGA videocard for this utility\n");
        expect_terminal_given_back(run, std::to_string(c.width) + "x" + std::to_string(c.height));
    }
}

TEST(Terminal, ResizedTerminalShowsThePageAgainAndANoticeWhileTooSmall) {
    TmuxRun run;
    run.write_catalogue(sample_wads());
    HeadlessPages pages = run_headless(run, {{{}, "", "key s\n"}}, true);
    run.start(100, 40);
    ASSERT_TRUE(run.pane_shows(pages.glyph_lines[0])) << run.err();
    run.tmux({"resize-window", "-t", "velmora", "-x", "85", "-y", "32"});
    ASSERT_TRUE(run.pane_shows(pages.glyph_lines[0]));
    run.tmux({"resize-window", "-t", "velmora", "-x", "70", "-y", "20"});
    ASSERT_TRUE(run.pane_shows({"Velmora2 needs a terminal of 80 by 30: make this one larger."}));
    // Keys still reach the page while it cannot be seen.
    run.send({"s"});
    run.tmux({"resize-window", "-t", "velmora", "-x", "80", "-y", "30"});
    ASSERT_TRUE(run.pane_shows(pages.glyph_lines[1]));
    run.send({"Enter"});
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    EXPECT_EQ(read_file(run.drives.c / "START.OPT"), pages.start_opt);
}

TEST(Terminal, HeldKeyRepeatsEachActWithoutLoss) {
    TmuxRun run;
    run.write_catalogue(sample_wads());
    std::string script;
    for (int i = 0; i < 40; ++i) {
        script += "key .\n";
    }
    HeadlessPages pages = run_headless(run, {{{}, "", script}}, true);
    ASSERT_NE(pages.glyph_lines[1][2].find("MAP 41"), std::string::npos);
    run.start(100, 40);
    ASSERT_TRUE(run.pane_shows(pages.glyph_lines[0])) << run.err();
    // More repeats at once than the BIOS buffer holds.
    run.tmux({"send-keys", "-t", "velmora", "-N", "40", "."});
    ASSERT_TRUE(run.pane_shows(pages.glyph_lines[1]));
    run.send({"Enter"});
    EXPECT_EQ(run.exit_code(), 0) << run.err();
}

TEST(Terminal, QuitSignalsAndEscapeEndAsEscapeAndGiveTheTerminalBack) {
    struct Case {
        const char* name;
        int signal_number; // 0: keys only
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, {}},     {"SIGINT", SIGINT, {}},
        {"SIGHUP", SIGHUP, {}},       {"SIGTERM while the help page waits", SIGTERM, {"F1"}},
        {"Ctrl-C typed", 0, {"C-c"}}, {"the Escape key", 0, {"Escape"}},
    };
    for (const Case& c : cases) {
        TmuxRun run;
        run.write_catalogue(sample_wads());
        bool help = c.signal_number != 0 && !c.keys.empty();
        HeadlessPages pages = run_headless(run, {{c.keys, "", help ? "key F1\n" : ""}}, false,
                                           help ? "key SPACE\nkey ENTER\n" : "key ENTER\n");
        run.start(100, 40);
        ASSERT_TRUE(run.pane_shows(pages.glyph_lines[0])) << c.name << run.err();
        if (!c.keys.empty()) {
            run.send(c.keys);
        }
        if (c.signal_number != 0) {
            ASSERT_TRUE(run.pane_shows(pages.glyph_lines[1])) << c.name;
            pid_t velmora = run.velmora_pid();
            ASSERT_GT(velmora, 0) << c.name;
            kill(velmora, c.signal_number);
        }
        EXPECT_EQ(run.exit_code(), 1) << c.name;
        EXPECT_EQ(run.err(), ABORT) << c.name;
        EXPECT_FALSE(fs::exists(run.drives.c / "START.OPT")) << c.name;
        expect_terminal_given_back(run, c.name);
    }
}

// Before the page is shown, a quit signal ends the start-up as an abort does; one that
// comes while the catalogue is written waits until the catalogue is in place. strace
// delivers each signal at a chosen host call.
TEST(Terminal, QuitSignalsDuringTheStartUpEndItAsAnAbort) {
    struct Case {
        const char* name;
        const char* signal_name;
        const char* call;
        bool rescan; // no catalogue yet: the start-up writes it
    };
    const Case cases[] = {
        {"SIGINT while the configuration is read", "SIGINT", "getdents64", false},
        {"SIGTERM while the configuration is read", "SIGTERM", "getdents64", false},
        {"SIGHUP while the configuration is read", "SIGHUP", "getdents64", false},
        {"SIGINT while the catalogue is written", "SIGINT", "fsync", true},
    };
    for (const Case& c : cases) {
        TmuxRun run;
        if (c.rescan) {
            write_wad(run.drives.c / "A.WAD", {{"MAP01", 0}});
            write_file(run.drives.c / "VELMORA2.CFG", "");
        } else {
            run.write_catalogue(sample_wads());
        }
        // The leak check cannot run under a tracer.
        run.settings.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
        run.run_under = {"strace",
                         "-f",
                         "-qq",
                         "-o",
                         "/dev/null",
                         "-e",
                         std::string("trace=") + c.call,
                         "-e",
                         std::string("inject=") + c.call + ":signal=" + c.signal_name + ":when=1"};
        run.start(100, 40);
        EXPECT_EQ(run.exit_code(), 1) << c.name;
        EXPECT_EQ(run.err(), ABORT) << c.name;
        EXPECT_FALSE(fs::exists(run.drives.c / "START.OPT")) << c.name;
        if (c.rescan) {
            EXPECT_EQ(read_file(run.drives.c / "WADS.DSC"),
                      dos_text("0 . A.WAD M01" + std::string(13, ' ') + "\n"))
                << c.name;
        }
        expect_terminal_given_back(run, c.name);
    }
}

// The page, then F1's help page as the headless machine showed them; then Space and Enter
// end the run with the launch files.
void expect_page_help_and_launch(const TmuxRun& run, const HeadlessPages& pages, const char* name) {
    ASSERT_TRUE(run.pane_shows(pages.glyph_lines[0])) << name << run.err();
    run.send({"F1"});
    EXPECT_TRUE(run.pane_shows(pages.glyph_lines[1])) << name;
    run.send({"Space"});
    run.send({"Enter"});
    EXPECT_EQ(run.exit_code(), 0) << name << run.err();
}

TEST(Terminal, KeyboardOnlyWithoutMouseReportsOrWithTheMouseOff) {
    struct Case {
        const char* name;
        std::string term;
        const char* mouse_setting; // nullptr: the default
        bool mouse;
    };
    const Case cases[] = {
        {"tmux with its mouse option off, as it starts, the display left to choose",
         "tmux-256color", nullptr, false},
        {"VELMORA_MOUSE=0", "tmux-256color", "0", false},
        {"a terminal without mouse reports", "vt100", nullptr, false},
    };
    for (const Case& c : cases) {
        TmuxRun run;
        run.write_catalogue(sample_wads());
        // The help page lists the cursor keys and Space only without a mouse.
        HeadlessPages pages =
            run_headless(run, {{{"F1"}, "", "key F1\n"}}, c.mouse, "key SPACE\nkey ENTER\n");
        if (c.mouse_setting != nullptr) {
            run.settings = {{"VELMORA_MOUSE", c.mouse_setting}};
        } else {
            run.settings = {{"VELMORA_DISPLAY", "auto"}};
        }
        run.start(100, 40, c.term);
        expect_page_help_and_launch(run, pages, c.name);
    }
}

TEST(Terminal, MouseByDefaultOnlyWhereTmuxPassesReports) {
    struct Case {
        const char* name;
        bool tmux_mouse; // tmux's mouse option
        bool in_screen;  // GNU screen runs inside the pane, the program inside screen
        bool mouse;
    };
    const Case cases[] = {
        {"tmux with its mouse option on", true, false, true},
        {"screen inside tmux with its mouse option on", true, true, true},
        {"screen inside tmux with its mouse option off", false, true, false},
    };
    for (const Case& c : cases) {
        TmuxRun run;
        run.write_catalogue(sample_wads());
        HeadlessPages pages =
            run_headless(run, {{{"F1"}, "", "key F1\n"}}, c.mouse, "key SPACE\nkey ENTER\n");
        // A session of its own keeps the server up, so that the option holds from the start.
        run.tmux({"-f", "/dev/null", "new-session", "-d", "-s", "holder", "sleep 600"});
        run.tmux({"set-option", "-g", "mouse", c.tmux_mouse ? "on" : "off"});
        std::string term = "tmux-256color";
        if (c.in_screen) {
            // Without autodetach screen ends with the tmux server instead of living on.
            write_file(run.file("screenrc"), "autodetach off\n");
            run.wrapper = "screen -c " + shell_quoted(run.file("screenrc").string());
            term = "screen";
        }
        run.start(100, 40, term);
        expect_page_help_and_launch(run, pages, c.name);
    }
}

TEST(Terminal, EndingLeavesTheCursorAtTheStartOfAFreshLine) {
    struct Case {
        const char* key;
        int exit_code;
    };
    for (Case c : {Case{"Enter", 0}, Case{"Escape", 1}}) {
        TmuxRun run;
        // A search and a new catalogue, so that the progress text leaves its line open.
        write_wad(run.drives.c / "CASTLE.WAD", map_lumps(1));
        write_file(run.drives.c / "VELMORA2.CFG", "");
        run.settings = {{"VELMORA_MOUSE", "0"}};
        run.start(100, 40);
        ASSERT_TRUE(eventually([&] { return run.pane_flags().starts_with("alternate 1"); }))
            << c.key << ": " << run.pane_flags() << run.err();
        run.send({c.key});
        EXPECT_EQ(run.exit_code(), c.exit_code) << c.key << run.err();
        EXPECT_EQ(
            run.pane_lines(2),
            (std::vector<std::string>{"Searching for WAD files ... Writing WADINFOFILE ...", ""}))
            << c.key;
        std::string cursor =
            run.tmux({"display-message", "-p", "-t", "velmora", "#{cursor_x},#{cursor_y}"}).out;
        EXPECT_EQ(cursor, "0,1\n") << c.key;
    }
}
