// The page's input loop: the key table and the click table.
#pragma once

// Polls the keyboard and, with a mouse, the mouse; returns only when START has ended the
// loop. Escape and the right button abort the program. The loop itself never waits for
// input; on the window and the terminal the key-ready test waits up to 10 ms when nothing
// has come in, so that a waiting page costs next to nothing.
void run_main_loop();

// Ends the program as Escape does, with the abort message and exit code 1.
[[noreturn]] void abort_program();
