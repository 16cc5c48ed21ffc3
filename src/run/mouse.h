// The mouse driver as the page uses it: position in cells and the button edges.
#pragma once

#include <cstdint>

struct MouseState {
    int16_t prev_col; // cell of the last mouse dispatch
    int16_t prev_row;
    int16_t col; // cell of the last poll, 0 to 79
    int16_t row; // 0 to 29
    bool moved;  // the cell of the last poll differs from the cell of the last dispatch
    bool left;
    bool right;
    bool left_held; // left down at the last poll and at the poll before it
};

uint16_t mouse_reset();
void mouse_show();
void mouse_hide();
void mouse_poll();

// The left button went down at the last poll.
inline bool mouse_fresh_press(const MouseState& mouse) {
    return mouse.left && !mouse.left_held;
}
