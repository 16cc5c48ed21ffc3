/*
 * Runs programs in the background, gives them a virtual X display and turns what they show into
 * RgbImage values that tests can compare. Children are launched alike: the launch is prepared
 * before the fork and exec_with() runs it in the child. An XvfbServer comes first;
 * find_velmora_window() checks that it is ready and waits for a steady window, whose place and
 * size can go to grab(), and same_zoomed_picture() holds the result against a page from
 * read_png(). Waits for a process, a server's answer or a window poll through eventually().
 */
#include "screen_harness.h"

#include "support/child_launch.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The launch of argv with PATH and env; made before the fork.
void prepare_with_path(ChildLaunch& launch, std::vector<std::string> argv, const Environment& env) {
    // Only PATH is taken over here from the test's own environment, so that programs are found;
    // anything else a child needs has to come in env.
    Settings defaults;
    if (const char* path = std::getenv("PATH")) {
        defaults.emplace_back("PATH", path);
    }
    prepare_launch(launch, std::move(argv), merged_environment(defaults, env));
}

// The setting survives the exec but is not inherited through a fork, so it is made here in the
// child. Linux sends the signal when the thread that forked ends, so a process started from a
// short-lived thread dies with that thread.
[[noreturn]] void exec_with(const ChildLaunch& launch) {
    // A test that dies leaves no server or program of its own behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    exec_launch(launch);
}

// Follows the shell's convention: a child killed by SIGKILL, signal 9, gives 137. The result is
// never negative, which lets running() read a status of 0 or more as ended.
int exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The process id keeps test programs running side by side apart, and the serial number keeps apart
// the directories of one program. What an earlier process with the same id left there is cleared
// first.
fs::path fresh_directory(const std::string& kind) {
    static std::atomic<int> serial{0};
    fs::path dir = fs::temp_directory_path() / ("velmora-" + kind + "-" + std::to_string(getpid()) +
                                                "-" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The caller makes sure that four bytes follow at. The cast stops a byte of 0x80 or more from
// being sign-extended over the bytes before it.
uint32_t big_endian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// The shift that brings a colour mask's field down to bit 0: 0xFF0000 gives 16. A mask of 0 gives
// 0 instead of looping for ever.
int lowest_bit(uint32_t mask) {
    int bit = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

// The fields of an XWD header that the frame buffer file uses, in file order.
enum XwdField {
    // Each value is the index of a 32-bit word, not a byte offset: the width, word 20, starts at
    // byte 80.
    XWD_HEADER_SIZE = 0,
    XWD_BYTE_ORDER = 7,
    XWD_BITS_PER_PIXEL = 11,
    XWD_BYTES_PER_LINE = 12,
    XWD_RED_MASK = 14,
    XWD_GREEN_MASK = 15,
    XWD_BLUE_MASK = 16,
    XWD_COLOUR_COUNT = 19,
    XWD_WIDTH = 20,
    XWD_HEIGHT = 21,
};
// The colour table lies between the header and the pixels, so its entries must be counted to find
// the first pixel.
constexpr size_t XWD_COLOUR_SIZE = 12;

// decltype takes the types from Xlib's header without using the functions, so the calls are
// type-checked yet nothing has to be linked.
struct Xlib {
    decltype(&XOpenDisplay) open_display;
    decltype(&XCloseDisplay) close_display;
    decltype(&XInternAtom) intern_atom;
    decltype(&XSendEvent) send_event;
    decltype(&XFlush) flush;
};

// Xlib is opened here only: the test binary needs no link to it.
const Xlib* xlib() {
    // Runs once, on first use. A failure is remembered as well: later calls return nullptr without
    // trying again.
    static const Xlib* loaded = []() -> const Xlib* {
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        // Static because loaded keeps pointing to it after the lambda has returned. The library is
        // left open for the same reason.
        static Xlib calls;
        calls.open_display =
            reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
        calls.close_display =
            reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
        calls.intern_atom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(library, "XInternAtom"));
        calls.send_event = reinterpret_cast<decltype(&XSendEvent)>(dlsym(library, "XSendEvent"));
        calls.flush = reinterpret_cast<decltype(&XFlush)>(dlsym(library, "XFlush"));
        // All or nothing, so that callers need to test only the pointer xlib() returns and not
        // each function.
        bool complete = calls.open_display != nullptr && calls.close_display != nullptr &&
                        calls.intern_atom != nullptr && calls.send_event != nullptr &&
                        calls.flush != nullptr;
        return complete ? &calls : nullptr;
    }();
    return loaded;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Processes

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const Environment& env,
                                     const fs::path& cwd, const fs::path& output_dir) {
    // Shared by all objects, so processes that write to the same output_dir get files of their
    // own.
    static std::atomic<int> serial{0};
    int number = serial++;
    out_path = output_dir / ("out-" + std::to_string(number) + ".txt");
    err_path = output_dir / ("err-" + std::to_string(number) + ".txt");
    ChildLaunch launch;
    // Built before the fork because the child of a program with several threads may inherit a
    // locked heap, and allocating there could hang.
    prepare_with_path(launch, argv, env);
    pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) {
            // _exit leaves out the exit handlers and buffered output that the child copied from
            // the test program. 127 is the shell's code for a command that could not be run.
            _exit(127);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        exec_with(launch);
    }
}

BackgroundProcess::~BackgroundProcess() {
    // running() also collects a child that has already ended, so the signal goes only to one not
    // yet waited for, whose number cannot have passed to another process.
    if (running()) {
        signal_live_child(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool BackgroundProcess::running() {
    // A failed fork leaves pid at -1 and counts as not running. Once status is set the child has
    // been reaped, and its number must not be waited for again.
    if (pid <= 0 || status >= 0) {
        return false;
    }
    int raw = 0;
    // This call takes the exit status from the system, which gives it out once, so it is stored at
    // once for wait() and later calls.
    if (waitpid(pid, &raw, WNOHANG) == pid) {
        status = exit_code_of(raw);
        return false;
    }
    return true;
}

// Returns the exit code, or the still negative status if the child outlives the timeout; the child
// is not killed then.
int BackgroundProcess::wait(std::chrono::milliseconds timeout) {
    eventually([this] { return !running(); }, timeout);
    return status;
}

// Runs the command to its end without a time limit and returns its output and errors mixed in one
// string, in the order they were written to the pipe.
CommandResult run_command(const std::vector<std::string>& argv, const Environment& env) {
    int output[2];
    if (pipe(output) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    ChildLaunch launch;
    prepare_with_path(launch, argv, env);
    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        close(output[0]);
        exec_with(launch);
    }
    // The parent's copy of the write end must go, or the pipe would never report its end.
    close(output[1]);
    CommandResult result;
    // A server the command starts (tmux's) may keep the pipe open: the command's end is
    // its exit, not the pipe's.
    int status = 0;
    bool exited = false;
    for (;;) {
        pollfd ready{output[0], POLLIN, 0};
        // While the command runs, the wait is cut into 20 ms slices so that its exit is noticed
        // even when the pipe stays silent. After the exit, 0 just takes what is already there.
        bool readable = poll(&ready, 1, exited ? 0 : 20) > 0 && (ready.revents & POLLIN) != 0;
        if (readable) {
            char buffer[4096];
            ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got > 0) {
                result.out.append(buffer, static_cast<size_t>(got));
                continue;
            }
        }
        if (exited) {
            break;
        }
        // The exit is looked for only when nothing was readable, and the loop then goes round
        // again: output written between the poll and the exit is still collected.
        exited = waitpid(child, &status, WNOHANG) == child;
    }
    close(output[0]);
    result.exit_code = exit_code_of(status);
    return result;
}

// The check comes before the deadline, so it runs at least once even with a timeout of 0. A slow
// check is not interrupted and can overrun the timeout.
bool eventually(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (check()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The sanitizers' options are passed on by name because prepare_with_path() adds nothing but PATH
// by itself. As extra is applied last, it can replace VELMORA_DRIVES too.
Environment velmora_environment(const TempDrives& drives, const Environment& extra) {
    Environment env;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env.emplace_back(name, value);
        }
    }
    env.emplace_back("VELMORA_DRIVES", drives.drives_setting());
    // A setting given replaces the one passed on, such as the sanitizers' options.
    for (const auto& setting : extra) {
        std::erase_if(env, [&](const auto& passed) { return passed.first == setting.first; });
        env.push_back(setting);
    }
    return env;
}

// ---------------------------------------------------------------------------------------
// Pictures

uint32_t RgbImage::pixel(int x, int y) const {
    // Rows are packed with three bytes a pixel and no padding: in a picture 640 wide, pixel 1,1
    // starts at byte 1923. The place is not checked, so callers compare sizes first.
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return static_cast<uint32_t>(rgb[at]) << 16 | static_cast<uint32_t>(rgb[at + 1]) << 8 |
           rgb[at + 2];
}

RgbImage read_png(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        // A failed read gives an image 0 pixels wide, which same_zoomed_picture() refuses as a
        // page.
        return {};
    }
    // Must be set between the two libpng calls: the first fills in the file's own format, and the
    // second converts to the one asked for here, so grey or palette files come out as RGB too.
    image.format = PNG_FORMAT_RGB;
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, the layout pixel() counts on.
    if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) {
        return {};
    }
    return result;
}

::testing::AssertionResult same_zoomed_picture(const RgbImage& window, const RgbImage& page,
                                               int scale) {
    // Without the test for 0, an unreadable page and an empty window would pass as equal.
    if (page.width == 0 || window.width != page.width * scale ||
        window.height != page.height * scale) {
        return ::testing::AssertionFailure()
               << "window " << window.width << "x" << window.height << ", page " << page.width
               << "x" << page.height << " zoomed by " << scale;
    }
    std::ostringstream differences;
    int count = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            uint32_t got = window.pixel(x, y);
            // Whole-number division maps each block of scale by scale window pixels to one page
            // pixel: at scale 2, window columns 6 and 7 both belong to page column 3.
            uint32_t want = page.pixel(x / scale, y / scale);
            // count goes up for each differing pixel, but only the first eight are described, to
            // keep the message readable.
            if (got != want && ++count <= 8) {
                differences << "  window pixel " << x << "," << y << " (page cell column "
                            << x / scale / 8 + 1 << " row " << y / scale / 16 + 1
                            << "): " << std::hex << got << " instead of " << want << std::dec
                            << "\n";
            }
        }
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << count << " pixels differ\n" << differences.str();
}

// ---------------------------------------------------------------------------------------
// Xvfb

XvfbServer::XvfbServer() {
    dir = fresh_directory("xvfb");
    int display_pipe[2];
    if (pipe(display_pipe) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    ChildLaunch launch;
    // The pipe's ends stay open across the exec, so the number given to -displayfd is still valid
    // in Xvfb. With -fbdir the server keeps its screen in a file, which grab() reads.
    prepare_with_path(launch,
                      {"Xvfb", "-displayfd", std::to_string(display_pipe[1]), "-screen", "0",
                       "1600x1200x24", "-nolisten", "tcp", "-nocursor", "-noreset", "-fbdir",
                       dir.string()},
                      {});
    pid = fork();
    if (pid == 0) {
        close(display_pipe[0]);
        int quiet = open((dir / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // The server picks a free display itself and writes its number to the pipe.
        exec_with(launch);
    }
    // With this copy open, a server that dies early would bring no end of file, and
    // read_display_number() would wait out its whole deadline.
    close(display_pipe[1]);
    std::string number = read_display_number(display_pipe[0]);
    close(display_pipe[0]);
    screen_file = dir / "Xvfb_screen0";
    if (number.empty()) {
        trouble = "Xvfb ended or gave no display number";
        return;
    }
    display = ":" + number;
    wait_for_answer();
}

// Gathers the digits up to the newline. If the pipe ends or time runs out first, the part already
// read is dropped and the result is empty.
std::string XvfbServer::read_display_number(int pipe_end) {
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipe_end, POLLIN, 0};
        // Short slices let the loop come back to its deadline when nothing arrives.
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        if (read(pipe_end, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return number;
        }
        number += c;
    }
    return {};
}

// The number may come before the server serves clients, and a client that finds no server
// makes SDL fall back on a driver that shows nothing: so a client is served here first.
void XvfbServer::wait_for_answer() {
    const Xlib* x = xlib();
    if (x == nullptr) {
        trouble = "libX11.so.6 cannot be loaded";
        return;
    }
    bool server_ended = false;
    // The first connection that opens is kept in the member and closed by the destructor. After a
    // failed try the server is checked, so that a dead one ends the wait early.
    eventually([&] {
        connection = x->open_display(display.c_str());
        server_ended = connection == nullptr && waitpid(pid, nullptr, WNOHANG) == pid;
        return connection != nullptr || server_ended;
    });
    if (server_ended) {
        pid = -1; // reaped: the number may be another process's by the end
    }
    if (connection == nullptr) {
        trouble = "display " + display + (server_ended ? ": Xvfb ended" : " does not answer");
    }
}

::testing::AssertionResult XvfbServer::ready() const {
    if (trouble.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << trouble << "; Xvfb's log:\n"
                                         << read_file(dir / "xvfb.log");
}

XvfbServer::~XvfbServer() {
    // Closed while the server still runs: Xlib talks to the server on closing, and its default
    // handling of a lost connection ends the whole program.
    if (connection != nullptr) {
        xlib()->close_display(static_cast<Display*>(connection));
    }
    if (pid > 0) {
        // SIGTERM, unlike SIGKILL, gives the server the chance to remove its display's lock file
        // and socket.
        signal_live_child(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // Taking the error as a value keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

CommandResult XvfbServer::xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Points xdotool at this server and not at a display the tester may be using.
    return run_command(argv, {{"DISPLAY", display}});
}

// Copies a rectangle, in screen pixels from the top left corner, out of the server's screen file.
// The result is empty if the file is too short, the pixels are not 32 bits wide or the rectangle
// passes the right or bottom edge.
RgbImage XvfbServer::grab(int x, int y, int width, int height) const {
    std::string bytes = read_file(screen_file);
    // Enough for the last header word read here, the height in bytes 84 to 87.
    if (bytes.size() < 100) {
        return {};
    }
    auto field = [&](XwdField index) { return big_endian(bytes, static_cast<size_t>(index) * 4); };
    // A header of 160 bytes and 256 colours, for example, would put the first pixel at 160 + 256 *
    // 12 = 3232.
    size_t pixels_at = field(XWD_HEADER_SIZE) + field(XWD_COLOUR_COUNT) * XWD_COLOUR_SIZE;
    uint32_t line = field(XWD_BYTES_PER_LINE);
    // This order concerns the pixels alone; the header's words are read as big-endian in either
    // case.
    bool lsb_first = field(XWD_BYTE_ORDER) == 0;
    if (field(XWD_BITS_PER_PIXEL) != 32 || x + width > static_cast<int>(field(XWD_WIDTH)) ||
        y + height > static_cast<int>(field(XWD_HEIGHT)) ||
        bytes.size() < pixels_at + line * field(XWD_HEIGHT)) {
        return {};
    }
    uint32_t masks[3] = {field(XWD_RED_MASK), field(XWD_GREEN_MASK), field(XWD_BLUE_MASK)};
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            size_t at =
                pixels_at + static_cast<size_t>(row) * line + static_cast<size_t>(column) * 4;
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i) {
                // Takes the most significant byte first whichever way the pixel is stored: 33 22
                // 11 00 with the lowest byte first becomes 0x00112233.
                auto byte = static_cast<uint8_t>(bytes[at + (lsb_first ? 3 - i : i)]);
                value = value << 8 | byte;
            }
            for (uint32_t mask : masks) {
                // The masks run red, green, blue, the order of bytes in rgb. For green, 0x112233 &
                // 0x00FF00 is 0x2200, shifted down by 8 to 0x22.
                image.rgb.push_back(static_cast<uint8_t>((value & mask) >> lowest_bit(mask)));
            }
        }
    }
    return image;
}

namespace {

// Fills in the window's place; else notes what xdotool answered instead.
bool read_geometry(const XvfbServer& server, WindowGeometry* window, std::string* seen) {
    // The anchors demand the exact title. If several windows match, the first id printed is the
    // one used.
    CommandResult search = server.xdotool({"search", "--onlyvisible", "--name", "^Velmora2$"});
    std::istringstream ids(search.out);
    if (!(ids >> window->id)) {
        *seen = "xdotool search ended with " + std::to_string(search.exit_code) + ", saying \"" +
                search.out + "\"";
        return false;
    }
    CommandResult geometry = server.xdotool({"getwindowgeometry", "--shell", window->id});
    // The output has lines of the form NAME=value; names not asked for below are passed over.
    std::istringstream lines(geometry.out);
    for (std::string line; std::getline(lines, line);) {
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, equals);
        int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") {
            window->x = value;
        } else if (name == "Y") {
            window->y = value;
        } else if (name == "WIDTH") {
            window->width = value;
        } else if (name == "HEIGHT") {
            window->height = value;
        }
    }
    *seen = "window " + window->id + " with the geometry \"" + geometry.out + "\"";
    return window->width > 0;
}

bool same_geometry(const WindowGeometry& a, const WindowGeometry& b) {
    return a.id == b.id && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

// A window may be moved into place just after it is mapped: its place counts once it holds.
::testing::AssertionResult find_velmora_window(const XvfbServer& server, WindowGeometry* window,
                                               BackgroundProcess* program) {
    if (::testing::AssertionResult ready = server.ready(); !ready) {
        return ready;
    }
    std::string seen = "nothing";
    bool found = false;
    eventually([&] {
        // A program that has ended will show no window, so true stops the wait early. That is why
        // found, and not the result of eventually(), tells success.
        if (program != nullptr && !program->running()) {
            return true;
        }
        WindowGeometry first;
        WindowGeometry second;
        if (!read_geometry(server, &first, &seen)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Two readings 100 ms apart must agree in id, place and size; otherwise the next round
        // starts with two new ones.
        if (!read_geometry(server, &second, &seen) || !same_geometry(first, second)) {
            return false;
        }
        *window = second;
        found = true;
        return true;
    });
    if (found) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "no steady window named Velmora2 on " << server.display << "; last seen: " << seen;
    if (program != nullptr && !program->running()) {
        failure << "; the program ended with " << program->status << ", saying:\n"
                << program->err();
    }
    return failure;
}

// Sends the message a window manager sends for its close button, so the program can end in its own
// way. True means that the request was sent, not that the window has closed.
bool request_window_close(const XvfbServer& server, const std::string& window_id) {
    const Xlib* x = xlib();
    Display* connection = x != nullptr ? x->open_display(server.display.c_str()) : nullptr;
    if (connection == nullptr) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The id is the number xdotool printed; std::stoul throws if the text does not start with one.
    event.xclient.window = std::stoul(window_id);
    event.xclient.message_type = x->intern_atom(connection, "WM_PROTOCOLS", False);
    // Format 32 has the data read as longs, the first naming the protocol and the second the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(x->intern_atom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window.
    bool sent = x->send_event(connection, event.xclient.window, False, NoEventMask, &event) != 0;
    // XSendEvent only puts the request in Xlib's buffer; this pushes it out to the server.
    x->flush(connection);
    x->close_display(connection);
    return sent;
}
