#include "platform/dos/console.h"
#include "platform/dos/host_drives.h"
#include "platform/dos/path_hints.h"
#include "platform/dos/wad_titles.h"
#include "platform/host/quit_signals.h"
#include "platform/pictures/screen_settings.h"
#include "platform/platform.h"
#include "platform/screens/display_backend.h"
#include "platform/screens/headless.h"
#include "platform/screens/sdl_display.h"
#include "platform/screens/terminal_display.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------
// No display: what a machine without a usable screen offers. The graphics mode is refused,
// so the program ends at its VGA check; no key can ever arrive.

struct NoDisplayMachine {
    bool mouse_installed = false;
    int cursor_flag = MOUSE_CURSOR_HIDDEN;
    std::string reason; // why no screen could be had, said when the page is asked for
};

NoDisplayMachine no_display;

void no_display_start(const MachineSettings& settings) {
    no_display.mouse_installed = settings.mouse == MOUSE_SETTING_ON;
    no_display.cursor_flag = MOUSE_CURSOR_HIDDEN;
}

void no_display_stop() {}

bool no_display_enter_graphics() {
    if (!no_display.reason.empty()) {
        con_write_stderr(("velmora: " + no_display.reason + "\n").c_str());
    }
    return false;
}
void no_display_leave_graphics() {}
void no_display_clear() {}
void no_display_put_cell(int, int, uint8_t, uint8_t) {}
bool no_display_key_ready() {
    return false;
}

uint16_t no_display_read_key() {
    con_write_stderr("velmora: no display, so no key can arrive\n");
    platform_exit(1);
}

uint16_t no_display_mouse_reset() {
    no_display.cursor_flag = MOUSE_CURSOR_HIDDEN;
    return no_display.mouse_installed ? MOUSE_DRIVER_INSTALLED : 0;
}

void no_display_mouse_show() {
    mouse_cursor_show(no_display.cursor_flag);
}
void no_display_mouse_hide() {
    mouse_cursor_hide(no_display.cursor_flag);
}

void no_display_mouse_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    *buttons = 0;
    *x = MOUSE_START_X;
    *y = MOUSE_START_Y;
}

const DisplayBackend NO_DISPLAY_BACKEND = {
    .start = no_display_start,
    .stop = no_display_stop,
    .enter_graphics = no_display_enter_graphics,
    .leave_graphics = no_display_leave_graphics,
    .clear = no_display_clear,
    .put_cell = no_display_put_cell,
    .put_run = nullptr,
    .key_ready = no_display_key_ready,
    .read_key = no_display_read_key,
    .mouse_reset = no_display_mouse_reset,
    .mouse_show = no_display_mouse_show,
    .mouse_hide = no_display_mouse_hide,
    .mouse_status = no_display_mouse_status,
};

// ---------------------------------------------------------------------------------------
// The choice of backend, in the order VELMORA_DISPLAY lists its values. Each value tries
// its screens in order and takes the first that can be had on this host. A screen's test
// opens what it tests (SDL's video, the terminal's description) and keeps it for the
// screen it chooses.

bool headless_available(std::string*) {
    return true;
}

struct ScreenChoice {
    const DisplayBackend* backend;
    bool (*available)(std::string* reason);
};

constexpr ScreenChoice WINDOW_SCREEN = {&SDL_BACKEND, sdl_display_available};
constexpr ScreenChoice DESKTOP_WINDOW_SCREEN = {&SDL_BACKEND, sdl_desktop_available};
constexpr ScreenChoice TERMINAL_SCREEN = {&TERMINAL_BACKEND, terminal_display_available};
constexpr ScreenChoice HEADLESS_SCREEN = {&HEADLESS_BACKEND, headless_available};
constexpr int DISPLAY_TRIES = 2;

struct DisplayChoice {
    const char* setting;
    ScreenChoice tried[DISPLAY_TRIES];
};

constexpr DisplayChoice PLATFORM_DISPLAYS[] = {
    {"auto", {DESKTOP_WINDOW_SCREEN, TERMINAL_SCREEN}},
    {"sdl", {WINDOW_SCREEN}},
    {"terminal", {TERMINAL_SCREEN}},
    {"headless", {HEADLESS_SCREEN}},
};

constexpr const char* PLATFORM_DEFAULT_DISPLAY = "auto";

const DisplayBackend* chosen_backend = &NO_DISPLAY_BACKEND;

// The first screen of the choice that can be had; the no-display machine, which says why
// when the page is asked for, when none can.
const DisplayBackend* open_display(const DisplayChoice& choice) {
    no_display.reason.clear();
    for (const ScreenChoice& screen : choice.tried) {
        if (screen.backend == nullptr) {
            continue;
        }
        std::string reason;
        if (screen.available(&reason)) {
            return screen.backend;
        }
        no_display.reason += (no_display.reason.empty() ? "" : "; ") + reason;
    }
    return &NO_DISPLAY_BACKEND;
}

// ---------------------------------------------------------------------------------------
// Settings

[[noreturn]] void setting_error(const char* name, const char* value, const char* expected) {
    std::string message = std::string("velmora: unknown value \"") + value + "\" for " + name +
                          " (" + expected + ")\n";
    con_write_stderr(message.c_str());
    platform_exit(1);
}

const DisplayChoice& display_setting() {
    const char* value = std::getenv("VELMORA_DISPLAY");
    if (value == nullptr) {
        value = PLATFORM_DEFAULT_DISPLAY;
    }
    for (const DisplayChoice& choice : PLATFORM_DISPLAYS) {
        if (std::strcmp(value, choice.setting) == 0) {
            return choice;
        }
    }
    setting_error("VELMORA_DISPLAY", value, "auto, sdl, terminal or headless");
}

// A 0 or 1 setting; fallback when it is not set.
bool switch_setting(const char* name, bool fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return fallback;
    }
    if (std::strcmp(value, "0") == 0) {
        return false;
    }
    if (std::strcmp(value, "1") == 0) {
        return true;
    }
    setting_error(name, value, "0 or 1");
}

MouseSetting mouse_setting() {
    if (std::getenv("VELMORA_MOUSE") == nullptr) {
        return MOUSE_SETTING_DEFAULT;
    }
    return switch_setting("VELMORA_MOUSE", false) ? MOUSE_SETTING_ON : MOUSE_SETTING_OFF;
}

// A host path setting, made absolute: the program changes its own directories later.
std::string path_setting(const char* name, const std::string& start_dir) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return "";
    }
    if (value[0] == '\0') {
        setting_error(name, value, "a host path");
    }
    return host_path_from(start_dir, value);
}

std::string host_start_dir() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        con_write_stderr("velmora: cannot read the host's current directory\n");
        platform_exit(1);
    }
    return buffer;
}

int scale_setting() {
    const char* value = std::getenv("VELMORA_SCALE");
    if (value == nullptr) {
        return SCREEN_SCALE_DEFAULT;
    }
    int scale = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || scale > SCREEN_SCALE_LIMIT) {
            scale = 0;
            break;
        }
        scale = scale * 10 + (*c - '0');
    }
    if (scale < 1 || scale > SCREEN_SCALE_LIMIT) {
        setting_error("VELMORA_SCALE", value, "a whole number from 1 to 16");
    }
    return scale;
}

ScreenSettings platform_screen;

MachineSettings read_settings(const DisplayChoice** display) {
    MachineSettings settings;
    settings.start_dir = host_start_dir();
    *display = &display_setting();
    settings.mouse = mouse_setting();
    settings.vga_graphics = switch_setting("VELMORA_VGA", true);
    wad_titles_start(switch_setting("VELMORA_TITLES", false));
    settings.input_path = path_setting("VELMORA_INPUT", settings.start_dir);
    settings.screen_path = path_setting("VELMORA_SCREEN", settings.start_dir);
    platform_screen = ScreenSettings{};
    platform_screen.scale = scale_setting();
    std::string font = path_setting("VELMORA_FONT", settings.start_dir);
    if (!font.empty()) {
        platform_screen.font_path = font;
    }
    return settings;
}

// A listing of a large directory, its searches' matches and the table of files seen grow
// to megabytes and are given back and taken again many times in one start. Each page the
// kernel hands out costs a fault on first touch (some 2 us on a virtual machine; at 100,000
// files about 5,000 of them, a fifth of the time spent beyond listing the names). So freed
// memory stays in the heap for the next request instead of going back to the kernel (glibc
// would map each large block anew and unmap it when freed), the heap grows in large steps,
// and it is backed by huge pages where the host allows them (one fault for 2 MB).
//
// The kernel gives a huge page only to a range none of whose pages has been touched, and
// glibc writes the size of the heap's free rest just past the block asked for here: the
// huge pages begin at the first boundary after that word. The space below them is held and
// never touched, so that what the start asks for next comes from the huge pages; a start
// with a thousand WADs needs less than the first 2 MB of them.
void* volatile held_below_huge_pages = nullptr;

uintptr_t huge_page_above(uintptr_t address) {
    constexpr uintptr_t HUGE_PAGE = 2 << 20;
    return (address + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
}

// Once a process: the tests start the platform many times in one.
void keep_freed_memory() {
    static bool kept = false;
    if (std::exchange(kept, true)) {
        return;
    }
    constexpr int LARGEST_MAPPED_ALONE = 32 << 20;
    constexpr int KEPT_FREE_AT_TOP = 256 << 20;
    constexpr int HEAP_STEP = 64 << 20;
    constexpr size_t FIRST_BLOCK = 2 << 20;
    // A glibc chunk is its size word and the memory given; the word stands just before it.
    constexpr uintptr_t SIZE_WORD = sizeof(size_t);
    mallopt(M_MMAP_THRESHOLD, LARGEST_MAPPED_ALONE);
    mallopt(M_TRIM_THRESHOLD, KEPT_FREE_AT_TOP);
    mallopt(M_TOP_PAD, HEAP_STEP);
    void* block = std::malloc(FIRST_BLOCK);
    if (block == nullptr) {
        return;
    }
    auto at = reinterpret_cast<uintptr_t>(block);
    uintptr_t from = huge_page_above(at + FIRST_BLOCK + 2 * SIZE_WORD);
    auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(block);
    if (from < end) {
        madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
        held_below_huge_pages = std::malloc(from - at - SIZE_WORD);
    }
}

// The leak check of a sanitizer build runs at the normal end of the process.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VELMORA_LEAKS_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VELMORA_LEAKS_CHECKED)
constexpr bool LEAKS_CHECKED_AT_EXIT = true;
#else
constexpr bool LEAKS_CHECKED_AT_EXIT = false;
#endif

// What is left once the program has ended its work, the drives' kept listings and directory
// handles, needs no undoing: the host closes the handles with the process. Nothing else is
// registered to run at the end, so only the C library's buffers are written out.
[[noreturn]] void end_process(int code) {
    if (LEAKS_CHECKED_AT_EXIT) {
        std::exit(code);
    }
    std::fflush(nullptr);
    _exit(code);
}

void start_drives() {
    std::string error;
    if (!host_drives_start(std::getenv("VELMORA_DRIVES"), error)) {
        con_write_stderr((error + "\n").c_str());
        platform_exit(1);
    }
}

} // namespace

const DisplayBackend& active_backend() {
    return *chosen_backend;
}

const ScreenSettings& screen_settings() {
    return platform_screen;
}

void platform_start() {
    // Before anything else: a quit signal from the first moment on ends the program as the
    // screen has it end, not half way through its start.
    quit_signals_catch();
    keep_freed_memory();
    chosen_backend = &NO_DISPLAY_BACKEND;
    const DisplayChoice* display = nullptr;
    MachineSettings settings = read_settings(&display);
    start_drives();
    vga_reset();
    chosen_backend = open_display(*display);
    chosen_backend->start(settings);
}

void platform_on_start_up_quit(void (*action)()) {
    quit_signals_on_start_up(action);
}

void platform_exit(int code) {
    if (code != 0) {
        std::string hint = path_hint_line();
        con_write_stderr(hint.c_str());
    }
    dos_close_all();
    chosen_backend->stop();
    con_end_open_line();
    end_process(code);
}

// ---------------------------------------------------------------------------------------
// Keyboard and mouse driver: passed to the chosen backend.

bool bios_key_ready() {
    return chosen_backend->key_ready();
}

uint16_t bios_read_key() {
    return chosen_backend->read_key();
}

uint16_t mouse_driver_reset() {
    return chosen_backend->mouse_reset();
}

void mouse_driver_show() {
    chosen_backend->mouse_show();
}

void mouse_driver_hide() {
    chosen_backend->mouse_hide();
}

void mouse_driver_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    chosen_backend->mouse_status(buttons, x, y);
}
