// Test support for the real screens: the velmora binary started in the background on a
// window under Xvfb or a terminal under tmux, the commands that drive them, and the
// pictures the window and the headless machine show.
#pragma once

#include "support/test_machine.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using Environment = std::vector<std::pair<std::string, std::string>>;

// How long a test waits for something that is bound to come. A loaded two-core machine
// makes it come late, never this late: the limit only keeps a broken run from hanging.
constexpr std::chrono::seconds PATIENCE{180};

// A program running in the background with its output in files; killed if still running
// at the end.
struct BackgroundProcess {
    BackgroundProcess(const std::vector<std::string>& argv, const Environment& env,
                      const fs::path& cwd, const fs::path& output_dir);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // The exit code (or 128 + signal) once it ended, -1 when it is still running after
    // the timeout.
    int wait(std::chrono::milliseconds timeout = PATIENCE);
    bool running();
    std::string out() const { return read_file(out_path); }
    std::string err() const { return read_file(err_path); }

    pid_t pid = -1;
    int status = -1;
    fs::path out_path;
    fs::path err_path;
};

struct CommandResult {
    int exit_code = -1;
    std::string out;
};

// Runs a command to its end with the environment given added to PATH.
CommandResult run_command(const std::vector<std::string>& argv, const Environment& env = {});

// Retries check until it holds, up to the timeout; true when it held.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds timeout = PATIENCE);

// The environment velmora needs for a run on drives: the drives and the sanitizer options.
Environment velmora_environment(const TempDrives& drives, const Environment& extra);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // three bytes a pixel, rows top to bottom

    uint32_t pixel(int x, int y) const;
};

// A PNG file as 8-bit RGB; an empty image when it cannot be read.
RgbImage read_png(const fs::path& path);

// Each pixel of the window against the page picture, the window being the page zoomed by
// a whole factor; the first differences are listed.
::testing::AssertionResult same_zoomed_picture(const RgbImage& window, const RgbImage& page,
                                               int scale);

// An X server of its own for one test, its screen kept in a file without the pointer.
// The constructor returns once the server answers a client; the harness keeps that first
// connection open, so the server never resets between the clients of a test.
struct XvfbServer {
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Success once the display answered; else what went wrong, with the server's log.
    ::testing::AssertionResult ready() const;

    std::string display;  // ":N"
    fs::path screen_file; // the frame buffer in XWD form
    pid_t pid = -1;
    fs::path dir;
    void* connection = nullptr; // the harness's own Display
    std::string trouble;        // why the display does not answer; empty when it does

    // What xdotool answers on this display.
    CommandResult xdotool(const std::vector<std::string>& arguments) const;
    // A part of the screen as it is now; an empty image when the file cannot be read.
    RgbImage grab(int x, int y, int width, int height) const;

  private:
    static std::string read_display_number(int pipe_end);
    void wait_for_answer();
};

// The window of a velmora run on an XvfbServer.
struct WindowGeometry {
    std::string id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Waits for the window named Velmora2 to be mapped and to hold its place; a failure says
// what the display showed instead and, when the program has ended, how it ended.
::testing::AssertionResult find_velmora_window(const XvfbServer& server, WindowGeometry* window,
                                               BackgroundProcess* program = nullptr);

// Asks the window to close as a window manager does (WM_DELETE_WINDOW).
bool request_window_close(const XvfbServer& server, const std::string& window_id);
