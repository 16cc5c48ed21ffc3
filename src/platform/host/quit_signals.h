// SIGINT, SIGTERM and SIGHUP: caught on the real screens, so that the screen can end the
// program as the Escape key does and give the host back as it was; and held on every
// screen while a file is being written, so that none ends the program half way.
#pragma once

#include <csignal>

// Catches the three signals from now on.
void quit_signals_catch();

// Gives the three signals their default actions back.
void quit_signals_release();

// For a screen that does not catch them: gives them their default actions back, and one
// that arrived while they were caught takes its default action now.
void quit_signals_release_noted();

// True once one of them arrived while caught.
bool quit_signal_caught();

// Adds the three signals to a set.
void add_quit_signals(sigset_t* signals);

// A descriptor that becomes readable when one of them arrives while caught, for a screen
// whose wait for input a signal cannot end by itself. Made on the first call; -1 when no
// pipe can be had.
int quit_signal_wake_fd();

// The program's action for one of them caught during its text-mode start-up; nullptr for
// none. quit_signals_start_up_over drops it once the page is shown, which then reports a
// quit signal as the Escape key.
void quit_signals_on_start_up(void (*action)());
void quit_signals_start_up_over();

// Takes the start-up action when a signal was caught and no file is being written. Called
// by the drive, file and console services, the points where the program may end at once.
void quit_signals_act();

// Holds the three signals until as many quit_signals_let_go calls have followed; one that
// arrives meanwhile takes effect then.
void quit_signals_hold();
void quit_signals_let_go();
