// The headless machine: an 80 by 30 grid in memory, keys and mouse states from an input
// script, and the page written to a file. Every run with the same script is the same.
#pragma once

#include "platform/display_backend.h"

#include <cstdint>
#include <string>
#include <vector>

enum HeadlessEventKind : uint8_t {
    HEADLESS_KEY,
    HEADLESS_MOUSE,
    HEADLESS_IDLE,
    HEADLESS_SNAP,
    HEADLESS_WAIT,
};

struct HeadlessEvent {
    HeadlessEventKind kind = HEADLESS_KEY;
    uint16_t key = 0; // HEADLESS_KEY: scan code high, character low
    uint16_t x = 0;   // HEADLESS_MOUSE: pixel of the 640 by 480 page
    uint16_t y = 0;
    uint16_t buttons = 0; // HEADLESS_MOUSE: bit 0 left, bit 1 right
    uint32_t count = 0;   // HEADLESS_IDLE: key-ready tests to take
    std::string path;     // HEADLESS_SNAP, HEADLESS_WAIT: absolute host path
};

struct HeadlessScript {
    std::vector<HeadlessEvent> events;
    std::string error; // empty when the whole script was read: else "line N: ..."
};

// Reads a script from its text. Relative snap paths are taken from base_dir. A mouse
// event is an error unless mouse_installed.
HeadlessScript parse_headless_script(const std::string& text, const std::string& base_dir,
                                     bool mouse_installed);

// The BIOS key value of a key NAME as the script writes it; false for no such key.
bool headless_key_value(const std::string& name, uint16_t* value);

extern const DisplayBackend HEADLESS_BACKEND;
