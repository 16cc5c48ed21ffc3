#include "platform/screens/sdl_display.h"

#include "platform/host/quit_signals.h"
#include "platform/keys/sdl_keys.h"
#include "platform/pictures/page_pixels.h"
#include "platform/pictures/screen_settings.h"
#include "platform/platform.h"
#include "platform/screens/screen_input.h"
#include "platform/screens/sdl_library.h"

#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr const char* WINDOW_TITLE = "Velmora2";
// Without a way to turn a quit signal into an event (signals_forwarded), a wait for the
// next event looks at the signals as often as a short wait.
constexpr int WAIT_FOR_EVENT = -1;

struct SdlWindow {
    const SdlLibrary* sdl = nullptr;
    bool video_started = false;
    bool mouse_installed = false;
    int scale = SCREEN_SCALE_DEFAULT;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    const PageFont* font = nullptr;
    ScreenPage screen;
    std::vector<uint32_t> pixels; // the page in ARGB, PAGE_WIDTH a row
    bool needs_present = false;
    bool closed = false;            // the window was closed, or a quit signal came
    bool signals_forwarded = false; // a quit signal ends a wait for the next event
    QuietTests quiet;
    KeyBuffer keys;
    PointerState pointer;
};

SdlWindow sdl_window;

uint32_t argb_of(const VgaColour& colour) {
    return 0xFF000000u | static_cast<uint32_t>(colour.red) << 16 |
           static_cast<uint32_t>(colour.green) << 8 | colour.blue;
}

struct ArgbPalette {
    uint32_t colours[16];
};

ArgbPalette argb_palette() {
    ArgbPalette palette{};
    for (int i = 0; i < 16; ++i) {
        palette.colours[i] = argb_of(VGA_PALETTE[i]);
    }
    return palette;
}

const ArgbPalette ARGB_PALETTE = argb_palette();

void fail_line(const std::string& text) {
    con_write_stderr(("velmora: " + text + "\n").c_str());
}

// ---------------------------------------------------------------------------------------
// Drawing

// Paints the changed cells and hands the rows they lie on to the texture.
void paint_changed_cells() {
    SdlWindow& w = sdl_window;
    int first_row = VGA_ROWS;
    int last_row = -1;
    for (int row = 0; row < VGA_ROWS; ++row) {
        for (int column = 0; column < VGA_COLUMNS; ++column) {
            if (!w.screen.dirty[row][column]) {
                continue;
            }
            paint_cell(*w.font, row + 1, column + 1, w.screen.page.cells[row][column],
                       w.pixels.data(), PAGE_WIDTH, ARGB_PALETTE.colours);
            first_row = std::min(first_row, row);
            last_row = std::max(last_row, row);
        }
    }
    screen_page_mark_shown(w.screen);
    if (last_row < 0) {
        return;
    }
    SDL_Rect band = {0, first_row * GLYPH_HEIGHT, PAGE_WIDTH,
                     (last_row - first_row + 1) * GLYPH_HEIGHT};
    const uint32_t* start = w.pixels.data() + static_cast<size_t>(band.y) * PAGE_WIDTH;
    w.sdl->UpdateTexture(w.texture, &band, start, PAGE_WIDTH * sizeof(uint32_t));
    w.needs_present = true;
}

void show_page() {
    SdlWindow& w = sdl_window;
    if (w.window == nullptr || w.closed) {
        return;
    }
    if (w.screen.any_dirty) {
        paint_changed_cells();
    }
    if (!w.needs_present) {
        return;
    }
    w.sdl->SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    w.sdl->RenderClear(w.renderer);
    w.sdl->RenderCopy(w.renderer, w.texture, nullptr, nullptr);
    w.sdl->RenderPresent(w.renderer);
    w.needs_present = false;
}

void show_cursor_as_driver() {
    SdlWindow& w = sdl_window;
    w.sdl->ShowCursor(w.pointer.cursor_flag == 0 ? SDL_ENABLE : SDL_DISABLE);
}

// ---------------------------------------------------------------------------------------
// Events

// The window is closed at once; the program sees an endless Escape and so ends as Escape
// ends it, whatever it is waiting for.
void close_window() {
    SdlWindow& w = sdl_window;
    w.closed = true;
    if (w.window != nullptr) {
        w.sdl->HideWindow(w.window);
    }
}

uint16_t pointer_button(uint8_t sdl_button) {
    if (sdl_button == SDL_BUTTON_LEFT) {
        return POINTER_LEFT;
    }
    return sdl_button == SDL_BUTTON_RIGHT ? POINTER_RIGHT : 0;
}

void take_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        close_window();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        sdl_window.needs_present = true;
        break;
    default:
        break;
    }
}

void take_mouse_button(const SDL_MouseButtonEvent& event) {
    PointerState& pointer = sdl_window.pointer;
    pointer_move(pointer, event.x, event.y);
    uint16_t button = pointer_button(event.button);
    if (event.state == SDL_PRESSED) {
        pointer_press(pointer, button);
    } else {
        pointer_release(pointer, button, monotonic_ms());
    }
}

void take_event(const SDL_Event& event) {
    SdlWindow& w = sdl_window;
    switch (event.type) {
    case SDL_QUIT:
        close_window();
        break;
    case SDL_WINDOWEVENT:
        take_window_event(event.window);
        break;
    case SDL_KEYDOWN:
        key_buffer_push(w.keys, sdl_key_value(event.key.keysym.scancode, event.key.keysym.mod));
        break;
    case SDL_MOUSEMOTION:
        pointer_move(w.pointer, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        take_mouse_button(event.button);
        break;
    default:
        break;
    }
}

// Takes every event waiting; true when there was any.
bool take_events() {
    SdlWindow& w = sdl_window;
    if (quit_signal_caught()) {
        close_window();
    }
    bool any = false;
    SDL_Event event;
    while (w.sdl->PollEvent(&event) != 0) {
        take_event(event);
        any = true;
    }
    return any;
}

bool key_or_close_pending() {
    return sdl_window.closed || !key_buffer_empty(sdl_window.keys);
}

// SDL goes on waiting through a signal; a thread of its own turns the first quit signal
// into an event, which ends the wait. The thread takes no signal itself.
bool forward_quit_signals() {
    int wake_fd = quit_signal_wake_fd();
    if (wake_fd < 0) {
        return false;
    }
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    bool started = true;
    try {
        std::thread([wake_fd, sdl = sdl_window.sdl] {
            pollfd wake{wake_fd, POLLIN, 0};
            while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
            }
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            sdl->PushEvent(&event);
        }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

// ---------------------------------------------------------------------------------------
// The window's life

bool open_window_objects() {
    SdlWindow& w = sdl_window;
    w.window =
        w.sdl->CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            PAGE_WIDTH * w.scale, PAGE_HEIGHT * w.scale, SDL_WINDOW_RESIZABLE);
    if (w.window == nullptr) {
        return false;
    }
    w.renderer = w.sdl->CreateRenderer(w.window, -1, 0);
    if (w.renderer == nullptr) {
        return false;
    }
    // Smaller than the page at zoom 1, the page would be cropped on every side.
    w.sdl->SetWindowMinimumSize(w.window, PAGE_WIDTH, PAGE_HEIGHT);
    // Whole-number zoom on a black border keeps every pixel of the page square and sharp.
    w.sdl->RenderSetLogicalSize(w.renderer, PAGE_WIDTH, PAGE_HEIGHT);
    w.sdl->RenderSetIntegerScale(w.renderer, SDL_TRUE);
    w.texture = w.sdl->CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, PAGE_WIDTH, PAGE_HEIGHT);
    return w.texture != nullptr;
}

void close_window_objects() {
    SdlWindow& w = sdl_window;
    if (w.texture != nullptr) {
        w.sdl->DestroyTexture(w.texture);
    }
    if (w.renderer != nullptr) {
        w.sdl->DestroyRenderer(w.renderer);
    }
    if (w.window != nullptr) {
        w.sdl->DestroyWindow(w.window);
    }
    w.texture = nullptr;
    w.renderer = nullptr;
    w.window = nullptr;
}

void set_default_hint(const char* name, const char* value) {
    sdl_window.sdl->SetHintWithPriority(name, value, SDL_HINT_DEFAULT);
}

// ---------------------------------------------------------------------------------------
// The backend

void sdl_start(const MachineSettings& settings) {
    SdlWindow& w = sdl_window;
    close_window_objects();
    w.closed = false;
    // From the start: a quit signal during the text-mode start-up ends it as an abort.
    quit_signals_catch();
    w.keys = KeyBuffer{};
    w.pointer = PointerState{};
    w.quiet = QuietTests{};
    w.mouse_installed = settings.mouse != MOUSE_SETTING_OFF;
    w.scale = screen_settings().scale;
}

// SDL's video stays up until the process ends, right after: nothing SDL_Quit restores
// outlives the process, and it would unload the X libraries while their memory is in use.
void sdl_stop() {
    SdlWindow& w = sdl_window;
    if (w.sdl == nullptr || !w.video_started) {
        return;
    }
    close_window_objects();
    quit_signals_release();
}

bool sdl_enter_graphics() {
    SdlWindow& w = sdl_window;
    std::string error;
    w.font = page_font(&error);
    if (w.font == nullptr) {
        fail_line(error);
        return false;
    }
    if (!open_window_objects()) {
        fail_line(std::string("the window cannot be opened: ") + w.sdl->GetError());
        close_window_objects();
        return false;
    }
    w.pixels.assign(static_cast<size_t>(PAGE_WIDTH) * PAGE_HEIGHT, ARGB_PALETTE.colours[0]);
    w.screen = ScreenPage{};
    screen_page_mark_all(w.screen);
    show_cursor_as_driver();
    quit_signals_catch();
    if (!w.signals_forwarded) {
        w.signals_forwarded = forward_quit_signals();
    }
    show_page();
    return true;
}

void sdl_leave_graphics() {
    close_window_objects();
    quit_signals_release();
}

void sdl_clear() {
    screen_page_clear(sdl_window.screen);
}

void sdl_put_cell(int row, int column, uint8_t byte, uint8_t colour) {
    screen_page_put(sdl_window.screen, row, column, PageCell{byte, colour});
}

// Shows what changed, then, when the test finds no key, waits for input as long as
// next_input_wait allows.
bool sdl_key_ready() {
    SdlWindow& w = sdl_window;
    bool arrived = take_events();
    show_page();
    InputWait wait = next_input_wait(w.quiet, arrived, w.pointer);
    if (key_or_close_pending() || wait == INPUT_WAIT_NONE) {
        return key_or_close_pending();
    }
    bool without_limit = wait == INPUT_WAIT_FOR_NEXT && w.signals_forwarded;
    if (w.sdl->WaitEventTimeout(nullptr, without_limit ? WAIT_FOR_EVENT : INPUT_WAIT_SHORT_MS) !=
        0) {
        take_events();
        show_page();
        w.quiet = QuietTests{};
    } else if (quit_signal_caught()) {
        close_window();
    }
    return key_or_close_pending();
}

uint16_t sdl_read_key() {
    while (!sdl_key_ready()) {
    }
    if (sdl_window.closed) {
        return BIOS_KEY_ESCAPE;
    }
    return key_buffer_pop(sdl_window.keys);
}

uint16_t sdl_mouse_reset() {
    SdlWindow& w = sdl_window;
    uint16_t down = w.pointer.down;
    w.pointer = PointerState{};
    w.pointer.down = down;
    if (w.window != nullptr) {
        show_cursor_as_driver();
    }
    return w.mouse_installed ? MOUSE_DRIVER_INSTALLED : 0;
}

void sdl_mouse_show() {
    mouse_cursor_show(sdl_window.pointer.cursor_flag);
    if (sdl_window.window != nullptr) {
        show_cursor_as_driver();
    }
}

void sdl_mouse_hide() {
    mouse_cursor_hide(sdl_window.pointer.cursor_flag);
    if (sdl_window.window != nullptr) {
        show_cursor_as_driver();
    }
}

void sdl_mouse_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    pointer_status(sdl_window.pointer, monotonic_ms(), buttons, x, y);
}

bool environment_names(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// SDL falls back on drivers that draw nowhere; they count only when asked for by name.
bool driver_can_be_seen(const char* driver) {
    if (driver == nullptr) {
        return false;
    }
    bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    return !invisible || environment_names("SDL_VIDEODRIVER");
}

} // namespace

bool sdl_display_available(std::string* reason) {
    SdlWindow& w = sdl_window;
    std::string error;
    w.sdl = sdl_library(&error);
    if (w.sdl == nullptr) {
        *reason = "no window: " + error;
        return false;
    }
    if (w.video_started) {
        return true;
    }
    // The window catches the quit signals itself while the page is up, and only then.
    set_default_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    set_default_hint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    set_default_hint(SDL_HINT_RENDER_DRIVER, "software");
    if (w.sdl->Init(SDL_INIT_VIDEO) != 0) {
        *reason = std::string("no window: ") + w.sdl->GetError();
        w.sdl->Quit();
        return false;
    }
    if (!driver_can_be_seen(w.sdl->GetCurrentVideoDriver())) {
        *reason = "no window: no graphical display";
        w.sdl->Quit();
        return false;
    }
    w.video_started = true;
    return true;
}

bool sdl_desktop_available(std::string* reason) {
    if (!environment_names("DISPLAY") && !environment_names("WAYLAND_DISPLAY")) {
        *reason = "no window: no graphical display (DISPLAY is not set)";
        return false;
    }
    return sdl_display_available(reason);
}

#if defined(__SANITIZE_ADDRESS__)
// libdbus, which SDL uses, keeps a buffer to the end that no one frees; the leak check of
// sanitizer builds is for this program's own memory.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// Standard error stays the program's own, as the tests read it.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

const DisplayBackend SDL_BACKEND = {
    .start = sdl_start,
    .stop = sdl_stop,
    .enter_graphics = sdl_enter_graphics,
    .leave_graphics = sdl_leave_graphics,
    .clear = sdl_clear,
    .put_cell = sdl_put_cell,
    .put_run = nullptr,
    .key_ready = sdl_key_ready,
    .read_key = sdl_read_key,
    .mouse_reset = sdl_mouse_reset,
    .mouse_show = sdl_mouse_show,
    .mouse_hide = sdl_mouse_hide,
    .mouse_status = sdl_mouse_status,
};
