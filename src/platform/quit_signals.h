// SIGINT, SIGTERM and SIGHUP while a real screen shows the page: caught, so that the screen
// can end the program as the Escape key does and give the host back as it was.
#pragma once

// Catches the three signals from now on.
void quit_signals_catch();

// Gives the three signals their default actions back.
void quit_signals_release();

// True once one of them arrived while caught.
bool quit_signal_caught();
