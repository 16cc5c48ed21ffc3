// The selection page as start-up uses it.
#pragma once

#include "driver/main_loop.h"

// Switches the display to graphics (graphics_active set), draws the whole page and sets up
// the input state.
void open_selection_page();
