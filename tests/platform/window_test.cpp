// The window under Xvfb: real key and pointer events sent with xdotool, the window's pixels
// against the headless machine's picture of the page after the same input, and the launch
// files both runs wrote.
#include "platform/platform.h"
#include "platform/screens/sdl_library.h"
#include "screen/page_composer.h"
#include "screen_harness.h"
#include "support/wad_builder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

struct PagePoint {
    int x;
    int y;
};

// A pixel inside a grid cell (rows and columns from 1).
PagePoint in_cell(int row, int column) {
    return {(column - 1) * 8 + 3, (row - 1) * 16 + 7};
}

// One xdotool command, or a move of the pointer to a pixel of the page.
struct Action {
    std::vector<std::string> xdotool;
    std::optional<PagePoint> move_to;
};

Action key(const std::string& name) {
    return {{"key", "--clearmodifiers", name}, std::nullopt};
}
Action command(std::vector<std::string> arguments) {
    return {std::move(arguments), std::nullopt};
}
Action move(PagePoint point) {
    return {{}, point};
}

// One step of a run: what is done on the window, and the same input in the headless script.
struct Step {
    std::vector<Action> actions;
    std::string script;
};

std::string script_mouse(PagePoint point, const char* buttons) {
    return "mouse " + std::to_string(point.x) + " " + std::to_string(point.y) + " " + buttons +
           "\nidle 1\n";
}

Step move_step(PagePoint point) {
    return {{move(point)}, script_mouse(point, "-")};
}
Step press_step(PagePoint point) {
    return {{command({"mousedown", "1"})}, script_mouse(point, "L")};
}
Step release_step(PagePoint point) {
    return {{command({"mouseup", "1"})}, script_mouse(point, "-")};
}

struct LaunchFiles {
    std::string bat;
    std::string opt;
};

struct WindowRun {
    TempDrives drives;
    XvfbServer server;
    WindowGeometry window;
    ::testing::AssertionResult window_up = ::testing::AssertionFailure();
    bool mouse = true;
    int scale = 2;
    std::string display = "sdl";

    explicit WindowRun(const std::vector<page_test::WadLine>& wads) {
        std::string catalogue;
        for (const page_test::WadLine& wad : wads) {
            catalogue += "0 . " + wad.name + ".WAD " + wad.description + "\n";
        }
        write_file(drives.c / "WADS.DSC", dos_text(catalogue));
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
    }

    fs::path picture(size_t step) const {
        return drives.root / ("step-" + std::to_string(step) + ".png");
    }

    LaunchFiles take_launch_files() {
        LaunchFiles files{read_file(drives.c / "START.BAT"), read_file(drives.c / "START.OPT")};
        fs::remove(drives.c / "START.BAT");
        fs::remove(drives.c / "START.OPT");
        return files;
    }

    // The headless run: a picture after every step, then Enter.
    LaunchFiles run_headless(const std::vector<Step>& steps) {
        std::string script = "snap " + picture(0).string() + "\n";
        for (size_t i = 0; i < steps.size(); ++i) {
            script += steps[i].script + "snap " + picture(i + 1).string() + "\n";
        }
        RunOptions options;
        options.script = script + "key ENTER\n";
        options.env = {{"VELMORA_MOUSE", mouse ? "1" : "0"}};
        RunResult result = run_velmora(drives, options);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return take_launch_files();
    }

    void perform(const Action& action) const {
        if (action.move_to) {
            server.xdotool({"mousemove", "--sync",
                            std::to_string(window.x + action.move_to->x * scale + scale / 2),
                            std::to_string(window.y + action.move_to->y * scale + scale / 2)});
        } else {
            server.xdotool(action.xdotool);
        }
    }

    ::testing::AssertionResult shows(size_t step) const {
        RgbImage page = read_png(picture(step));
        ::testing::AssertionResult same = ::testing::AssertionFailure();
        eventually([&] {
            RgbImage shown = server.grab(window.x, window.y, window.width, window.height);
            same = same_zoomed_picture(shown, page, scale);
            return static_cast<bool>(same);
        });
        if (!same) {
            same << "at step " << step;
        }
        return same;
    }

    std::unique_ptr<BackgroundProcess> start_window() {
        // The pointer starts off the window, so the driver keeps its own starting place.
        CommandResult moved = server.xdotool({"mousemove", "--sync", "1599", "1199"});
        Environment settings = {{"DISPLAY", server.display},
                                {"VELMORA_DISPLAY", display},
                                {"VELMORA_SCALE", std::to_string(scale)},
                                {"VELMORA_MOUSE", mouse ? "1" : "0"}};
        auto velmora = std::make_unique<BackgroundProcess>(std::vector<std::string>{VELMORA_BINARY},
                                                           velmora_environment(drives, settings),
                                                           drives.c, drives.root);
        window_up = find_velmora_window(server, &window, velmora.get());
        if (window_up) {
            server.xdotool({"windowfocus", "--sync", window.id});
        }
        if (moved.exit_code != 0) {
            window_up << "; moving the pointer away first said: " << moved.out;
        }
        return velmora;
    }

    // The window run: each step's actions, then the window against that step's picture.
    void run_window(const std::vector<Step>& steps, const LaunchFiles& expected) {
        std::unique_ptr<BackgroundProcess> velmora = start_window();
        ASSERT_TRUE(window_up);
        ASSERT_EQ(window.width, 640 * scale) << velmora->err();
        ASSERT_EQ(window.height, 480 * scale);
        ASSERT_TRUE(shows(0));
        for (size_t i = 0; i < steps.size(); ++i) {
            for (const Action& action : steps[i].actions) {
                perform(action);
            }
            ASSERT_TRUE(shows(i + 1));
        }
        perform(key("Return"));
        EXPECT_EQ(velmora->wait(), 0) << velmora->err();
        LaunchFiles written = take_launch_files();
        EXPECT_EQ(written.bat, expected.bat);
        EXPECT_EQ(written.opt, expected.opt);
    }
};

std::vector<page_test::WadLine> sample_wads() {
    // Bytes 178 and 220 to 223 come from Unifont, the others from the console font.
    return {{"CASTLE", "Castle \xB2\xDC\xDD\xDE\xDF"},
            {"ARENA", "M01 s"},
            {"SUNDER", "Sunder \x07\xC9\xCD\xBB\xBA"}};
}

} // namespace

TEST(Window, KeysAndPointerGiveTheHeadlessPagePixelForPixel) {
    WindowRun run(sample_wads());
    PagePoint fast = in_cell(11, 32);
    PagePoint arena = in_cell(14, 3);
    const std::vector<Step> steps = {
        {{key("s")}, "key s\n"},
        {{key("period"), key("period")}, "key .\nkey .\n"},
        // Shifted function keys are dropped: the help page stays closed.
        {{key("shift+F1")}, "key 0x5400\n"},
        move_step(fast),
        press_step(fast),
        release_step(fast),
        move_step(arena),
        press_step(arena),
        release_step(arena),
        {{key("F1")}, "key F1\n"},
        {{key("space")}, "key SPACE\nidle 1\n"},
    };
    LaunchFiles expected = run.run_headless(steps);
    EXPECT_NE(expected.opt.find("ARENA.WAD"), std::string::npos) << expected.opt;
    EXPECT_NE(expected.opt.find("-FAST"), std::string::npos) << expected.opt;
    run.run_window(steps, expected);
}

TEST(Window, KeypadActsWithAndWithoutNumLockAsTheBiosReadsIt) {
    WindowRun run(page_test::numbered_wads(60));
    run.mouse = false;
    run.scale = 1;
    const std::vector<Step> steps = {
        // Num Lock on: keypad 9 is the digit 9 with the Page Up scan code, so the next page.
        {{key("Num_Lock"), key("KP_Prior")}, "key KP9\n"},
        // Num Lock off: keypad 3 is Page Down, the previous page.
        {{key("Num_Lock"), key("KP_Next")}, "key PGDN\n"},
        {{key("Down"), key("KP_Down")}, "key DOWN\nkey DOWN\n"},
        {{key("space")}, "key SPACE\n"},
        // Keypad's decimal point is Delete, which asks about the WAD under the cursor.
        {{key("KP_Delete")}, "key DEL\n"},
        {{key("n")}, "key n\n"},
        // Caps Lock with Shift types lower case: 's' changes the skill all the same.
        {{key("Caps_Lock"), key("shift+s"), key("Caps_Lock")}, "key s\n"},
    };
    LaunchFiles expected = run.run_headless(steps);
    EXPECT_NE(expected.opt.find("WAD003.WAD"), std::string::npos) << expected.opt;
    run.run_window(steps, expected);
}

TEST(Window, ClosingItEndsAsEscapeDoesAlsoWhileADialogWaits) {
    constexpr int CLOSE = 0;
    constexpr int RIGHT_BUTTON = -1;
    struct Case {
        const char* name;
        Step before;
        int ending; // CLOSE, RIGHT_BUTTON or a quit signal
        const char* display = "sdl";
    };
    // A signal comes while the window waits for its next event, and no event is to come.
    const Case cases[] = {
        {"on the page, the display left to choose", {{}, ""}, CLOSE, "auto"},
        {"while the help page waits for a key", {{key("F1")}, "key F1\n"}, CLOSE},
        {"while a dialog waits for Y", {{key("F8")}, "key F8\n"}, CLOSE},
        {"right button on the page", {{}, ""}, RIGHT_BUTTON},
        {"SIGTERM while the page waits", {{}, ""}, SIGTERM},
        {"SIGINT while the help page waits", {{key("F1")}, "key F1\n"}, SIGINT},
    };
    for (const Case& c : cases) {
        WindowRun run(sample_wads());
        run.scale = 1;
        run.display = c.display;
        RunOptions options;
        options.script = c.before.script + "snap " + run.picture(1).string() + "\n";
        options.env = {{"VELMORA_MOUSE", "1"}};
        run_velmora(run.drives, options);
        std::unique_ptr<BackgroundProcess> velmora = run.start_window();
        ASSERT_TRUE(run.window_up) << c.name;
        for (const Action& action : c.before.actions) {
            run.perform(action);
        }
        // Only once the page or dialog is up does the window go.
        ASSERT_TRUE(run.shows(1)) << c.name;
        if (c.ending == RIGHT_BUTTON) {
            run.perform(move(in_cell(5, 40)));
            run.perform(command({"click", "3"}));
        } else if (c.ending != CLOSE) {
            kill(velmora->pid, c.ending);
        } else {
            ASSERT_TRUE(request_window_close(run.server, run.window.id)) << c.name;
        }
        EXPECT_EQ(velmora->wait(), 1) << c.name;
        EXPECT_EQ(velmora->err(), "Program aborted - Thank you for using DOOM ][ Velmora2\n")
            << c.name;
        EXPECT_FALSE(fs::exists(run.drives.c / "START.BAT")) << c.name;
        EXPECT_FALSE(fs::exists(run.drives.c / "START.OPT")) << c.name;
    }
}

// A quit signal while the start-up writes the catalogue waits until the catalogue is in
// place, then ends the start-up as an abort does, before any window opens. strace delivers
// it when the catalogue's temporary file is made.
TEST(Window, AQuitSignalDuringTheStartUpEndsItAsAnAbort) {
    TempDrives drives;
    write_wad(drives.c / "A.WAD", {{"MAP01", 0}});
    write_file(drives.c / "VELMORA2.CFG", "");
    XvfbServer server;
    ASSERT_TRUE(server.ready());
    BackgroundProcess velmora(
        {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fchmod", "-e",
         "inject=fchmod:signal=SIGTERM:when=1", VELMORA_BINARY, "/R"},
        velmora_environment(drives, {{"DISPLAY", server.display},
                                     {"VELMORA_DISPLAY", "sdl"},
                                     // The leak check cannot run under a tracer.
                                     {"ASAN_OPTIONS", "detect_leaks=0"}}),
        drives.c, drives.root);
    EXPECT_EQ(velmora.wait(), 1);
    EXPECT_EQ(velmora.err(), "Program aborted - Thank you for using DOOM ][ Velmora2\n");
    EXPECT_EQ(read_file(drives.c / "WADS.DSC"),
              dos_text("0 . A.WAD M01" + std::string(13, ' ') + "\n"));
    EXPECT_FALSE(fs::exists(drives.c / "START.BAT"));
}

TEST(Window, UnusableFontIsAClearMessageBeforeTheVgaOne) {
    TempDrives fonts;
    write_file(fonts.root / "empty.psf", "");
    write_file(fonts.root / "text.psf", "not a font at all\n");
    struct Case {
        std::string font;
        std::string reason;
    };
    const Case cases[] = {
        {(fonts.root / "missing.psf").string(), "it cannot be opened"},
        {(fonts.root / "empty.psf").string(), "it is no PSF font"},
        {(fonts.root / "text.psf").string(), "it is no PSF font"},
    };
    for (const Case& c : cases) {
        TempDrives drives;
        write_file(drives.c / "WADS.DSC", dos_text("0 . ARENA.WAD M01\n"));
        write_file(drives.c / "VELMORA2.CFG", dos_text("NOSEARCH\n"));
        XvfbServer server;
        ASSERT_TRUE(server.ready());
        BackgroundProcess velmora({VELMORA_BINARY},
                                  velmora_environment(drives, {{"DISPLAY", server.display},
                                                               {"VELMORA_DISPLAY", "sdl"},
                                                               {"VELMORA_FONT", c.font}}),
                                  drives.c, drives.root);
        EXPECT_EQ(velmora.wait(), 1);
        EXPECT_EQ(velmora.err(), "velmora: the font " + c.font + " cannot be used: " + c.reason +
                                     "\nERROR - You need a VGA videocard for this utility\n");
    }
}

TEST(Window, ResizedWindowKeepsThePageSharpAtAWholeZoomOnBlack) {
    WindowRun run(sample_wads());
    run.scale = 1;
    RunOptions options;
    options.script = "snap " + run.picture(0).string() + "\n";
    options.env = {{"VELMORA_MOUSE", "1"}};
    run_velmora(run.drives, options);
    std::unique_ptr<BackgroundProcess> velmora = run.start_window();
    ASSERT_TRUE(run.window_up);
    ASSERT_TRUE(run.shows(0)) << velmora->err();
    run.server.xdotool({"windowmove", "--sync", run.window.id, "0", "0"});
    run.server.xdotool({"windowsize", "--sync", run.window.id, "1500", "1100"});
    ASSERT_TRUE(find_velmora_window(run.server, &run.window, velmora.get()));
    ASSERT_EQ(run.window.width, 1500);
    RgbImage page = read_png(run.picture(0));
    // Twice the page fits; it sits in the middle: (1500 - 1280) / 2, (1100 - 960) / 2.
    int left = run.window.x + 110;
    int top = run.window.y + 70;
    ::testing::AssertionResult zoomed = ::testing::AssertionFailure();
    EXPECT_TRUE(eventually([&] {
        zoomed = same_zoomed_picture(run.server.grab(left, top, 1280, 960), page, 2);
        return static_cast<bool>(zoomed);
    })) << zoomed.message();
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{109, 500}, std::pair{1499, 1099}, std::pair{700, 1040}}) {
        EXPECT_EQ(run.server.grab(run.window.x + x, run.window.y + y, 1, 1).pixel(0, 0), 0u)
            << x << "," << y;
    }
    ASSERT_TRUE(request_window_close(run.server, run.window.id));
    EXPECT_EQ(velmora->wait(), 1);
}

TEST(Window, SystemPointerIsShownAndHiddenAsTheDriversCursor) {
    XvfbServer server;
    ASSERT_TRUE(server.ready());
    TempDrives drives;
    fs::path previous = fs::current_path();
    fs::current_path(drives.c);
    const Environment settings = {{"VELMORA_DRIVES", drives.drives_setting()},
                                  {"VELMORA_DISPLAY", "sdl"},
                                  {"VELMORA_MOUSE", "1"},
                                  {"DISPLAY", server.display}};
    for (const auto& [name, value] : settings) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    platform_start();
    std::string error;
    const SdlLibrary* sdl = sdl_library(&error);
    ASSERT_NE(sdl, nullptr) << error;
    ASSERT_EQ(mouse_driver_reset(), 0xFFFF);
    ASSERT_TRUE(vga_set_graphics_mode());
    // The driver's cursor flag starts hidden at -1; show adds one up to 0, hide takes one.
    struct Call {
        void (*call)();
        int shown;
    };
    const Call calls[] = {
        {nullptr, SDL_DISABLE},           {mouse_driver_show, SDL_ENABLE},
        {mouse_driver_show, SDL_ENABLE},  {mouse_driver_hide, SDL_DISABLE},
        {mouse_driver_hide, SDL_DISABLE}, {mouse_driver_show, SDL_DISABLE},
        {mouse_driver_show, SDL_ENABLE},
    };
    int step = 0;
    for (const Call& c : calls) {
        if (c.call != nullptr) {
            c.call();
        }
        EXPECT_EQ(sdl->ShowCursor(SDL_QUERY), c.shown) << "after call " << step++;
    }
    vga_set_text_mode();
    for (const auto& [name, value] : settings) {
        unsetenv(name.c_str());
    }
    fs::current_path(previous);
}

TEST(Window, AsksTheWindowManagerNeverToMakeItSmallerThanThePage) {
    WindowRun run(sample_wads());
    run.scale = 1;
    std::unique_ptr<BackgroundProcess> velmora = run.start_window();
    ASSERT_GT(run.window.width, 0) << velmora->err();
    // What every window manager reads: the minimum size of the window's normal hints.
    std::string hints;
    EXPECT_TRUE(eventually([&] {
        hints = run_command({"xprop", "-display", run.server.display, "-id", run.window.id,
                             "WM_NORMAL_HINTS"})
                    .out;
        return hints.find("program specified minimum size: 640 by 480") != std::string::npos;
    })) << hints;
    ASSERT_TRUE(request_window_close(run.server, run.window.id));
    EXPECT_EQ(velmora->wait(std::chrono::seconds(20)), 1);
}
