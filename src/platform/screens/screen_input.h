// What the real screens keep between the host's input and the program's polls: the BIOS
// key buffer, the mouse driver's position and buttons, and the page's cells with the ones
// changed since they were last shown.
#pragma once

#include "platform/pictures/page_pixels.h"
#include "platform/screens/display_backend.h"

#include <cstdint>

// The BIOS keeps 15 keys; a key pressed while it is full is lost, as on the real machine.
constexpr int KEY_BUFFER_SIZE = 15;

struct KeyBuffer {
    uint16_t keys[KEY_BUFFER_SIZE] = {};
    int first = 0;
    int count = 0;
};

void key_buffer_push(KeyBuffer& buffer, uint16_t key);
bool key_buffer_empty(const KeyBuffer& buffer);
uint16_t key_buffer_pop(KeyBuffer& buffer); // the caller checks it is not empty

constexpr uint16_t POINTER_LEFT = 0x01;
constexpr uint16_t POINTER_RIGHT = 0x02;

// A click whose press and release both fall between two polls is still reported down at
// the next poll, if that poll comes soon after the release: a quick click is not lost, and
// a click long over (while a dialog waited for a key) does not act later.
constexpr long CLICK_HOLD_MS = 100;

struct PointerState {
    uint16_t x = MOUSE_START_X;
    uint16_t y = MOUSE_START_Y;
    uint16_t down = 0;
    uint16_t pressed = 0;         // buttons pressed since the last poll
    long released_ms[2] = {0, 0}; // when the left and the right button were last released
    int cursor_flag = MOUSE_CURSOR_HIDDEN;
};

// The host's monotonic clock in milliseconds.
long monotonic_ms();

// A position of the host, clamped to the page as the driver keeps its cursor on it.
void pointer_move(PointerState& pointer, int x, int y);
void pointer_press(PointerState& pointer, uint16_t buttons);
void pointer_release(PointerState& pointer, uint16_t buttons, long now_ms);
void pointer_status(PointerState& pointer, long now_ms, uint16_t* buttons, uint16_t* x,
                    uint16_t* y);

// How long a real screen's key-ready test that found no key may wait for input. The
// program acts on a poll of the mouse only after its next key-ready test, and nothing on
// its page changes by itself: so after anything came in, the next test that finds nothing
// returns at once, as each of the headless machine's tests takes one event, and only the
// test after it waits for the screen's next input. A button held down is acted on at
// every test, so while one is held the wait stays short.
enum InputWait : uint8_t {
    INPUT_WAIT_NONE,
    INPUT_WAIT_SHORT,
    INPUT_WAIT_FOR_NEXT,
};

// Long enough that a held button costs little, short enough to be unnoticed.
constexpr int INPUT_WAIT_SHORT_MS = 10;

struct QuietTests {
    int count = 0; // key-ready tests in a row that took nothing in
};

InputWait next_input_wait(QuietTests& quiet, bool arrived, const PointerState& pointer);

struct ScreenPage {
    TextPage page;
    bool dirty[VGA_ROWS][VGA_COLUMNS] = {};
    bool any_dirty = false;
};

void screen_page_put(ScreenPage& screen, int row, int column, PageCell cell);
void screen_page_clear(ScreenPage& screen);
void screen_page_mark_all(ScreenPage& screen);
void screen_page_mark_shown(ScreenPage& screen);
