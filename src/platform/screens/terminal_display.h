// The terminal: the page on the whole terminal (its alternate screen) through ncursesw,
// with the terminal's key sequences and mouse reports.
#pragma once

#include "platform/screens/display_backend.h"

#include <string>

// True when standard input and output are a terminal whose type is known; otherwise false
// with the reason in *reason. It reads the terminal's description to know, and keeps
// what the description says of the mouse for the mouse driver's reset.
bool terminal_display_available(std::string* reason);

extern const DisplayBackend TERMINAL_BACKEND;
