/*
 * Turns a key position and modifier state from SDL into a BIOS key value in two steps. A search of
 * a constant table finds the PC key in the same position, then us_key_value works out the value of
 * that key under the translated modifiers. Nothing is kept between calls, so they may come in any
 * order. A position without a table entry yields 0.
 */
#include "platform/keys/sdl_keys.h"

#include "platform/keys/us_keyboard.h"

#include <SDL2/SDL_keyboard.h>

namespace {

struct SdlKey {
    SDL_Scancode sdl;
    PcKey key;
};

// Each SDL scancode stands here once, so the order of the entries does not affect the result. Two
// scancodes may share a PC key, as BACKSLASH and NONUSHASH share 0x2B. Keypad keys and the
// separate cursor block use the same scan codes and differ only by grey_key: KP_7 is {SCAN_HOME},
// HOME is grey_key(SCAN_HOME). Dropping grey_key from an entry would make it the keypad key.
constexpr SdlKey SDL_KEYS[] = {
    {SDL_SCANCODE_ESCAPE, {SCAN_ESCAPE}},
    {SDL_SCANCODE_1, {0x02}},
    {SDL_SCANCODE_2, {0x03}},
    {SDL_SCANCODE_3, {0x04}},
    {SDL_SCANCODE_4, {0x05}},
    {SDL_SCANCODE_5, {0x06}},
    {SDL_SCANCODE_6, {0x07}},
    {SDL_SCANCODE_7, {0x08}},
    {SDL_SCANCODE_8, {0x09}},
    {SDL_SCANCODE_9, {0x0A}},
    {SDL_SCANCODE_0, {0x0B}},
    {SDL_SCANCODE_MINUS, {0x0C}},
    {SDL_SCANCODE_EQUALS, {0x0D}},
    {SDL_SCANCODE_BACKSPACE, {SCAN_BACKSPACE}},
    {SDL_SCANCODE_TAB, {SCAN_TAB}},
    {SDL_SCANCODE_Q, {0x10}},
    {SDL_SCANCODE_W, {0x11}},
    {SDL_SCANCODE_E, {0x12}},
    {SDL_SCANCODE_R, {0x13}},
    {SDL_SCANCODE_T, {0x14}},
    {SDL_SCANCODE_Y, {0x15}},
    {SDL_SCANCODE_U, {0x16}},
    {SDL_SCANCODE_I, {0x17}},
    {SDL_SCANCODE_O, {0x18}},
    {SDL_SCANCODE_P, {0x19}},
    {SDL_SCANCODE_LEFTBRACKET, {0x1A}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1B}},
    {SDL_SCANCODE_RETURN, {SCAN_ENTER}},
    {SDL_SCANCODE_A, {0x1E}},
    {SDL_SCANCODE_S, {0x1F}},
    {SDL_SCANCODE_D, {0x20}},
    {SDL_SCANCODE_F, {0x21}},
    {SDL_SCANCODE_G, {0x22}},
    {SDL_SCANCODE_H, {0x23}},
    {SDL_SCANCODE_J, {0x24}},
    {SDL_SCANCODE_K, {0x25}},
    {SDL_SCANCODE_L, {0x26}},
    {SDL_SCANCODE_SEMICOLON, {0x27}},
    {SDL_SCANCODE_APOSTROPHE, {0x28}},
    {SDL_SCANCODE_GRAVE, {0x29}},
    {SDL_SCANCODE_BACKSLASH, {0x2B}},
    {SDL_SCANCODE_NONUSHASH, {0x2B}},
    {SDL_SCANCODE_Z, {0x2C}},
    {SDL_SCANCODE_X, {0x2D}},
    {SDL_SCANCODE_C, {0x2E}},
    {SDL_SCANCODE_V, {0x2F}},
    {SDL_SCANCODE_B, {0x30}},
    {SDL_SCANCODE_N, {0x31}},
    {SDL_SCANCODE_M, {0x32}},
    {SDL_SCANCODE_COMMA, {0x33}},
    {SDL_SCANCODE_PERIOD, {0x34}},
    {SDL_SCANCODE_SLASH, {SCAN_SLASH}},
    {SDL_SCANCODE_KP_MULTIPLY, {SCAN_KEYPAD_STAR}},
    {SDL_SCANCODE_SPACE, {SCAN_SPACE}},
    {SDL_SCANCODE_F1, {SCAN_F1}},
    {SDL_SCANCODE_F2, {0x3C}},
    {SDL_SCANCODE_F3, {0x3D}},
    {SDL_SCANCODE_F4, {0x3E}},
    {SDL_SCANCODE_F5, {0x3F}},
    {SDL_SCANCODE_F6, {0x40}},
    {SDL_SCANCODE_F7, {0x41}},
    {SDL_SCANCODE_F8, {0x42}},
    {SDL_SCANCODE_F9, {0x43}},
    {SDL_SCANCODE_F10, {SCAN_F10}},
    {SDL_SCANCODE_KP_7, {SCAN_HOME}},
    {SDL_SCANCODE_KP_8, {SCAN_UP}},
    {SDL_SCANCODE_KP_9, {SCAN_PAGE_UP}},
    {SDL_SCANCODE_KP_MINUS, {SCAN_KEYPAD_MINUS}},
    {SDL_SCANCODE_KP_4, {SCAN_LEFT}},
    {SDL_SCANCODE_KP_5, {SCAN_KEYPAD_5}},
    {SDL_SCANCODE_KP_6, {SCAN_RIGHT}},
    {SDL_SCANCODE_KP_PLUS, {SCAN_KEYPAD_PLUS}},
    {SDL_SCANCODE_KP_1, {SCAN_END}},
    {SDL_SCANCODE_KP_2, {SCAN_DOWN}},
    {SDL_SCANCODE_KP_3, {SCAN_PAGE_DOWN}},
    {SDL_SCANCODE_KP_0, {SCAN_INSERT}},
    {SDL_SCANCODE_KP_PERIOD, {SCAN_DELETE}},
    {SDL_SCANCODE_F11, {SCAN_F11}},
    {SDL_SCANCODE_F12, {SCAN_F12}},
    {SDL_SCANCODE_KP_ENTER, grey_key(SCAN_ENTER)},
    {SDL_SCANCODE_KP_DIVIDE, grey_key(SCAN_SLASH)},
    {SDL_SCANCODE_HOME, grey_key(SCAN_HOME)},
    {SDL_SCANCODE_UP, grey_key(SCAN_UP)},
    {SDL_SCANCODE_PAGEUP, grey_key(SCAN_PAGE_UP)},
    {SDL_SCANCODE_LEFT, grey_key(SCAN_LEFT)},
    {SDL_SCANCODE_RIGHT, grey_key(SCAN_RIGHT)},
    {SDL_SCANCODE_END, grey_key(SCAN_END)},
    {SDL_SCANCODE_DOWN, grey_key(SCAN_DOWN)},
    {SDL_SCANCODE_PAGEDOWN, grey_key(SCAN_PAGE_DOWN)},
    {SDL_SCANCODE_INSERT, grey_key(SCAN_INSERT)},
    {SDL_SCANCODE_DELETE, grey_key(SCAN_DELETE)},
};

// The SHIFT, CTRL and ALT masks of SDL each cover the left and the right key, so either side sets
// the flag. CAPS and NUM are lock states, not held keys. Other bits of the SDL state are ignored.
KeyModifiers modifiers_of(int sdl_modifiers) {
    KeyModifiers modifiers;
    modifiers.shift = (sdl_modifiers & KMOD_SHIFT) != 0;
    modifiers.ctrl = (sdl_modifiers & KMOD_CTRL) != 0;
    modifiers.alt = (sdl_modifiers & KMOD_ALT) != 0;
    modifiers.caps_lock = (sdl_modifiers & KMOD_CAPS) != 0;
    modifiers.num_lock = (sdl_modifiers & KMOD_NUM) != 0;
    return modifiers;
}

} // namespace

uint16_t sdl_key_value(int sdl_scancode, int sdl_modifiers) {
    for (const SdlKey& entry : SDL_KEYS) {
        // A plain comparison, so a number that is no SDL scancode just fails to match.
        // SDL_SCANCODE_A, for example, stops at {0x1E}.
        if (entry.sdl == sdl_scancode) {
            return us_key_value(entry.key, modifiers_of(sdl_modifiers));
        }
    }
    // Reached by keys that have no entry, such as Shift pressed alone.
    return 0;
}
