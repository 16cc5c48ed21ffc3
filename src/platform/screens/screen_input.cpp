/*
 * Turns raw host input into what the program's polls expect, and tracks which cells a screen must
 * redraw. The functions work only on the structures passed in, apart from the clock. A screen
 * pushes keys and pointer changes as they arrive, the program's polls take them out, and the page
 * stays marked dirty until the screen reports it shown.
 */
#include "platform/screens/screen_input.h"

#include <algorithm>
#include <ctime>

void key_buffer_push(KeyBuffer& buffer, uint16_t key) {
    if (key == 0 || buffer.count == KEY_BUFFER_SIZE) {
        return;
    }
    // The keys lie in a ring: with first at 13 and four keys held, the next goes to (13 + 4) % 15
    // = 2.
    buffer.keys[(buffer.first + buffer.count) % KEY_BUFFER_SIZE] = key;
    ++buffer.count;
}

bool key_buffer_empty(const KeyBuffer& buffer) {
    return buffer.count == 0;
}

uint16_t key_buffer_pop(KeyBuffer& buffer) {
    uint16_t key = buffer.keys[buffer.first];
    buffer.first = (buffer.first + 1) % KEY_BUFFER_SIZE;
    --buffer.count;
    return key;
}

long monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void pointer_move(PointerState& pointer, int x, int y) {
    pointer.x = static_cast<uint16_t>(std::clamp(x, 0, PAGE_WIDTH - 1));
    pointer.y = static_cast<uint16_t>(std::clamp(y, 0, PAGE_HEIGHT - 1));
}

void pointer_press(PointerState& pointer, uint16_t buttons) {
    pointer.down |= buttons;
    pointer.pressed |= buttons;
}

void pointer_release(PointerState& pointer, uint16_t buttons, long now_ms) {
    pointer.down &= static_cast<uint16_t>(~buttons);
    for (int i = 0; i < 2; ++i) {
        if ((buttons & (1 << i)) != 0) {
            pointer.released_ms[i] = now_ms;
        }
    }
}

void pointer_status(PointerState& pointer, long now_ms, uint16_t* buttons, uint16_t* x,
                    uint16_t* y) {
    uint16_t reported = pointer.down;
    for (int i = 0; i < 2; ++i) {
        uint16_t bit = static_cast<uint16_t>(1 << i);
        // A button released at 5000 ms is still reported by a poll at 5100, but not by one at
        // 5101.
        if ((pointer.pressed & bit) != 0 && now_ms - pointer.released_ms[i] <= CLICK_HOLD_MS) {
            reported |= bit;
        }
    }
    *buttons = reported;
    *x = pointer.x;
    *y = pointer.y;
    // Cleared on each poll, so a finished click is reported once.
    pointer.pressed = 0;
}

InputWait next_input_wait(QuietTests& quiet, bool arrived, const PointerState& pointer) {
    if (arrived) {
        quiet.count = 0;
        return INPUT_WAIT_NONE;
    }
    // Counting stops at 2, so a long silence cannot overflow it.
    if (quiet.count < 2) {
        ++quiet.count;
    }
    if (quiet.count < 2) {
        return INPUT_WAIT_NONE;
    }
    return pointer.down != 0 ? INPUT_WAIT_SHORT : INPUT_WAIT_FOR_NEXT;
}

void screen_page_put(ScreenPage& screen, int row, int column, PageCell cell) {
    PageCell& shown = screen.page.cells[row - 1][column - 1];
    // An unchanged cell is not marked, so drawing the same page again causes no repainting.
    if (shown.byte == cell.byte && shown.colour == cell.colour) {
        return;
    }
    shown = cell;
    screen.dirty[row - 1][column - 1] = true;
    screen.any_dirty = true;
}

void screen_page_clear(ScreenPage& screen) {
    for (int row = 1; row <= VGA_ROWS; ++row) {
        for (int column = 1; column <= VGA_COLUMNS; ++column) {
            screen_page_put(screen, row, column, PageCell{});
        }
    }
}

void screen_page_mark_all(ScreenPage& screen) {
    for (auto& row : screen.dirty) {
        std::fill(std::begin(row), std::end(row), true);
    }
    screen.any_dirty = true;
}

void screen_page_mark_shown(ScreenPage& screen) {
    for (auto& row : screen.dirty) {
        std::fill(std::begin(row), std::end(row), false);
    }
    screen.any_dirty = false;
}
