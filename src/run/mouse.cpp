/*
 * Passes the mouse driver's state to the page as cells and button levels. Show and hide do nothing
 * without a mouse.
 */
#include "run/mouse.h"

#include "platform/platform.h"
#include "run/program_state.h"

namespace {

constexpr uint16_t BUTTON_LEFT = 0x01;
constexpr uint16_t BUTTON_RIGHT = 0x02;
constexpr uint16_t CELL_WIDTH = 8;
constexpr uint16_t CELL_HEIGHT = 16;

} // namespace

uint16_t mouse_reset() {
    return mouse_driver_reset();
}

void mouse_show() {
    if (program_state.mouse_present) {
        mouse_driver_show();
    }
}

void mouse_hide() {
    if (program_state.mouse_present) {
        mouse_driver_hide();
    }
}

void mouse_poll() {
    MouseState& mouse = program_state.mouse;
    // Must come before the new reading replaces left.
    mouse.left_held = mouse.left;
    uint16_t buttons = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    mouse_driver_status(&buttons, &x, &y);
    mouse.left = (buttons & BUTTON_LEFT) != 0;
    mouse.right = (buttons & BUTTON_RIGHT) != 0;
    // Pixels to cells: x 639 gives column 79, y 479 gives row 29.
    mouse.col = static_cast<int16_t>(x / CELL_WIDTH);
    mouse.row = static_cast<int16_t>(y / CELL_HEIGHT);
    mouse.moved = mouse.col != mouse.prev_col || mouse.row != mouse.prev_row;
    // On release the old press would otherwise still count as held.
    if (!mouse.left) {
        mouse.left_held = false;
    }
}
