// A terminal smaller than the page is asked to grow before the page is refused.
#pragma once

// Asks the terminal on standard output for at least columns by rows (xterm's window
// operation CSI 8 ; rows ; columns t, which xterm and most of its descendants carry out
// and others ignore), keeping a larger side as it is, and waits a little for the new
// size. read_size reads the terminal's size; width and height get the last one read.
// True once the terminal holds columns by rows.
bool request_terminal_size(int columns, int rows, bool (*read_size)(int*, int*), int* width,
                           int* height);
