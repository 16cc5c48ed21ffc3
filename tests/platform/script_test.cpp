// The headless input script: key names, the events a line can hold and the errors that
// stop the machine before it starts.
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

namespace {

// Checks the headless input script at three levels: key names turned into 16-bit values, script
// texts parsed into events or an error, and whole runs of the program on a bad script. The key
// tables share one loop over name and expected value. The parser tests work in process and pass
// the base directory and the presence of a mouse driver as arguments. The run tests start the
// binary and expect exit code 3, an empty standard output and the error on standard error.
struct KeyCase {
    const char* name;
    uint16_t value;
};

// The high byte is the scan code and the low byte the character: ENTER is 0x1C with 0x0D. Keys
// that type nothing have a low byte of 0. A keypad digit shares the scan code of its cursor key
// and adds the digit, so UP is 0x4800 and KP8 is 0x4838.
constexpr KeyCase NAMED_KEYS[] = {
    {"ENTER", 0x1C0D},     {"ESC", 0x011B},  {"SPACE", 0x3920}, {"TAB", 0x0F09},
    {"BACKSPACE", 0x0E08}, {"UP", 0x4800},   {"DOWN", 0x5000},  {"LEFT", 0x4B00},
    {"RIGHT", 0x4D00},     {"HOME", 0x4700}, {"END", 0x4F00},   {"PGUP", 0x4900},
    {"PGDN", 0x5100},      {"INS", 0x5200},  {"DEL", 0x5300},   {"F1", 0x3B00},
    {"F5", 0x3F00},        {"F10", 0x4400},  {"F11", 0x8500},   {"F12", 0x8600},
    {"KP0", 0x5230},       {"KP1", 0x4F31},  {"KP2", 0x5032},   {"KP3", 0x5133},
    {"KP4", 0x4B34},       {"KP5", 0x4C35},  {"KP6", 0x4D36},   {"KP7", 0x4737},
    {"KP8", 0x4838},       {"KP9", 0x4939},  {"KPDOT", 0x532E},
};

// Printable characters: the US keyboard's scan code of the key that types them.
constexpr KeyCase CHARACTER_KEYS[] = {
    {"s", 0x1F73}, {"S", 0x1F53}, {",", 0x332C},  {".", 0x342E}, {"1", 0x0231}, {"!", 0x0221},
    {"0", 0x0B30}, {")", 0x0B29}, {"-", 0x0C2D},  {"+", 0x0D2B}, {"q", 0x1071}, {"P", 0x1950},
    {"[", 0x1A5B}, {"}", 0x1B7D}, {"a", 0x1E61},  {"L", 0x264C}, {";", 0x273B}, {"\"", 0x2822},
    {"`", 0x2960}, {"~", 0x297E}, {"\\", 0x2B5C}, {"|", 0x2B7C}, {"z", 0x2C7A}, {"M", 0x324D},
    {"<", 0x333C}, {"?", 0x353F}, {"#", 0x0423},  {"@", 0x0340}, {"c", 0x2E63}, {"n", 0x316E},
};

// A raw value is 0x and four hex digits of either case. Zero is a legal value, so it cannot serve
// as a sign of failure.
constexpr KeyCase RAW_KEYS[] = {{"0x0000", 0x0000}, {"0x4900", 0x4900}, {"0xabCD", 0xABCD}};

void expect_keys(const KeyCase* begin, const KeyCase* end) {
    for (const KeyCase* key = begin; key != end; ++key) {
        uint16_t value = 0;
        // The answer is checked apart from the value: for 0x0000 the value would match even if
        // nothing had been written.
        EXPECT_TRUE(headless_key_value(key->name, &value)) << key->name;
        EXPECT_EQ(value, key->value) << key->name;
    }
}

} // namespace

TEST(ScriptKeys, NamedKeys) {
    expect_keys(std::begin(NAMED_KEYS), std::end(NAMED_KEYS));
}

TEST(ScriptKeys, PrintableCharacters) {
    expect_keys(std::begin(CHARACTER_KEYS), std::end(CHARACTER_KEYS));
}

TEST(ScriptKeys, RawValues) {
    expect_keys(std::begin(RAW_KEYS), std::end(RAW_KEYS));
}

TEST(ScriptKeys, EveryFunctionKeyFollowsTheOneBefore) {
    // F1 is 0x3B00 and F10 is 0x3B + 9 = 0x44, so 0x4400. The loop stops there because F11 jumps
    // to 0x8500.
    for (int n = 1; n <= 10; ++n) {
        uint16_t value = 0;
        ASSERT_TRUE(headless_key_value("F" + std::to_string(n), &value));
        EXPECT_EQ(value, (0x3B + n - 1) << 8) << "F" << n;
    }
}

TEST(ScriptKeys, UnknownNames) {
    // Names are matched with their case, function keys end at F12, and a raw value needs a small x
    // and exactly four hex digits. The last two names are a two-byte UTF-8 character and the DEL
    // control code, neither of them printable ASCII.
    for (const char* name : {"enter", "Esc", "F0", "F13", "KP10", "KPdot", "ab", "0x123", "0x12345",
                             "0xGGGG", "0X1234", "\xC3\xA9", "\x7F"}) {
        uint16_t value = 0;
        EXPECT_FALSE(headless_key_value(name, &value)) << name;
    }
}

TEST(ScriptParse, EveryEventKindWithCommentsAndBlankLines) {
    // Twelve lines give eight events: the two comments, the empty line and the line of blanks
    // leave nothing. The second key line has extra blanks and a carriage return, which must not
    // become part of the key name.
    const std::string text = "# a comment\n"
                             "\n"
                             "   \t\n"
                             "key ENTER\n"
                             "  key   S  \r\n"
                             "mouse 0 0\n"
                             "mouse 639 479 LR\n"
                             "mouse 8 16 -\n"
                             "idle 12\n"
                             "snap page.txt\n"
                             "snap /abs/page.txt\n"
                             "#key ESC\n";
    HeadlessScript script = parse_headless_script(text, "/base", true);
    ASSERT_EQ(script.error, "");
    // The count is asserted because the checks below index the events; a shorter list would be
    // read past its end.
    ASSERT_EQ(script.events.size(), 8u);
    EXPECT_EQ(script.events[0].kind, HEADLESS_KEY);
    EXPECT_EQ(script.events[0].key, 0x1C0D);
    EXPECT_EQ(script.events[1].key, 0x1F53);
    EXPECT_EQ(script.events[2].kind, HEADLESS_MOUSE);
    // Leaving out the buttons means the same as "-": none is down.
    EXPECT_EQ(script.events[2].buttons, 0);
    EXPECT_EQ(script.events[3].x, 639);
    EXPECT_EQ(script.events[3].y, 479);
    EXPECT_EQ(script.events[3].buttons, 3);
    EXPECT_EQ(script.events[4].buttons, 0);
    EXPECT_EQ(script.events[5].kind, HEADLESS_IDLE);
    EXPECT_EQ(script.events[5].count, 12u);
    EXPECT_EQ(script.events[6].kind, HEADLESS_SNAP);
    // A relative path is joined to the base directory given to the parser; an absolute one is kept
    // as it is.
    EXPECT_EQ(script.events[6].path, "/base/page.txt");
    EXPECT_EQ(script.events[7].path, "/abs/page.txt");
}

TEST(ScriptParse, MouseButtonNames) {
    struct Case {
        const char* name;
        uint16_t bits;
    };
    // Left is bit 0 and right is bit 1, so LR is 1 + 2 = 3.
    for (const Case& c : {Case{"-", 0}, Case{"L", 1}, Case{"R", 2}, Case{"LR", 3}}) {
        HeadlessScript script =
            parse_headless_script(std::string("mouse 1 2 ") + c.name + "\n", "/", true);
        ASSERT_EQ(script.error, "") << c.name;
        EXPECT_EQ(script.events[0].buttons, c.bits) << c.name;
    }
}

TEST(ScriptParse, ErrorsNameTheirLine) {
    struct Case {
        std::string text;
        std::string error_start;
    };
    const Case cases[] = {
        {"press ENTER\n", "line 1: unknown event"},
        {"KEY ENTER\n", "line 1: unknown event"},
        {"# fine\n\nkey enter\n", "line 3: unknown key \"enter\""},
        {"key\n", "line 1: key takes one key name"},
        {"key A B\n", "line 1: key takes one key name"},
        {"key ENTER\nkey F13\n", "line 2: unknown key"},
        {"mouse 640 0\n", "line 1: mouse position off the 640 by 480 page"},
        {"mouse 0 480\n", "line 1: mouse position off"},
        {"mouse -1 0\n", "line 1: mouse position off"},
        {"mouse 1x 0\n", "line 1: mouse position off"},
        {"mouse 10\n", "line 1: mouse takes X Y"},
        {"mouse 1 2 L R\n", "line 1: mouse takes X Y"},
        {"mouse 1 2 RL\n", "line 1: mouse buttons"},
        {"mouse 1 2 l\n", "line 1: mouse buttons"},
        {"idle\n", "line 1: idle takes a number"},
        {"idle -1\n", "line 1: idle takes a number"},
        {"idle 2 3\n", "line 1: idle takes a number"},
        {"idle 1000000000\n", "line 1: idle takes a number"},
        {"snap\n", "line 1: snap takes one path"},
        {"snap a b\n", "line 1: snap takes one path"},
        {"wait\n", "line 1: wait takes one path"},
        {" # not a comment\n", "line 1: unknown event \"#\""},
    };
    for (const Case& c : cases) {
        HeadlessScript script = parse_headless_script(c.text, "/", true);
        EXPECT_EQ(script.error.rfind(c.error_start, 0), 0u)
            << c.text << " gave \"" << script.error << "\"";
        // One bad line discards the whole script: in "key ENTER" followed by "key F13" the good
        // first event is dropped too.
        EXPECT_TRUE(script.events.empty()) << c.text;
    }
}

TEST(ScriptParse, MouseEventNeedsTheDriver) {
    // The last argument says that no mouse driver is present. The mouse line is refused while
    // parsing, not when its turn would come in a run.
    HeadlessScript script = parse_headless_script("key ENTER\nmouse 1 1\n", "/", false);
    EXPECT_EQ(script.error, "line 2: mouse event without a mouse driver (VELMORA_MOUSE=1)");
}

// A bad script stops the machine before the program can print or write anything.
TEST(ScriptRunTest, BadScriptEndsWithCodeThreeBeforeAnyOutput) {
    TempDrives drives;
    RunOptions options;
    options.script = "key ENTER\n\nkey Enter\n";
    RunResult result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("line 3: unknown key \"Enter\""), std::string::npos) << result.err;
    // The first line break is also the last character, so the error is a single line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_TRUE(fs::is_empty(drives.c)) << "nothing written on the drive";
}

TEST(ScriptRunTest, MouseEventWithoutDriverIsAScriptError) {
    TempDrives drives;
    RunOptions options;
    options.script = "mouse 1 1\n";
    RunResult result = run_velmora(drives, options);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_NE(result.err.find("line 1: mouse event without a mouse driver"), std::string::npos)
        << result.err;
}

TEST(ScriptRunTest, UnreadableScriptIsOneLineAndCodeThree) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& path);
    };
    // The first case creates nothing. A directory can be opened for reading on Linux and fails
    // only at the read, so a successful open is not enough to call a script readable.
    const Case cases[] = {
        {"missing.script", [](const fs::path&) {}},
        {"directory.script", [](const fs::path& path) { fs::create_directory(path); }},
        {"unreadable.script",
         [](const fs::path& path) {
             // The file is written before its permissions go, since an ordinary user could not
             // write to it afterwards.
             write_file(path, "key ENTER\n");
             fs::permissions(path, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        TempDrives drives;
        fs::path script = drives.root / c.name;
        c.make(script);
        RunOptions options;
        // The path is passed in the setting itself, so that it can name something missing or
        // unreadable; options.script holds only a script's text.
        options.env = {{"VELMORA_INPUT", script.string()}};
        options.unprivileged = true; // so that the permission bits hold when tests run as root
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 3) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_EQ(result.err, "headless: cannot read the input script " + script.string() + "\n")
            << c.name;
    }
}

TEST(ScriptRunTest, ErrorEchoesAtMostEightyCharactersOfItsLine) {
    const std::string long_word(10 * 1024 * 1024, 'x');
    const std::string cut = "\"" + std::string(80, 'x') + "\"...";
    struct Case {
        std::string line;
        std::string error;
    };
    // Two words of 10 MiB, one in the key's place and one in the event's, are cut to 80 characters
    // and marked with dots. The third is exactly 80 long and is shown whole, without dots.
    const Case cases[] = {
        {"key " + long_word, "line 1: unknown key " + cut},
        {long_word + " ENTER", "line 1: unknown event " + cut},
        {"key " + std::string(80, 'x'), "line 1: unknown key \"" + std::string(80, 'x') + "\""},
    };
    for (const Case& c : cases) {
        TempDrives drives;
        RunOptions options;
        options.script = c.line + "\n";
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 3);
        std::string expected_end = c.error + "\n";
        // The sizes are unsigned: with a shorter error the subtraction below would wrap round and
        // substr would throw.
        ASSERT_GE(result.err.size(), expected_end.size()) << result.err.substr(0, 200);
        EXPECT_EQ(result.err.substr(result.err.size() - expected_end.size()), expected_end)
            << result.err.substr(0, 200);
        // The longest expected end is 108 characters with its line break, which leaves room for
        // what precedes it, while an echo of the long word would be millions.
        EXPECT_LT(result.err.size(), 300u) << "the whole line echoed";
    }
}
