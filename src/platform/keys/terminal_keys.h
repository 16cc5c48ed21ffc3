// The terminal's input: the bytes a terminal sends for keys (characters, and the escape
// sequences of its cursor, keypad and function keys) and for the mouse (SGR and X10
// reports), read as BIOS keys of the US keyboard and mouse reports on terminal cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sequence the terminal's own description names, with the BIOS value it stands for.
struct KnownSequence {
    std::string bytes;
    uint16_t key;
};

enum TerminalEventKind : uint8_t {
    TERMINAL_KEY,
    TERMINAL_MOUSE_MOVE,
    TERMINAL_MOUSE_PRESS,
    TERMINAL_MOUSE_RELEASE,
};

enum TerminalButton : uint8_t {
    TERMINAL_BUTTON_LEFT,
    TERMINAL_BUTTON_MIDDLE,
    TERMINAL_BUTTON_RIGHT,
    TERMINAL_BUTTON_ALL, // an X10 release, which does not say which button
};

struct TerminalEvent {
    TerminalEventKind kind = TERMINAL_KEY;
    uint16_t key = 0; // TERMINAL_KEY: the BIOS value
    int column = 0;   // the mouse events: the terminal cell, counted from 0
    int row = 0;
    TerminalButton button = TERMINAL_BUTTON_LEFT; // press and release
};

// Reads the keys and reports that lie whole at the front of pending, at most key_room
// keys, and removes their bytes. A sequence cut short (a lone Escape, most often) stays
// pending, unless cut_short_is_whole is set: then an Escape that begins nothing whole is
// the Escape key. Bytes that form no key are dropped.
std::vector<TerminalEvent> decode_terminal_input(std::string& pending,
                                                 const std::vector<KnownSequence>& known,
                                                 bool cut_short_is_whole, size_t key_room);
