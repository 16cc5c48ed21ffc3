// The machine's settings: each VELMORA_ value is checked before anything else, and a
// screen that is not there refuses the page.
#include "platform/headless_view.h"
#include "platform/platform.h"
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Sets the settings and the host directory for one test and puts both back afterwards.
struct ScopedMachineSettings {
    // The environment and the current directory belong to the whole process, so everything started
    // while this object lives sees them, including the child of a death test. The object must
    // therefore exist before platform_start is called.
    ScopedMachineSettings(const TempDrives& drives, const Settings& settings,
                          const fs::path& cwd = {}) {
        // The old directory is noted before the move; the destructor has no other record of it.
        previous_cwd = fs::current_path();
        fs::current_path(cwd.empty() ? drives.c : cwd);
        set("VELMORA_DRIVES", drives.drives_setting());
        set("VELMORA_DISPLAY", "headless");
        // The case's settings come after the defaults and overwrite them, so {"VELMORA_DISPLAY",
        // "window"} replaces "headless". The name is then listed twice, which does no harm:
        // unsetting an absent variable succeeds.
        for (const auto& [name, value] : settings) {
            set(name, value);
        }
    }
    ~ScopedMachineSettings() {
        for (const std::string& name : names) {
            unsetenv(name.c_str());
        }
        std::error_code ignored;
        // The form with an error code does not throw; an exception leaving a destructor would end
        // the test program.
        fs::current_path(previous_cwd, ignored);
    }
    // A copy would undo the same settings a second time, perhaps in the middle of another test.
    ScopedMachineSettings(const ScopedMachineSettings&) = delete;
    ScopedMachineSettings& operator=(const ScopedMachineSettings&) = delete;

    void set(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
        names.push_back(name);
    }

    fs::path previous_cwd;
    std::vector<std::string> names;
};

} // namespace

TEST(SettingsDeathTest, UnknownValueEndsWithCodeOneNamingTheSetting) {
    struct Case {
        const char* name;
        const char* value;
    };
    // Values are compared exactly: the case of letters counts, a leading blank is not skipped, and
    // an empty value is an error where an unset variable is not.
    const Case cases[] = {
        {"VELMORA_DISPLAY", "window"}, {"VELMORA_DISPLAY", "HEADLESS"}, {"VELMORA_DISPLAY", ""},
        {"VELMORA_MOUSE", "2"},        {"VELMORA_MOUSE", "yes"},        {"VELMORA_MOUSE", ""},
        {"VELMORA_VGA", "off"},        {"VELMORA_VGA", " 1"},           {"VELMORA_INPUT", ""},
        {"VELMORA_SCREEN", ""},        {"VELMORA_TITLES", "on"},        {"VELMORA_TITLES", ""},
    };
    TempDrives drives;
    for (const Case& c : cases) {
        ScopedMachineSettings settings(drives, {{c.name, c.value}});
        // The value goes into the pattern unescaped, which works because no case holds a character
        // special to regular expressions. The part in parentheses may be any text without a line
        // break, so the message has to be one line.
        std::string pattern = std::string("^velmora: unknown value \"") + c.value + "\" for " +
                              c.name + " \\([^\n]*\\)\n$";
        // The call runs in a child process, so its exit does not end the test program, and the
        // pattern is matched against the child's standard error.
        EXPECT_EXIT(platform_start(), testing::ExitedWithCode(1), pattern) << c.name;
    }
}

TEST(SettingsDeathTest, BadSettingComesBeforeTheScript) {
    TempDrives drives;
    fs::path script = drives.root / "bad.script";
    write_file(script, "nonsense\n");
    // Both the script and a setting are bad. A bad script would end with code 3, so code 1 and the
    // setting's name show which check came first.
    ScopedMachineSettings settings(drives,
                                   {{"VELMORA_INPUT", script.string()}, {"VELMORA_VGA", "2"}});
    EXPECT_EXIT(platform_start(), testing::ExitedWithCode(1), "VELMORA_VGA");
}

TEST(Settings, KnownValuesStartTheMachine) {
    struct Case {
        Settings values;
        uint16_t mouse_answer;
        bool graphics;
    };
    // The driver answers 0xFFFF when present and 0 when not; the VGA=1 case sets no mouse value
    // and so shows that the headless default is none. The last case shows that a missing VGA card
    // does not take the mouse away.
    const Case cases[] = {
        {{{"VELMORA_MOUSE", "0"}}, 0, true},
        {{{"VELMORA_MOUSE", "1"}}, 0xFFFF, true},
        {{{"VELMORA_VGA", "1"}}, 0, true},
        {{{"VELMORA_VGA", "0"}, {"VELMORA_MOUSE", "1"}}, 0xFFFF, false},
    };
    TempDrives drives;
    for (const Case& c : cases) {
        ScopedMachineSettings settings(drives, c.values);
        platform_start();
        EXPECT_EQ(mouse_driver_reset(), c.mouse_answer) << c.values[0].first;
        EXPECT_EQ(vga_set_graphics_mode(), c.graphics) << c.values[0].first;
        // All cases share one process, so each one leaves the machine in text mode for the next.
        vga_set_text_mode();
    }
}

// A run with no graphical display (no DISPLAY passed on) and no terminal (standard input and
// output are not one): every real screen refuses the page with one line saying why.
TEST(Settings, WithoutAnyScreenThePageIsRefusedWithAReason) {
    TempDrives drives;
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end. It is an empty WAD: the name, a count of 0 lumps and a directory offset of 12, just
    // past the header.
    write_file(drives.c / "A.WAD", std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
    for (const char* display : {"auto", "sdl", "terminal"}) {
        RunOptions options;
        options.env = {{"VELMORA_DISPLAY", display}};
        options.use_script = false;
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 1) << display;
        // A window library may say more of its own before the reason.
        const std::regex refused("velmora: [^\n]+\n"
                                 "ERROR - You need a VGA videocard for this utility\n$");
        EXPECT_TRUE(std::regex_search(result.err, refused)) << display << ": " << result.err;
        // A refused page must not leave a launch file behind.
        EXPECT_FALSE(fs::exists(drives.c / "START.BAT")) << display;
    }
}

TEST(Settings, RelativePathsAreTakenFromTheStartDirectory) {
    TempDrives drives;
    write_file(drives.c / "input.script", "snap snap.txt\nkey ENTER\n");
    ScopedMachineSettings settings(
        drives, {{"VELMORA_INPUT", "input.script"}, {"VELMORA_SCREEN", "screen.txt"}});
    platform_start();
    // The host directory moving after start changes none of the paths.
    fs::current_path(drives.d);
    ASSERT_TRUE(vga_set_graphics_mode());
    // The snap stands before the key in the script, so reading the key takes the run past it.
    EXPECT_EQ(bios_read_key(), 0x1C0D);
    vga_set_text_mode();
    EXPECT_TRUE(fs::exists(drives.c / "snap.txt"));
    EXPECT_TRUE(fs::exists(drives.c / "screen.txt"));
    EXPECT_FALSE(fs::exists(drives.d / "snap.txt"));
    EXPECT_FALSE(fs::exists(drives.d / "screen.txt"));
}

TEST(Settings, StartingAgainGivesAFreshMachine) {
    TempDrives drives;
    write_file(drives.root / "input.script", "key ESC\n");
    ScopedMachineSettings settings(
        drives,
        {{"VELMORA_INPUT", (drives.root / "input.script").string()}, {"VELMORA_MOUSE", "1"}});
    platform_start();
    ASSERT_TRUE(vga_set_graphics_mode());
    // These calls leave traces for the second start to remove: graphics mode, a character at (1,
    // 1), a shown mouse cursor and a script read to its end.
    vga_set_position(1, 1);
    vga_write_char('X');
    mouse_driver_show();
    EXPECT_EQ(bios_read_key(), 0x011B);

    platform_start();
    EXPECT_FALSE(headless_graphics_active());
    EXPECT_EQ(headless_cell_byte(1, 1), ' ');
    EXPECT_EQ(headless_cursor_flag(), -1);
    EXPECT_TRUE(bios_key_ready()) << "the script starts over";
    EXPECT_EQ(bios_read_key(), 0x011B);
}
