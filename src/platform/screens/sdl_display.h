// The window: the page in an SDL2 window, with the system pointer as the mouse driver's
// cursor and the keys of a US keyboard.
#pragma once

#include "platform/screens/display_backend.h"

#include <string>

// True when a window can be opened on this host (libSDL2 loads and its video starts on a
// screen that can be seen); otherwise false with the reason in *reason. The test is the
// start itself: on true, SDL's video stays started for the window.
bool sdl_display_available(std::string* reason);

// The same, for a desktop only: a graphical session must be named (DISPLAY or
// WAYLAND_DISPLAY), so that a text console keeps to the terminal.
bool sdl_desktop_available(std::string* reason);

extern const DisplayBackend SDL_BACKEND;
