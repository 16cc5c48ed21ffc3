// The page's input loop: the key table and the click table.
#pragma once

// Polls the keyboard and, with a mouse, the mouse, never waiting; returns only when START
// has ended the loop. Escape and the right button abort the program.
void run_main_loop();
