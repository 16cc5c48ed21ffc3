// The selection page as start-up uses it.
#pragma once

// Switches the display to graphics (graphics_active set), draws the whole page and sets up
// the input state.
void open_selection_page();

// The page's input loop; returns only when START has ended it.
void run_main_loop();
