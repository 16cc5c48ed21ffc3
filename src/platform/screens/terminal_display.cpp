#include "platform/screens/terminal_display.h"

#include "platform/glyphs/unicode_glyphs.h"
#include "platform/host/quit_signals.h"
#include "platform/keys/terminal_keys.h"
#include "platform/keys/us_keyboard.h"
#include "platform/pictures/page_pixels.h"
#include "platform/platform.h"
#include "platform/screens/curses_library.h"
#include "platform/screens/screen_input.h"
#include "platform/screens/terminal_size_request.h"
#include "platform/screens/terminal_type.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// Loaded when the terminal is considered as the screen.
const CursesLibrary* curses = nullptr;

// A wait for the terminal's next byte, a resize or a quit signal, however long it takes.
constexpr int WAIT_FOR_INPUT = -1;
// How long an Escape waits for the rest of a sequence: terminals send a sequence at once.
constexpr long ESCAPE_WAIT_MS = 25;
constexpr size_t INPUT_CHUNK = 256;
constexpr size_t PENDING_LIMIT = 4096;

// Any-motion tracking with SGR reports; the X10 form stays as a fallback.
constexpr char MOUSE_REPORTS_ON[] = "\033[?1003h\033[?1006h";
constexpr char MOUSE_REPORTS_OFF[] = "\033[?1006l\033[?1003l";
constexpr const char* SIZE_NOTICE = "Velmora2 needs a terminal of 80 by 30: make this one larger.";

// VGA colour index to the terminal's colour number (blue and red change places).
constexpr short ANSI_OF_VGA[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The terminal's own key sequences, by terminfo name, and the key each stands for.
struct TerminfoKey {
    const char* name;
    PcKey key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool num_lock = false;
};

constexpr TerminfoKey TERMINFO_CURSOR_KEYS[] = {
    {"kcuu1", grey_key(SCAN_UP)},
    {"kcud1", grey_key(SCAN_DOWN)},
    {"kcuf1", grey_key(SCAN_RIGHT)},
    {"kcub1", grey_key(SCAN_LEFT)},
    {"khome", grey_key(SCAN_HOME)},
    {"kend", grey_key(SCAN_END)},
    {"kpp", grey_key(SCAN_PAGE_UP)},
    {"knp", grey_key(SCAN_PAGE_DOWN)},
    {"kich1", grey_key(SCAN_INSERT)},
    {"kdch1", grey_key(SCAN_DELETE)},
    {"kcbt", {SCAN_TAB}, true},
    {"kent", grey_key(SCAN_ENTER)},
    {"ka1", {SCAN_HOME}, false, false, false, true},
    {"ka3", {SCAN_PAGE_UP}, false, false, false, true},
    {"kb2", {SCAN_KEYPAD_5}, false, false, false, true},
    {"kc1", {SCAN_END}, false, false, false, true},
    {"kc3", {SCAN_PAGE_DOWN}, false, false, false, true},
};

// kf1 to kf12 plain, then 12 each with Shift, Ctrl, Ctrl and Shift, and Alt.
constexpr int TERMINFO_FUNCTION_KEYS = 60;

struct TerminalScreen {
    bool mouse_reporting = false; // mouse reports can reach the program
    bool mouse_installed = false;
    bool graphics = false;
    bool fits = true;  // the terminal holds the whole page
    bool quit = false; // a quit signal, or the terminal went away: Escape from now on
    bool colours_16 = false;
    SCREEN* screen = nullptr;
    std::string previous_ctype;
    ScreenPage page;
    std::string pending;
    long pending_since_ms = 0;
    std::vector<KnownSequence> known;
    KeyBuffer keys;
    PointerState pointer;
    QuietTests quiet;
};

TerminalScreen terminal;

volatile std::sig_atomic_t terminal_resized = 0;

void note_resize(int) {
    terminal_resized = 1;
}

void write_to_terminal(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, text, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void fail_line(const std::string& text) {
    con_write_stderr(("velmora: " + text + "\n").c_str());
}

bool terminal_size(int* width, int* height) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    *width = size.ws_col;
    *height = size.ws_row;
    return true;
}

bool is_string_capability(const char* value) {
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// ---------------------------------------------------------------------------------------
// Key sequences of the terminal's description

void add_known(const char* name, PcKey key, KeyModifiers modifiers) {
    const char* bytes = curses->tigetstr(name);
    if (is_string_capability(bytes) && bytes[0] == '\033') {
        terminal.known.push_back({bytes, us_key_value(key, modifiers)});
    }
}

void learn_function_keys() {
    for (int i = 0; i < TERMINFO_FUNCTION_KEYS; ++i) {
        int number = i % 12 + 1;
        int group = i / 12; // plain, Shift, Ctrl, Ctrl and Shift, Alt
        PcKey key = pc_function_key(number);
        KeyModifiers modifiers;
        modifiers.shift = group == 1;
        modifiers.ctrl = group == 2 || group == 3;
        modifiers.alt = group == 4;
        std::string name = "kf" + std::to_string(i + 1);
        add_known(name.c_str(), key, modifiers);
    }
}

void learn_known_sequences() {
    terminal.known.clear();
    for (const TerminfoKey& entry : TERMINFO_CURSOR_KEYS) {
        KeyModifiers modifiers;
        modifiers.shift = entry.shift;
        modifiers.ctrl = entry.ctrl;
        modifiers.alt = entry.alt;
        modifiers.num_lock = entry.num_lock;
        add_known(entry.name, entry.key, modifiers);
    }
    learn_function_keys();
}

// ---------------------------------------------------------------------------------------
// Drawing

void set_up_colours() {
    if (!curses->has_colors() || curses->start_color() == ERR) {
        return;
    }
    terminal.colours_16 = *curses->COLORS >= 16 && *curses->COLOR_PAIRS > 16;
    for (short vga = 0; vga < 16; ++vga) {
        short foreground = ANSI_OF_VGA[vga & 7];
        if (terminal.colours_16 && vga >= 8) {
            foreground = static_cast<short>(foreground + 8);
        }
        if (terminal.colours_16 || vga < 8) {
            curses->init_pair(static_cast<short>(vga + 1), foreground, COLOR_BLACK);
        }
    }
}

// Without 16 colours a bright colour is its dark one in bold.
void colour_attributes(uint8_t colour, attr_t* attributes, short* pair) {
    colour &= 0x0F;
    if (terminal.colours_16) {
        *attributes = A_NORMAL;
        *pair = static_cast<short>(colour + 1);
    } else {
        *attributes = colour >= 8 ? A_BOLD : A_NORMAL;
        *pair = static_cast<short>((colour & 7) + 1);
    }
}

void draw_cell(int row, int column, PageCell cell) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    colour_attributes(cell.colour, &attributes, &pair);
    wchar_t text[2] = {static_cast<wchar_t>(cp437_code_point(cell.byte)), L'\0'};
    cchar_t character{};
    curses->setcchar(&character, text, attributes, pair, nullptr);
    curses->mvadd_wch(row, column, &character);
}

void show_size_notice() {
    curses->erase();
    curses->attrset(A_NORMAL);
    curses->mvaddnstr(0, 0, SIZE_NOTICE, *curses->COLS);
    curses->refresh();
}

// Sends only the cells changed since the last time: ncurses sends only what differs.
void show_page() {
    TerminalScreen& t = terminal;
    if (!t.graphics || !t.fits || !t.page.any_dirty) {
        return;
    }
    for (int row = 0; row < VGA_ROWS; ++row) {
        for (int column = 0; column < VGA_COLUMNS; ++column) {
            if (t.page.dirty[row][column]) {
                draw_cell(row, column, t.page.page.cells[row][column]);
            }
        }
    }
    screen_page_mark_shown(t.page);
    curses->refresh();
}

// A resized terminal shows the page again; one too small for it shows a notice until it
// is large enough again. The page itself lives on either way.
void take_resize() {
    TerminalScreen& t = terminal;
    terminal_resized = 0;
    int width = 0;
    int height = 0;
    if (!terminal_size(&width, &height)) {
        return;
    }
    curses->resize_term(height, width);
    t.fits = width >= VGA_COLUMNS && height >= VGA_ROWS;
    curses->clearok(*curses->curscr, TRUE);
    if (!t.fits) {
        show_size_notice();
        return;
    }
    curses->erase();
    screen_page_mark_all(t.page);
    show_page();
}

// ---------------------------------------------------------------------------------------
// Input

void take_event(const TerminalEvent& event) {
    TerminalScreen& t = terminal;
    if (event.kind == TERMINAL_KEY) {
        key_buffer_push(t.keys, event.key);
        return;
    }
    if (!t.mouse_installed) {
        return;
    }
    // The middle of the cell, so that dividing by the cell size gives the cell back.
    pointer_move(t.pointer, event.column * GLYPH_WIDTH + GLYPH_WIDTH / 2,
                 event.row * GLYPH_HEIGHT + GLYPH_HEIGHT / 2);
    uint16_t button = event.button == TERMINAL_BUTTON_LEFT    ? POINTER_LEFT
                      : event.button == TERMINAL_BUTTON_RIGHT ? POINTER_RIGHT
                      : event.button == TERMINAL_BUTTON_ALL   ? POINTER_LEFT | POINTER_RIGHT
                                                              : 0;
    if (event.kind == TERMINAL_MOUSE_PRESS) {
        pointer_press(t.pointer, button);
    } else if (event.kind == TERMINAL_MOUSE_RELEASE) {
        pointer_release(t.pointer, button, monotonic_ms());
    }
}

// Keys beyond what the BIOS buffer holds wait in the bytes, so a held key loses none.
void decode_pending() {
    TerminalScreen& t = terminal;
    bool waited_enough =
        !t.pending.empty() && monotonic_ms() - t.pending_since_ms >= ESCAPE_WAIT_MS;
    size_t room = static_cast<size_t>(KEY_BUFFER_SIZE - t.keys.count);
    size_t before = t.pending.size();
    for (const TerminalEvent& event :
         decode_terminal_input(t.pending, t.known, waited_enough, room)) {
        take_event(event);
    }
    // What is left starts waiting now, unless it is what was waiting already.
    if (t.pending.size() != before) {
        t.pending_since_ms = monotonic_ms();
    }
}

// Waits up to wait_ms (WAIT_FOR_INPUT: without a limit) for the terminal's next byte, a
// resize or a quit signal. The signals come in only during the wait itself, so that none
// can slip in between the look at them and the wait and leave it waiting for the next key.
void wait_for_input(int wait_ms) {
    sigset_t signals;
    sigset_t before;
    sigemptyset(&signals);
    sigaddset(&signals, SIGWINCH);
    add_quit_signals(&signals);
    sigprocmask(SIG_BLOCK, &signals, &before);
    if (terminal_resized == 0 && !quit_signal_caught()) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        timespec limit{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
        ppoll(&input, 1, wait_ms == WAIT_FOR_INPUT ? nullptr : &limit, &before);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Reads what the terminal sent, after a wait of up to wait_ms for the first byte when
// nothing is there (0: no wait); true when anything came.
bool read_input(int wait_ms) {
    TerminalScreen& t = terminal;
    if (wait_ms != 0) {
        wait_for_input(wait_ms);
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    bool any = false;
    // Bytes beyond what a full key buffer leaves undecoded stay with the terminal.
    while (t.pending.size() < PENDING_LIMIT && poll(&input, 1, 0) > 0) {
        char buffer[INPUT_CHUNK];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // The terminal is gone (a hang-up, an end of input): end as Escape does.
            t.quit = true;
            return true;
        }
        if (t.pending.empty()) {
            t.pending_since_ms = monotonic_ms();
        }
        t.pending.append(buffer, static_cast<size_t>(got));
        any = true;
    }
    return any;
}

// How long the next wait may be: a pending Escape must be decided on time.
int wait_allowed_ms(InputWait wait) {
    TerminalScreen& t = terminal;
    long allowed = wait == INPUT_WAIT_SHORT ? INPUT_WAIT_SHORT_MS : WAIT_FOR_INPUT;
    if (t.pending.empty()) {
        return static_cast<int>(allowed);
    }
    long left = std::max(0L, ESCAPE_WAIT_MS - (monotonic_ms() - t.pending_since_ms));
    return static_cast<int>(allowed == WAIT_FOR_INPUT ? left : std::min(left, allowed));
}

bool take_input(int wait_ms) {
    bool any = read_input(wait_ms);
    decode_pending();
    if (terminal_resized) {
        take_resize();
        any = true;
    }
    if (quit_signal_caught()) {
        terminal.quit = true;
    }
    return any;
}

bool key_or_quit_pending() {
    return terminal.quit || !key_buffer_empty(terminal.keys);
}

// ---------------------------------------------------------------------------------------
// Taking the terminal and giving it back

// The page's characters need a UTF-8 locale; the host's is kept when it is one.
void use_utf8_characters() {
    TerminalScreen& t = terminal;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    t.previous_ctype = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

// Ctrl-C stays the interrupt; every other control key reaches the page as a key.
void set_key_modes() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) {
        return;
    }
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    modes.c_lflag &= static_cast<tcflag_t>(~IEXTEN);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    curses->def_prog_mode();
}

void catch_resize() {
    struct sigaction action = {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

void release_resize() {
    signal(SIGWINCH, SIG_DFL);
}

bool take_terminal() {
    TerminalScreen& t = terminal;
    use_utf8_characters();
    t.screen = curses->newterm(nullptr, stdout, stdin);
    if (t.screen == nullptr) {
        std::setlocale(LC_CTYPE, t.previous_ctype.c_str());
        return false;
    }
    curses->set_term(t.screen);
    curses->cbreak();
    curses->noecho();
    curses->nonl();
    curses->intrflush(*curses->stdscr, FALSE);
    curses->keypad(*curses->stdscr,
                   TRUE); // the keypad in application mode, so that it is told apart
    curses->curs_set(0);
    set_key_modes();
    set_up_colours();
    learn_known_sequences();
    curses->erase();
    curses->refresh();
    if (t.mouse_installed) {
        write_to_terminal(MOUSE_REPORTS_ON);
    }
    return true;
}

void give_terminal_back() {
    TerminalScreen& t = terminal;
    if (t.mouse_installed) {
        write_to_terminal(MOUSE_REPORTS_OFF);
    }
    curses->keypad(*curses->stdscr, FALSE);
    curses->endwin();
    curses->delscreen(t.screen);
    t.screen = nullptr;
    std::setlocale(LC_CTYPE, t.previous_ctype.c_str());
}

// ---------------------------------------------------------------------------------------
// The backend

void terminal_start(const MachineSettings& settings) {
    TerminalScreen& t = terminal;
    t.mouse_installed = settings.mouse == MOUSE_SETTING_ON ||
                        (settings.mouse == MOUSE_SETTING_DEFAULT && t.mouse_reporting);
    t.quit = false;
    // From the start: a quit signal during the text-mode start-up ends it as an abort.
    quit_signals_catch();
    t.keys = KeyBuffer{};
    t.pointer = PointerState{};
    t.quiet = QuietTests{};
    t.pending.clear();
}

bool terminal_enter_graphics() {
    TerminalScreen& t = terminal;
    int width = 0;
    int height = 0;
    if (!terminal_size(&width, &height)) {
        fail_line("the terminal's size cannot be read; the page needs 80 by 30");
        return false;
    }
    if ((width < VGA_COLUMNS || height < VGA_ROWS) &&
        !request_terminal_size(VGA_COLUMNS, VGA_ROWS, terminal_size, &width, &height)) {
        fail_line("the terminal is " + std::to_string(width) + " by " + std::to_string(height) +
                  "; the page needs at least 80 by 30: make its window larger (in tmux: "
                  "tmux resize-window -x 80 -y 30)");
        return false;
    }
    if (!take_terminal()) {
        fail_line("the terminal cannot be taken for the page");
        return false;
    }
    t.graphics = true;
    t.fits = true;
    t.page = ScreenPage{};
    screen_page_mark_all(t.page);
    terminal_resized = 0;
    catch_resize();
    quit_signals_catch();
    show_page();
    return true;
}

void terminal_leave_graphics() {
    TerminalScreen& t = terminal;
    if (!t.graphics) {
        return;
    }
    t.graphics = false;
    give_terminal_back();
    quit_signals_release();
    release_resize();
}

void terminal_stop() {
    terminal_leave_graphics();
}

void terminal_clear() {
    screen_page_clear(terminal.page);
}

void terminal_put_cell(int row, int column, uint8_t byte, uint8_t colour) {
    screen_page_put(terminal.page, row, column, PageCell{byte, colour});
}

// Shows what changed, then, when the test finds no key, waits for input as long as
// next_input_wait allows, and a pending Escape can wait.
bool terminal_key_ready() {
    TerminalScreen& t = terminal;
    if (!t.graphics) {
        return false;
    }
    bool arrived = take_input(0);
    show_page();
    InputWait wait = next_input_wait(t.quiet, arrived, t.pointer);
    if (key_or_quit_pending() || wait == INPUT_WAIT_NONE) {
        return key_or_quit_pending();
    }
    if (take_input(wait_allowed_ms(wait))) {
        t.quiet = QuietTests{};
    }
    show_page();
    return key_or_quit_pending();
}

uint16_t terminal_read_key() {
    if (!terminal.graphics) {
        fail_line("no page is shown, so no key can arrive");
        platform_exit(1);
    }
    while (!terminal_key_ready()) {
    }
    if (terminal.quit) {
        return BIOS_KEY_ESCAPE;
    }
    return key_buffer_pop(terminal.keys);
}

uint16_t terminal_mouse_reset() {
    terminal.pointer = PointerState{};
    return terminal.mouse_installed ? MOUSE_DRIVER_INSTALLED : 0;
}

void terminal_mouse_show() {
    mouse_cursor_show(terminal.pointer.cursor_flag);
}

void terminal_mouse_hide() {
    mouse_cursor_hide(terminal.pointer.cursor_flag);
}

void terminal_mouse_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    pointer_status(terminal.pointer, monotonic_ms(), buttons, x, y);
}

} // namespace

bool terminal_display_available(std::string* reason) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        *reason = "no terminal: standard input and output are not both a terminal";
        return false;
    }
    std::string error;
    curses = curses_library(&error);
    if (curses == nullptr) {
        *reason = "no terminal: " + error;
        return false;
    }
    TerminalType type = terminal_type(*curses);
    if (!type.known) {
        const char* name = std::getenv("TERM");
        *reason =
            std::string("no terminal: the terminal type \"") + (name ? name : "") + "\" is unknown";
        return false;
    }
    terminal.mouse_reporting = mouse_reports_arrive(type);
    return true;
}

const DisplayBackend TERMINAL_BACKEND = {
    .start = terminal_start,
    .stop = terminal_stop,
    .enter_graphics = terminal_enter_graphics,
    .leave_graphics = terminal_leave_graphics,
    .clear = terminal_clear,
    .put_cell = terminal_put_cell,
    .put_run = nullptr,
    .key_ready = terminal_key_ready,
    .read_key = terminal_read_key,
    .mouse_reset = terminal_mouse_reset,
    .mouse_show = terminal_mouse_show,
    .mouse_hide = terminal_mouse_hide,
    .mouse_status = terminal_mouse_status,
};
