// The framed box drawn over the page for every modal exchange, the Y confirmation and the
// help page of F1.
#pragma once

#include <cstdint>

// Where the maintenance commands put their box.
constexpr int16_t DIALOG_TOP = 15;
constexpr int16_t DIALOG_LEFT = 25;
constexpr int16_t DIALOG_HEIGHT = 11;
constexpr int16_t DIALOG_WIDTH = 32;

// Draws a blank margin around a double frame with a blank inside. On return the pointer is
// hidden and no field is highlighted; the caller erases the box, redraws the WAD page and
// shows the pointer when the exchange is over.
void draw_dialog_box(int16_t top, int16_t left, int16_t height, int16_t width);

// Waits for one key (the mouse is not polled meanwhile): true for Y or y.
bool confirm_key();

// The key overview of F1; any key closes it.
void show_help_page();
