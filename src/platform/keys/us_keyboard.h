// The US keyboard as the BIOS reads it (interrupt 0x16, function 0): each key a scan code,
// and the value the BIOS gives for it under Shift, Ctrl, Alt, Caps Lock and Num Lock.
// Every real screen turns its host's keys into these.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;
    bool num_lock = false;
};

// A key by its position: the scan code of the XT keyboard, and for the enhanced keyboard's
// grey keys (the cursor block, grey Enter and grey slash) the extended flag.
struct PcKey {
    uint8_t scan;
    bool extended = false;
};

constexpr PcKey grey_key(uint8_t scan) {
    return PcKey{scan, true};
}

// Function key F1 to F12 by its number.
constexpr PcKey pc_function_key(int number) {
    return PcKey{static_cast<uint8_t>(number <= 10   ? SCAN_F1 + number - 1
                                      : number == 11 ? SCAN_F11
                                                     : SCAN_F12)};
}

// The BIOS value of a key: scan code high, character low; 0 when the BIOS gives none
// (a lone modifier, or a combination it does not report).
uint16_t us_key_value(PcKey key, KeyModifiers modifiers);

// The key that types a character (a printable one, or a control character as Ctrl and a
// letter gives it, with Enter, Tab, Backspace and Escape for their own), as its BIOS value;
// 0 for a character no key types.
uint16_t us_character_value(uint8_t character);

// The BIOS value of Alt with the key that types a character; 0 when there is none.
uint16_t us_alt_character_value(uint8_t character);
