// The window's keys: an SDL key (its position, SDL_Scancode, and the SDL_Keymod state) as
// the BIOS value of the US keyboard key in that position.
#pragma once

#include <cstdint>

// 0 for a key the BIOS gives no value for.
uint16_t sdl_key_value(int sdl_scancode, int sdl_modifiers);
