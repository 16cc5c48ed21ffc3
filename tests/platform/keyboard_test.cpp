// The keys of the real screens as BIOS values: the US keyboard's table, the window's SDL
// keys and the terminal's bytes, checked against the headless script's own key names
// wherever a name exists, so that every screen gives what the headless machine gives.
#include "platform/keys/sdl_keys.h"
#include "platform/keys/terminal_keys.h"
#include "platform/keys/us_keyboard.h"
#include "platform/screens/headless.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint16_t named(const std::string& name) {
    uint16_t value = 0;
    EXPECT_TRUE(headless_key_value(name, &value)) << name;
    return value;
}

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::vector<uint16_t> keys_of(const std::string& bytes, bool cut_short_is_whole = true,
                              const std::vector<KnownSequence>& known = {}) {
    std::string pending = bytes;
    std::vector<uint16_t> keys;
    for (const TerminalEvent& event :
         decode_terminal_input(pending, known, cut_short_is_whole, 100)) {
        EXPECT_EQ(event.kind, TERMINAL_KEY) << bytes;
        keys.push_back(event.key);
    }
    return keys;
}

} // namespace

TEST(UsKeyboard, EveryPrintableCharacterIsTheKeyTheHeadlessScriptNamesIt) {
    for (int c = 0x21; c < 0x7F; ++c) {
        std::string name(1, static_cast<char>(c));
        EXPECT_EQ(hex(us_character_value(static_cast<uint8_t>(c))), hex(named(name))) << name;
    }
    EXPECT_EQ(hex(us_character_value(' ')), hex(named("SPACE")));
}

TEST(UsKeyboard, ControlCharactersAreTheirOwnKeysFirstThenCtrlWithALetter) {
    struct Case {
        uint8_t character;
        uint16_t value;
    };
    const Case cases[] = {
        {0x0D, 0x1C0D}, {0x09, 0x0F09}, {0x08, 0x0E08}, {0x1B, 0x011B}, {0x0A, 0x1C0A},
        {0x03, 0x2E03}, {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x1C, 0x2B1C}, {0x1F, 0x0C1F},
        {0x00, 0x0000}, {0x80, 0x0000}, {0xFF, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(us_character_value(c.character)), hex(c.value)) << int(c.character);
    }
    EXPECT_EQ(hex(us_alt_character_value('s')), "0x1F00");
    EXPECT_EQ(hex(us_alt_character_value('S')), "0x1F00");
    EXPECT_EQ(hex(us_alt_character_value('1')), "0x7800");
    EXPECT_EQ(hex(us_alt_character_value('\x03')), "0x0000");
}

TEST(SdlKeys, KeysGiveTheBiosValuesOfTheUsKeyboard) {
    struct Case {
        SDL_Scancode key;
        int modifiers;
        const char* name; // as the headless script writes it, or a raw value
    };
    constexpr int NUM = KMOD_NUM;
    constexpr int SHIFT = KMOD_LSHIFT;
    constexpr int CAPS = KMOD_CAPS;
    const Case cases[] = {
        // The keypad: digits with Num Lock, cursor keys without, Shift turning one into
        // the other; keypad 9, 3 and the decimal point keep Page Up, Page Down and Delete.
        {SDL_SCANCODE_KP_9, NUM, "KP9"},
        {SDL_SCANCODE_KP_9, 0, "PGUP"},
        {SDL_SCANCODE_KP_9, NUM | SHIFT, "PGUP"},
        {SDL_SCANCODE_KP_9, SHIFT, "KP9"},
        {SDL_SCANCODE_KP_3, NUM, "KP3"},
        {SDL_SCANCODE_KP_3, 0, "PGDN"},
        {SDL_SCANCODE_KP_PERIOD, NUM, "KPDOT"},
        {SDL_SCANCODE_KP_PERIOD, 0, "DEL"},
        {SDL_SCANCODE_KP_8, NUM, "KP8"},
        {SDL_SCANCODE_KP_8, 0, "UP"},
        {SDL_SCANCODE_KP_0, 0, "INS"},
        {SDL_SCANCODE_KP_5, NUM, "KP5"},
        {SDL_SCANCODE_KP_5, 0, "0x0000"},
        {SDL_SCANCODE_KP_ENTER, 0, "ENTER"},
        {SDL_SCANCODE_KP_DIVIDE, 0, "/"},
        {SDL_SCANCODE_KP_MULTIPLY, NUM, "0x372A"},
        {SDL_SCANCODE_KP_MINUS, 0, "0x4A2D"},
        {SDL_SCANCODE_KP_PLUS, 0, "0x4E2B"},
        // The grey keys ignore Num Lock and Shift.
        {SDL_SCANCODE_PAGEUP, NUM, "PGUP"},
        {SDL_SCANCODE_DELETE, NUM | SHIFT, "DEL"},
        {SDL_SCANCODE_UP, 0, "UP"},
        {SDL_SCANCODE_HOME, 0, "HOME"},
        {SDL_SCANCODE_END, SHIFT, "END"},
        // Letters: Shift and Caps Lock cancel out; Caps Lock leaves the other keys alone.
        {SDL_SCANCODE_S, 0, "s"},
        {SDL_SCANCODE_S, SHIFT, "S"},
        {SDL_SCANCODE_S, CAPS, "S"},
        {SDL_SCANCODE_S, CAPS | SHIFT, "s"},
        {SDL_SCANCODE_S, KMOD_LCTRL, "0x1F13"},
        {SDL_SCANCODE_S, KMOD_LALT, "0x1F00"},
        {SDL_SCANCODE_1, CAPS, "1"},
        {SDL_SCANCODE_1, SHIFT, "!"},
        {SDL_SCANCODE_PERIOD, 0, "."},
        {SDL_SCANCODE_COMMA, 0, ","},
        {SDL_SCANCODE_APOSTROPHE, SHIFT, "\""},
        {SDL_SCANCODE_GRAVE, SHIFT, "~"},
        // Function keys: the plain ones as named; Shift, Ctrl and Alt give the BIOS's
        // own values, which the page drops.
        {SDL_SCANCODE_F1, 0, "F1"},
        {SDL_SCANCODE_F10, 0, "F10"},
        {SDL_SCANCODE_F11, 0, "F11"},
        {SDL_SCANCODE_F12, 0, "F12"},
        {SDL_SCANCODE_F1, SHIFT, "0x5400"},
        {SDL_SCANCODE_F10, SHIFT, "0x5D00"},
        {SDL_SCANCODE_F11, SHIFT, "0x8700"},
        {SDL_SCANCODE_F12, SHIFT, "0x8800"},
        {SDL_SCANCODE_F5, KMOD_LCTRL, "0x6200"},
        {SDL_SCANCODE_F8, KMOD_RALT, "0x6F00"},
        {SDL_SCANCODE_RETURN, 0, "ENTER"},
        {SDL_SCANCODE_ESCAPE, SHIFT, "ESC"},
        {SDL_SCANCODE_SPACE, 0, "SPACE"},
        {SDL_SCANCODE_TAB, 0, "TAB"},
        {SDL_SCANCODE_TAB, SHIFT, "0x0F00"},
        {SDL_SCANCODE_BACKSPACE, 0, "BACKSPACE"},
        {SDL_SCANCODE_LSHIFT, SHIFT, "0x0000"},
        {SDL_SCANCODE_NUMLOCKCLEAR, NUM, "0x0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(sdl_key_value(c.key, c.modifiers)), hex(named(c.name)))
            << "SDL scancode " << c.key << " with modifiers " << c.modifiers;
    }
}

TEST(TerminalKeys, SequencesOfTheCommonTerminalsGiveTheBiosValues) {
    struct Case {
        const char* bytes;
        const char* name;
    };
    const Case cases[] = {
        // Cursor keys, normal and application mode, xterm, VT220, rxvt and Linux forms.
        {"\x1B[A", "UP"},
        {"\x1BOA", "UP"},
        {"\x1B[B", "DOWN"},
        {"\x1B[D", "LEFT"},
        {"\x1BOC", "RIGHT"},
        {"\x1B[H", "HOME"},
        {"\x1BOH", "HOME"},
        {"\x1B[1~", "HOME"},
        {"\x1B[7~", "HOME"},
        {"\x1B[F", "END"},
        {"\x1B[4~", "END"},
        {"\x1B[5~", "PGUP"},
        {"\x1B[6~", "PGDN"},
        {"\x1B[2~", "INS"},
        {"\x1B[3~", "DEL"},
        // Function keys.
        {"\x1BOP", "F1"},
        {"\x1B[11~", "F1"},
        {"\x1B[[A", "F1"},
        {"\x1B[[E", "F5"},
        {"\x1BOS", "F4"},
        {"\x1B[15~", "F5"},
        {"\x1B[17~", "F6"},
        {"\x1B[21~", "F10"},
        {"\x1B[23~", "F11"},
        {"\x1B[24~", "F12"},
        // Shifted function keys give the BIOS's shifted values, which the page drops.
        {"\x1B[1;2P", "0x5400"},
        {"\x1BO2P", "0x5400"},
        {"\x1B[15;2~", "0x5800"},
        {"\x1B[25~", "0x5600"},
        {"\x1B[24;2~", "0x8800"},
        {"\x1B[1;5P", "0x5E00"},
        // The keypad in application mode is the keypad with Num Lock.
        {"\x1BOy", "KP9"},
        {"\x1BOs", "KP3"},
        {"\x1BOn", "KPDOT"},
        {"\x1BOp", "KP0"},
        {"\x1BOx", "KP8"},
        {"\x1BOu", "KP5"},
        {"\x1BOM", "ENTER"},
        {"\x1BOo", "/"},
        {"\x1BOj", "0x372A"},
        {"\x1BOk", "0x4E2B"},
        {"\x1BOm", "0x4A2D"},
        // Characters, control characters and Alt.
        {"s", "s"},
        {"S", "S"},
        {".", "."},
        {" ", "SPACE"},
        {"\r", "ENTER"},
        {"\t", "TAB"},
        {"\x7F", "BACKSPACE"},
        {"\x08", "BACKSPACE"},
        {"\x03", "0x2E03"},
        {"\x1Bs", "0x1F00"},
        {"\x1B[Z", "0x0F00"},
        {"\x1B[1;5D", "0x7300"},
        {"\x1B", "ESC"},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> keys = keys_of(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(hex(keys[0]), hex(named(c.name))) << c.name;
    }
}

TEST(TerminalKeys, BytesThatFormNoKeyAreDroppedWhole) {
    for (const char* bytes :
         {"\x1B[99~", "\x1B[200~", "\x1B[1;5A", "\xC3\xA9", "\x1BOX", "\x1B[?1;2c"}) {
        std::string pending = std::string(bytes) + "s";
        std::vector<TerminalEvent> events = decode_terminal_input(pending, {}, true, 100);
        // What follows is read as it should be.
        ASSERT_FALSE(events.empty()) << bytes;
        EXPECT_EQ(hex(events.back().key), hex(named("s"))) << bytes;
        EXPECT_TRUE(pending.empty()) << bytes;
    }
}

TEST(TerminalKeys, SequenceCutShortWaitsForItsRestUnlessItHasWaitedEnough) {
    for (const std::string head : {"\x1B", "\x1B[", "\x1B[1;2", "\x1BO", "\x1B[M !", "\xC3"}) {
        std::string pending = head;
        EXPECT_TRUE(decode_terminal_input(pending, {}, false, 100).empty()) << head;
        EXPECT_EQ(pending, head);
    }
    std::string pending = "s\x1B";
    EXPECT_EQ(decode_terminal_input(pending, {}, false, 100).size(), 1u);
    EXPECT_EQ(pending, "\x1B");
    pending += "[5~";
    std::vector<TerminalEvent> events = decode_terminal_input(pending, {}, false, 100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(hex(events[0].key), hex(named("PGUP")));
    // Two Escapes and an arrow typed fast: the first Escape begins no sequence.
    EXPECT_EQ(keys_of("\x1B\x1B[A", false), (std::vector<uint16_t>{0x011B, 0x4800}));
    // Cut short for good: the Escape is the key, the rest is read as typed.
    EXPECT_EQ(keys_of("\x1B[", true), (std::vector<uint16_t>{0x011B, 0x1A5B}));
}

TEST(TerminalKeys, TerminalsOwnSequencesComeFirstAndMayBeCutShortToo) {
    // The Linux console's Shift-F1 is what rxvt calls Shift-F3.
    std::vector<KnownSequence> known = {{"\x1B[25~", 0x5400}, {"\x1B[99;9z", 0x3B00}};
    EXPECT_EQ(keys_of("\x1B[25~", true, known), std::vector<uint16_t>{0x5400});
    EXPECT_EQ(keys_of("\x1B[99;9z", true, known), std::vector<uint16_t>{0x3B00});
    std::string pending = "\x1B[99;";
    EXPECT_TRUE(decode_terminal_input(pending, known, false, 100).empty());
    EXPECT_EQ(pending, "\x1B[99;");
}

TEST(TerminalKeys, KeysBeyondTheRoomGivenStayPending) {
    std::string pending = "s.,\x1B[5~";
    std::vector<TerminalEvent> events = decode_terminal_input(pending, {}, true, 2);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(pending, ",\x1B[5~");
    EXPECT_EQ(decode_terminal_input(pending, {}, true, 0).size(), 0u);
    EXPECT_EQ(decode_terminal_input(pending, {}, true, 15).size(), 2u);
    EXPECT_TRUE(pending.empty());
}

TEST(TerminalKeys, MouseReportsGiveCellsCountedFromZeroAndTheButtons) {
    struct Case {
        const char* bytes;
        TerminalEventKind kind;
        int column;
        int row;
        TerminalButton button;
    };
    const Case cases[] = {
        {"\x1B[<0;31;11M", TERMINAL_MOUSE_PRESS, 30, 10, TERMINAL_BUTTON_LEFT},
        {"\x1B[<0;31;11m", TERMINAL_MOUSE_RELEASE, 30, 10, TERMINAL_BUTTON_LEFT},
        {"\x1B[<2;1;1M", TERMINAL_MOUSE_PRESS, 0, 0, TERMINAL_BUTTON_RIGHT},
        {"\x1B[<1;80;30M", TERMINAL_MOUSE_PRESS, 79, 29, TERMINAL_BUTTON_MIDDLE},
        {"\x1B[<35;5;6M", TERMINAL_MOUSE_MOVE, 4, 5, TERMINAL_BUTTON_ALL},
        {"\x1B[<32;5;6M", TERMINAL_MOUSE_MOVE, 4, 5, TERMINAL_BUTTON_LEFT},
        {"\x1B[<64;3;4M", TERMINAL_MOUSE_MOVE, 2, 3, TERMINAL_BUTTON_LEFT},
        {"\x1B[<0;120;50M", TERMINAL_MOUSE_PRESS, 119, 49, TERMINAL_BUTTON_LEFT},
        // X10: each byte 32 more than its value, cells from 1.
        {"\x1B[M !\"", TERMINAL_MOUSE_PRESS, 0, 1, TERMINAL_BUTTON_LEFT},
        {"\x1B[M\"p>", TERMINAL_MOUSE_PRESS, 79, 29, TERMINAL_BUTTON_RIGHT},
        {"\x1B[M#!!", TERMINAL_MOUSE_RELEASE, 0, 0, TERMINAL_BUTTON_ALL},
        {"\x1B[MC*+", TERMINAL_MOUSE_MOVE, 9, 10, TERMINAL_BUTTON_ALL},
    };
    for (const Case& c : cases) {
        std::string pending = c.bytes;
        std::vector<TerminalEvent> events = decode_terminal_input(pending, {}, false, 100);
        ASSERT_EQ(events.size(), 1u) << c.bytes;
        EXPECT_EQ(events[0].kind, c.kind) << c.bytes;
        EXPECT_EQ(events[0].column, c.column) << c.bytes;
        EXPECT_EQ(events[0].row, c.row) << c.bytes;
        if (c.kind != TERMINAL_MOUSE_MOVE) {
            EXPECT_EQ(events[0].button, c.button) << c.bytes;
        }
        EXPECT_TRUE(pending.empty()) << c.bytes;
    }
}
