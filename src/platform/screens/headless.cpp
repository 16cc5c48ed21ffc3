/*
 * Plays a machine with no screen: input comes from a script file and the page is kept as cells in
 * memory. The script is parsed whole at start into a list of events, so a mistake in it ends the
 * process before any input is taken. Key-ready tests and key reads then move one index through
 * that list, while the drawing calls fill the grid. The grid is written out, as text or as a
 * picture, by snap events, on leaving the graphics mode, or when the input runs out in that mode.
 * The object headless holds this state, and headless_start replaces it.
 */
#include "platform/screens/headless.h"

#include "platform/glyphs/cp437.h"
#include "platform/glyphs/hex_digit.h"
#include "platform/host/quit_signals.h"
#include "platform/pictures/png_page.h"
#include "platform/platform.h"
#include "platform/screens/headless_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Key names

struct NamedKey {
    const char* name;
    uint16_t value;
};

// F2 to F4 count on from SCAN_F1, F6 from SCAN_F5 and F9 from SCAN_F8, so those codes must stay
// consecutive. A KP name passes the scan code of the matching cursor key together with its digit:
// KP8 differs from UP only in the '8'.
constexpr NamedKey HEADLESS_NAMED_KEYS[] = {
    {"ENTER", bios_key(SCAN_ENTER, '\r')},
    {"ESC", BIOS_KEY_ESCAPE},
    {"SPACE", bios_key(SCAN_SPACE, ' ')},
    {"TAB", bios_key(SCAN_TAB, '\t')},
    {"BACKSPACE", bios_key(SCAN_BACKSPACE, '\b')},
    {"UP", bios_key(SCAN_UP)},
    {"DOWN", bios_key(SCAN_DOWN)},
    {"LEFT", bios_key(SCAN_LEFT)},
    {"RIGHT", bios_key(SCAN_RIGHT)},
    {"HOME", bios_key(SCAN_HOME)},
    {"END", bios_key(SCAN_END)},
    {"PGUP", bios_key(SCAN_PAGE_UP)},
    {"PGDN", bios_key(SCAN_PAGE_DOWN)},
    {"INS", bios_key(SCAN_INSERT)},
    {"DEL", bios_key(SCAN_DELETE)},
    {"F1", bios_key(SCAN_F1)},
    {"F2", bios_key(SCAN_F1 + 1)},
    {"F3", bios_key(SCAN_F1 + 2)},
    {"F4", bios_key(SCAN_F1 + 3)},
    {"F5", bios_key(SCAN_F5)},
    {"F6", bios_key(SCAN_F5 + 1)},
    {"F7", bios_key(SCAN_F7)},
    {"F8", bios_key(SCAN_F8)},
    {"F9", bios_key(SCAN_F8 + 1)},
    {"F10", bios_key(SCAN_F10)},
    {"F11", bios_key(BIOS_CODE_F11)},
    {"F12", bios_key(BIOS_CODE_F12)},
    {"KP7", bios_key(SCAN_HOME, '7')},
    {"KP8", bios_key(SCAN_UP, '8')},
    {"KP9", bios_key(SCAN_PAGE_UP, '9')},
    {"KP4", bios_key(SCAN_LEFT, '4')},
    {"KP5", bios_key(SCAN_KEYPAD_5, '5')},
    {"KP6", bios_key(SCAN_RIGHT, '6')},
    {"KP1", bios_key(SCAN_END, '1')},
    {"KP2", bios_key(SCAN_DOWN, '2')},
    {"KP3", bios_key(SCAN_PAGE_DOWN, '3')},
    {"KP0", bios_key(SCAN_INSERT, '0')},
    {"KPDOT", bios_key(SCAN_DELETE, '.')},
};

// A run of keys of the US keyboard with consecutive scan codes, unshifted and shifted.
struct KeyRow {
    uint8_t first_scan;
    const char* plain;
    const char* shifted;
};

// A key's place in its string gives its scan code, so both strings of a row must list the same
// keys in the same order. A character added or dropped in the middle would shift the code of each
// key after it.
constexpr KeyRow HEADLESS_KEY_ROWS[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Puts the scan code in the high byte and the character in the low one. In the row from 0x10, 'e'
// has index 2 and gives 0x1265, and 'E' has the same scan code and gives 0x1245. Without a match
// *value is left alone.
bool row_key_value(char character, const char* row_chars, uint8_t first_scan, uint16_t* value) {
    for (int i = 0; row_chars[i] != '\0'; ++i) {
        if (row_chars[i] == character) {
            *value = static_cast<uint16_t>((first_scan + i) << 8 | static_cast<uint8_t>(character));
            return true;
        }
    }
    return false;
}

// The rows hold no space, and a word of a script line cannot contain one either, which is why that
// key has the name SPACE.
bool printable_key_value(char character, uint16_t* value) {
    for (const KeyRow& row : HEADLESS_KEY_ROWS) {
        if (row_key_value(character, row.plain, row.first_scan, value) ||
            row_key_value(character, row.shifted, row.first_scan, value)) {
            return true;
        }
    }
    return false;
}

// Takes exactly 0x and four hexadecimal digits, for keys that have no name here. The digits shift
// in from the right, so 0x1C0D passes through 0x1, 0x1C and 0x1C0. *value is set only once all
// four have proved good.
bool raw_key_value(const std::string& name, uint16_t* value) {
    if (name.size() != 6 || name[0] != '0' || name[1] != 'x') {
        return false;
    }
    uint16_t result = 0;
    for (size_t i = 2; i < name.size(); ++i) {
        int digit = hex_digit(name[i]);
        if (digit < 0) {
            return false;
        }
        result = static_cast<uint16_t>(result << 4 | digit);
    }
    *value = result;
    return true;
}

// ---------------------------------------------------------------------------------------
// Script lines

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// A decimal number from 0 to limit; false for anything else.
bool parse_number(const std::string& text, uint32_t limit, uint32_t* value) {
    // Nine digits at most keep the sum below within 999999999, which fits 32 bits, so the
    // multiplication cannot wrap round and slip under the limit. Leading zeros count towards the
    // nine.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    uint32_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        result = result * 10 + static_cast<uint32_t>(c - '0');
    }
    if (result > limit) {
        return false;
    }
    *value = result;
    return true;
}

struct ButtonName {
    const char* name;
    uint16_t bits;
};

// Bit 0 is the left button and bit 1 the right, so LR is 1 + 2 = 3. The spelling must match
// exactly: RL is refused.
constexpr ButtonName HEADLESS_BUTTON_NAMES[] = {{"-", 0}, {"L", 1}, {"R", 2}, {"LR", 3}};

bool parse_buttons(const std::string& text, uint16_t* bits) {
    for (const ButtonName& button : HEADLESS_BUTTON_NAMES) {
        if (text == button.name) {
            *bits = button.bits;
            return true;
        }
    }
    return false;
}

constexpr uint32_t HEADLESS_IDLE_LIMIT = 999999999;
// An error message quotes no more of a word than this, however long its line.
constexpr size_t HEADLESS_ECHO_LIMIT = 80;

// The dots stand outside the closing quote, so a shortened word can be told from one that itself
// ends in dots.
std::string quoted(const std::string& word) {
    if (word.size() <= HEADLESS_ECHO_LIMIT) {
        return "\"" + word + "\"";
    }
    return "\"" + word.substr(0, HEADLESS_ECHO_LIMIT) + "\"...";
}

// Holds a reference to the caller's base_dir, so it must not outlive the parse it is made for.
struct LineContext {
    const std::string& base_dir;
    bool mouse_installed;
};

// Fills event from the words of one line; returns the error text, empty when fine.
std::string parse_key_event(const std::vector<std::string>& words, HeadlessEvent* event) {
    if (words.size() != 2) {
        return "key takes one key name";
    }
    event->kind = HEADLESS_KEY;
    if (!headless_key_value(words[1], &event->key)) {
        return "unknown key " + quoted(words[1]);
    }
    return "";
}

std::string parse_mouse_event(const std::vector<std::string>& words, const LineContext& context,
                              HeadlessEvent* event) {
    // Tested before the words are looked at, so a script that needs the driver is told so even
    // when the rest of the line is wrong too.
    if (!context.mouse_installed) {
        return "mouse event without a mouse driver (VELMORA_MOUSE=1)";
    }
    if (words.size() != 3 && words.size() != 4) {
        return "mouse takes X Y and optionally the buttons";
    }
    uint32_t x = 0;
    uint32_t y = 0;
    if (!parse_number(words[1], 639, &x) || !parse_number(words[2], 479, &y)) {
        return "mouse position off the 640 by 480 page";
    }
    event->kind = HEADLESS_MOUSE;
    event->x = static_cast<uint16_t>(x);
    event->y = static_cast<uint16_t>(y);
    // With only X and Y given, the buttons keep the value a new HeadlessEvent starts with.
    if (words.size() == 4 && !parse_buttons(words[3], &event->buttons)) {
        return "mouse buttons must be -, L, R or LR";
    }
    return "";
}

// A count of 0 is accepted here; headless_key_ready passes over such an event without spending a
// test on it.
std::string parse_idle_event(const std::vector<std::string>& words, HeadlessEvent* event) {
    event->kind = HEADLESS_IDLE;
    if (words.size() != 2 || !parse_number(words[1], HEADLESS_IDLE_LIMIT, &event->count)) {
        return "idle takes a number of key-ready tests";
    }
    return "";
}

// snap and wait: the verb and one path.
std::string parse_path_event(const std::vector<std::string>& words, const LineContext& context,
                             HeadlessEventKind kind, HeadlessEvent* event) {
    if (words.size() != 2) {
        return words[0] + " takes one path";
    }
    event->kind = kind;
    // Made absolute while parsing, from the directory the machine started in, so a later change of
    // the current directory does not move the file. Words are split at white space, so the path
    // cannot contain a space.
    event->path = host_path_from(context.base_dir, words[1]);
    return "";
}

// Needs at least one word; parse_headless_script drops blank lines before it calls this.
std::string parse_event(const std::vector<std::string>& words, const LineContext& context,
                        HeadlessEvent* event) {
    const std::string& verb = words[0];
    if (verb == "key") {
        return parse_key_event(words, event);
    }
    if (verb == "mouse") {
        return parse_mouse_event(words, context, event);
    }
    if (verb == "idle") {
        return parse_idle_event(words, event);
    }
    if (verb == "snap") {
        return parse_path_event(words, context, HEADLESS_SNAP, event);
    }
    if (verb == "wait") {
        return parse_path_event(words, context, HEADLESS_WAIT, event);
    }
    return "unknown event " + quoted(verb);
}

// Only a '#' in the very first column makes a comment. An indented one is read as a verb and
// reported as an unknown event.
bool is_ignored_line(const std::string& line, const std::vector<std::string>& words) {
    return words.empty() || (!line.empty() && line[0] == '#');
}

// ---------------------------------------------------------------------------------------
// The machine

struct HeadlessCell {
    uint8_t byte = ' ';
    uint8_t colour = 0;
};

struct HeadlessMachine {
    HeadlessCell grid[VGA_ROWS][VGA_COLUMNS];
    bool graphics = false;
    bool vga_graphics = true;
    bool mouse_installed = false;
    std::string screen_path;
    std::vector<HeadlessEvent> events;
    // Events before this index are spent. A key event stays at the index until headless_read_key
    // takes it.
    size_t next_event = 0;
    uint32_t idle_left = 0; // tests still to take of the idle event at next_event
    uint16_t mouse_buttons = 0;
    uint16_t mouse_x = MOUSE_START_X;
    uint16_t mouse_y = MOUSE_START_Y;
    int cursor_flag = MOUSE_CURSOR_HIDDEN;
    // Both counts run from headless_start on; a mouse reset does not set them back.
    int show_calls = 0;
    int hide_calls = 0;
};

HeadlessMachine headless;

[[noreturn]] void headless_fail(const std::string& message, int code) {
    con_write_stderr(("headless: " + message + "\n").c_str());
    platform_exit(code);
}

// A directory opens as a file does and only its reads fail, so every read is checked.
bool read_whole_file(int fd, std::string* text) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // A read may return less than the buffer holds, so only a count of zero marks the end of
        // the input.
        if (got == 0) {
            return true;
        }
        text->append(buffer, static_cast<size_t>(got));
    }
}

std::string read_script_file(const std::string& path) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The result is kept in a variable so that the descriptor is closed before headless_fail,
    // which does not return.
    bool read_whole = fd >= 0 && read_whole_file(fd, &text);
    if (fd >= 0) {
        close(fd);
    }
    if (!read_whole) {
        headless_fail("cannot read the input script " + path, 3);
    }
    return text;
}

void write_page_as_picture(const std::string& path) {
    TextPage page;
    for (int row = 0; row < VGA_ROWS; ++row) {
        for (int column = 0; column < VGA_COLUMNS; ++column) {
            const HeadlessCell& cell = headless.grid[row][column];
            page.cells[row][column] = PageCell{cell.byte, cell.colour};
        }
    }
    std::string error = write_page_picture(path, page);
    if (!error.empty()) {
        con_write_stderr(
            ("headless: cannot write the page to " + path + ": " + error + "\n").c_str());
    }
}

void write_page(const std::string& path) {
    if (is_picture_path(path)) {
        write_page_as_picture(path);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << headless_page_text();
    // Closing flushes what is still buffered, so the test below also notices a write that fails
    // only then, as on a full disk.
    out.close();
    if (!out) {
        // The page is a record for whoever runs the machine; the program itself goes on.
        con_write_stderr(("headless: cannot write the page to " + path + "\n").c_str());
    }
}

void write_screen_setting() {
    if (!headless.screen_path.empty()) {
        write_page(headless.screen_path);
    }
}

void clear_grid() {
    for (auto& row : headless.grid) {
        for (HeadlessCell& cell : row) {
            cell = HeadlessCell{};
        }
    }
}

// Ends the process with code 3 when a test wants an event and none is left. Outside the graphics
// mode nothing is written, so a page already saved by headless_leave_graphics is not replaced.
[[noreturn]] void input_exhausted() {
    if (headless.graphics) {
        write_screen_setting();
    }
    con_write_stderr("headless: input exhausted\n");
    platform_exit(3);
}

void headless_start(const MachineSettings& settings) {
    // The headless machine ends on a quit signal as any program does.
    quit_signals_release_noted();
    headless = HeadlessMachine{};
    headless.vga_graphics = settings.vga_graphics;
    // Only an explicit ON installs the driver: for this backend the default setting means no
    // mouse.
    headless.mouse_installed = settings.mouse == MOUSE_SETTING_ON;
    headless.screen_path = settings.screen_path;
    // Without a script the event list stays empty, and the first key-ready test ends the process
    // through input_exhausted.
    if (settings.input_path.empty()) {
        return;
    }
    HeadlessScript script = parse_headless_script(read_script_file(settings.input_path),
                                                  settings.start_dir, headless.mouse_installed);
    if (!script.error.empty()) {
        headless_fail(settings.input_path + " " + script.error, 3);
    }
    headless.events = std::move(script.events);
}

void headless_stop() {}

bool headless_enter_graphics() {
    if (!headless.vga_graphics) {
        return false;
    }
    headless.graphics = true;
    return true;
}

void headless_leave_graphics() {
    // The test lets a second call pass without effect, so the page is written once for each time
    // the mode was entered.
    if (!headless.graphics) {
        return;
    }
    write_screen_setting();
    headless.graphics = false;
}

void headless_put_cell(int row, int column, uint8_t byte, uint8_t colour) {
    headless.grid[row - 1][column - 1] = HeadlessCell{byte, colour};
}

// Row and column count from 1 and the grid from 0. Nothing here stops at the end of the row, so
// the caller must keep column + length - 1 within 80: ten bytes from column 71 just fit.
void headless_put_run(int row, int column, const uint8_t* bytes, size_t length, uint8_t colour) {
    HeadlessCell* cells = &headless.grid[row - 1][column - 1];
    for (size_t i = 0; i < length; ++i) {
        cells[i] = HeadlessCell{bytes[i], colour};
    }
}

// The state holds until the next mouse event or a reset, so a script makes a click from two lines,
// one with the button and one with "-".
void take_mouse_event(const HeadlessEvent& event) {
    headless.mouse_x = event.x;
    headless.mouse_y = event.y;
    headless.mouse_buttons = event.buttons;
}

// A test holds the machine here, between two events, while it changes the host: the
// machine goes on once a line (or the end) can be read from the file, a FIFO the test
// writes to when it is done. A file that cannot be opened holds nothing.
void wait_for_line(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    char byte = '\0';
    ssize_t got = 0;
    // An interrupted read is tried again; a newline, the end of the file or another error ends the
    // wait.
    do {
        got = read(fd, &byte, 1);
    } while ((got > 0 && byte != '\n') || (got < 0 && errno == EINTR));
    close(fd);
}

// One key-ready test: true when the event it reaches is a key. Each test that finds no
// key takes one event (a mouse state or one test of an idle run); snaps on the way are
// taken without a test of their own.
bool headless_key_ready() {
    for (;;) {
        if (headless.next_event >= headless.events.size()) {
            input_exhausted();
        }
        const HeadlessEvent& event = headless.events[headless.next_event];
        switch (event.kind) {
        case HEADLESS_KEY:
            // The key is not taken, so repeated tests go on answering true until headless_read_key
            // moves past it.
            return true;
        case HEADLESS_MOUSE:
            take_mouse_event(event);
            ++headless.next_event;
            return false;
        case HEADLESS_IDLE:
            // Without this case a count of 0 would leave idle_left at 0, and the decrement below
            // would wrap it to 4294967295 tests.
            if (event.count == 0) {
                ++headless.next_event;
                continue;
            }
            // Zero left means the run begins with this test. For "idle 2" the first test sets 2
            // and leaves 1, the second leaves 0 and moves on, and both answer false.
            if (headless.idle_left == 0) {
                headless.idle_left = event.count;
            }
            if (--headless.idle_left == 0) {
                ++headless.next_event;
            }
            return false;
        case HEADLESS_SNAP:
            write_page(event.path);
            ++headless.next_event;
            continue;
        case HEADLESS_WAIT:
            wait_for_line(event.path);
            ++headless.next_event;
            continue;
        }
    }
}

// Runs through mouse and idle events without pausing, so "idle 1000" before a key costs a thousand
// quick tests. The loop ends with next_event on a key, or the process ends in input_exhausted.
uint16_t headless_read_key() {
    while (!headless_key_ready()) {
    }
    uint16_t key = headless.events[headless.next_event].key;
    ++headless.next_event;
    return key;
}

uint16_t headless_mouse_reset() {
    headless.mouse_buttons = 0;
    headless.mouse_x = MOUSE_START_X;
    headless.mouse_y = MOUSE_START_Y;
    headless.cursor_flag = MOUSE_CURSOR_HIDDEN;
    return headless.mouse_installed ? MOUSE_DRIVER_INSTALLED : 0;
}

void headless_mouse_show() {
    ++headless.show_calls;
    mouse_cursor_show(headless.cursor_flag);
}

void headless_mouse_hide() {
    ++headless.hide_calls;
    mouse_cursor_hide(headless.cursor_flag);
}

// Polling the mouse never moves the script on. A program that only polls sees the same state until
// it makes a key-ready test.
void headless_mouse_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    *buttons = headless.mouse_buttons;
    *x = headless.mouse_x;
    *y = headless.mouse_y;
}

} // namespace

// Names are compared with their case, so "enter" is unknown. A single character is a key of the
// main block: "7" gives 0x0837, while the keypad's key needs KP7.
bool headless_key_value(const std::string& name, uint16_t* value) {
    for (const NamedKey& key : HEADLESS_NAMED_KEYS) {
        if (name == key.name) {
            *value = key.value;
            return true;
        }
    }
    if (name.size() == 1) {
        return printable_key_value(name[0], value);
    }
    return raw_key_value(name, value);
}

// Gives either the whole script or an error with no events. Line numbers start at 1 and count
// blank and comment lines too, so they agree with an editor's.
HeadlessScript parse_headless_script(const std::string& text, const std::string& base_dir,
                                     bool mouse_installed) {
    HeadlessScript script;
    LineContext context{base_dir, mouse_installed};
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words = split_words(line);
        if (is_ignored_line(line, words)) {
            continue;
        }
        HeadlessEvent event;
        std::string error = parse_event(words, context, &event);
        if (!error.empty()) {
            script.error = "line " + std::to_string(number) + ": " + error;
            script.events.clear();
            return script;
        }
        script.events.push_back(std::move(event));
    }
    return script;
}

// Writes the rows of glyphs, an empty line, then the same rows as one hexadecimal digit of colour
// per cell. Only the low four bits show: colour 0x1E appears as e.
std::string headless_page_text() {
    std::string text;
    for (const auto& row : headless.grid) {
        for (const HeadlessCell& cell : row) {
            text += cp437_glyph(cell.byte);
        }
        text += '\n';
    }
    text += '\n';
    for (const auto& row : headless.grid) {
        for (const HeadlessCell& cell : row) {
            text += "0123456789abcdef"[cell.colour & 0x0F];
        }
        text += '\n';
    }
    return text;
}

// Leaving the graphics mode does not clear the grid, so a test can still read the last page
// afterwards.
uint8_t headless_cell_byte(int row, int column) {
    return headless.grid[row - 1][column - 1].byte;
}

std::string headless_cell_glyph(int row, int column) {
    return cp437_glyph(headless_cell_byte(row, column));
}

uint8_t headless_cell_colour(int row, int column) {
    return headless.grid[row - 1][column - 1].colour;
}

bool headless_graphics_active() {
    return headless.graphics;
}

int headless_cursor_flag() {
    return headless.cursor_flag;
}

int headless_show_calls() {
    return headless.show_calls;
}

int headless_hide_calls() {
    return headless.hide_calls;
}

const DisplayBackend HEADLESS_BACKEND = {
    .start = headless_start,
    .stop = headless_stop,
    .enter_graphics = headless_enter_graphics,
    .leave_graphics = headless_leave_graphics,
    .clear = clear_grid,
    .put_cell = headless_put_cell,
    .put_run = headless_put_run,
    .key_ready = headless_key_ready,
    .read_key = headless_read_key,
    .mouse_reset = headless_mouse_reset,
    .mouse_show = headless_mouse_show,
    .mouse_hide = headless_mouse_hide,
    .mouse_status = headless_mouse_status,
};
