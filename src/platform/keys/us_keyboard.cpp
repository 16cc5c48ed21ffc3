/*
 * Holds a table, built at compile time, of the values each key gives plain, shifted, with Ctrl and
 * with Alt, and searches it both ways. A key with its modifiers goes through us_key_value, which
 * picks one value from the key's slot. A character goes through scan_typing, which finds a key and
 * column that give it. The table is constant, so lookups change no shared state, and 0 stands for
 * no value throughout.
 */
#include "platform/keys/us_keyboard.h"

#include <initializer_list>

namespace {

struct KeyValues {
    uint16_t normal;
    uint16_t shift;
    uint16_t ctrl;
    uint16_t alt;
};

// One past the last scan code with a slot, 0x58. us_key_value turns away anything larger before
// the table is indexed.
constexpr int SCAN_LIMIT = 0x59;
constexpr uint8_t SCAN_FIRST_KEYPAD = SCAN_HOME;
constexpr uint8_t SCAN_LAST_KEYPAD = SCAN_DELETE;

// Scan 0x1E with 'a' (0x61) gives 0x1E61.
constexpr uint16_t with_scan(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>(scan << 8 | character);
}

// A letter: lower case, upper case, its control character, and Alt with no character.
constexpr KeyValues letter(uint8_t scan, char lower) {
    // The offsets hold only for lower case ASCII: 'a' is 0x61, less 0x20 is 'A' (0x41), and less
    // 0x60 is control character 0x01.
    auto c = static_cast<uint8_t>(lower);
    return {with_scan(scan, c), with_scan(scan, static_cast<uint8_t>(c - 0x20)),
            with_scan(scan, static_cast<uint8_t>(c - 0x60)), with_scan(scan, 0)};
}

// A key whose two characters are not a letter's.
constexpr KeyValues symbol(uint8_t scan, char plain, char shifted, uint8_t ctrl = 0,
                           uint16_t alt = 0) {
    // A ctrl of 0 means the key gives nothing with Ctrl, so a key whose Ctrl value has character 0
    // cannot be built here. The alt argument is a whole value, because its high byte differs from
    // the key's own scan code: '1' is scan 0x02 but gives 0x7800 with Alt.
    return {with_scan(scan, static_cast<uint8_t>(plain)),
            with_scan(scan, static_cast<uint8_t>(shifted)),
            ctrl == 0 ? uint16_t{0} : with_scan(scan, ctrl), alt};
}

// Each modifier changes the scan code itself, and the character byte stays 0.
constexpr KeyValues function_key(uint8_t normal, uint8_t shift, uint8_t ctrl, uint8_t alt) {
    return {with_scan(normal, 0), with_scan(shift, 0), with_scan(ctrl, 0), with_scan(alt, 0)};
}

// A keypad key: the cursor key (without Num Lock) in normal and Ctrl, the digit in shift.
constexpr KeyValues keypad(uint8_t scan, uint16_t cursor, char digit, uint8_t ctrl_scan = 0) {
    return {cursor, with_scan(scan, static_cast<uint8_t>(digit)),
            ctrl_scan == 0 ? uint16_t{0} : with_scan(ctrl_scan, 0), 0};
}

constexpr KeyValues same_in_all(uint16_t value) {
    return {value, value, value, value};
}

// Indexed by scan code. Slots that no setter fills stay zero, so those keys give 0. The letter
// flags mark the keys on which Caps Lock counts.
struct KeyTable {
    KeyValues values[SCAN_LIMIT] = {};
    bool is_letter[SCAN_LIMIT] = {};

    // Neighbouring letters in a keyboard row have consecutive scan codes, so the string must
    // follow the row: from 0x10, 'q' gets 0x10 and 'w' gets 0x11.
    constexpr void set_letters(uint8_t first_scan, const char* letters) {
        for (int i = 0; letters[i] != '\0'; ++i) {
            auto scan = static_cast<uint8_t>(first_scan + i);
            values[scan] = letter(scan, letters[i]);
            is_letter[scan] = true;
        }
    }
};

// The typing keys: Escape, the digit row, the letters and their neighbours, Space.
constexpr void set_main_keys(KeyTable& table) {
    KeyValues* v = table.values;
    v[SCAN_ESCAPE] = {BIOS_KEY_ESCAPE, BIOS_KEY_ESCAPE, BIOS_KEY_ESCAPE, 0};
    v[0x02] = symbol(0x02, '1', '!', 0, 0x7800);
    // Written out because Ctrl with this key gives 0x0300, a real value with character 0, which
    // symbol would turn into none.
    v[0x03] = {0x0332, 0x0340, 0x0300, 0x7900};
    v[0x04] = symbol(0x04, '3', '#', 0, 0x7A00);
    v[0x05] = symbol(0x05, '4', '$', 0, 0x7B00);
    v[0x06] = symbol(0x06, '5', '%', 0, 0x7C00);
    v[0x07] = symbol(0x07, '6', '^', 0x1E, 0x7D00);
    v[0x08] = symbol(0x08, '7', '&', 0, 0x7E00);
    v[0x09] = symbol(0x09, '8', '*', 0, 0x7F00);
    v[0x0A] = symbol(0x0A, '9', '(', 0, 0x8000);
    v[0x0B] = symbol(0x0B, '0', ')', 0, 0x8100);
    v[0x0C] = symbol(0x0C, '-', '_', 0x1F, 0x8200);
    v[0x0D] = symbol(0x0D, '=', '+', 0, 0x8300);
    v[SCAN_BACKSPACE] = {0x0E08, 0x0E08, 0x0E7F, 0};
    v[SCAN_TAB] = {0x0F09, 0x0F00, 0, 0};
    table.set_letters(0x10, "qwertyuiop");
    v[0x1A] = symbol(0x1A, '[', '{', 0x1B);
    v[0x1B] = symbol(0x1B, ']', '}', 0x1D);
    v[SCAN_ENTER] = {0x1C0D, 0x1C0D, 0x1C0A, 0};
    table.set_letters(0x1E, "asdfghjkl");
    v[0x27] = symbol(0x27, ';', ':');
    v[0x28] = symbol(0x28, '\'', '"');
    v[0x29] = symbol(0x29, '`', '~');
    v[0x2B] = symbol(0x2B, '\\', '|', 0x1C);
    table.set_letters(0x2C, "zxcvbnm");
    v[0x33] = symbol(0x33, ',', '<');
    v[0x34] = symbol(0x34, '.', '>');
    v[SCAN_SLASH] = symbol(SCAN_SLASH, '/', '?');
    // Alt is included, so us_alt_character_value gives 0x3920 for a space too.
    v[SCAN_SPACE] = same_in_all(0x3920);
}

constexpr void set_function_keys(KeyTable& table) {
    KeyValues* v = table.values;
    // The codes for each modifier run in step with the keys: F1 gets 0x54, 0x5E and 0x68, and F10
    // gets 0x5D, 0x67 and 0x71.
    for (uint8_t i = 0; i < 10; ++i) {
        auto scan = static_cast<uint8_t>(SCAN_F1 + i);
        v[scan] = function_key(scan, static_cast<uint8_t>(0x54 + i), static_cast<uint8_t>(0x5E + i),
                               static_cast<uint8_t>(0x68 + i));
    }
    v[SCAN_F11] = function_key(BIOS_CODE_F11, 0x87, 0x89, 0x8B);
    v[SCAN_F12] = function_key(BIOS_CODE_F12, 0x88, 0x8A, 0x8C);
}

constexpr void set_keypad_keys(KeyTable& table) {
    KeyValues* v = table.values;
    v[SCAN_KEYPAD_STAR] = {0x372A, 0x372A, 0, 0};
    v[SCAN_HOME] = keypad(SCAN_HOME, 0x4700, '7', 0x77);
    v[SCAN_UP] = keypad(SCAN_UP, 0x4800, '8');
    v[SCAN_PAGE_UP] = keypad(SCAN_PAGE_UP, 0x4900, '9', 0x84);
    v[SCAN_KEYPAD_MINUS] = {0x4A2D, 0x4A2D, 0, 0};
    v[SCAN_LEFT] = keypad(SCAN_LEFT, 0x4B00, '4', 0x73);
    // There is no cursor value here, so the key gives 0 unless the digit is chosen.
    v[SCAN_KEYPAD_5] = keypad(SCAN_KEYPAD_5, 0, '5');
    v[SCAN_RIGHT] = keypad(SCAN_RIGHT, 0x4D00, '6', 0x74);
    v[SCAN_KEYPAD_PLUS] = {0x4E2B, 0x4E2B, 0, 0};
    v[SCAN_END] = keypad(SCAN_END, 0x4F00, '1', 0x75);
    v[SCAN_DOWN] = keypad(SCAN_DOWN, 0x5000, '2');
    v[SCAN_PAGE_DOWN] = keypad(SCAN_PAGE_DOWN, 0x5100, '3', 0x76);
    v[SCAN_INSERT] = keypad(SCAN_INSERT, 0x5200, '0');
    v[SCAN_DELETE] = keypad(SCAN_DELETE, 0x5300, '.');
}

constexpr KeyTable make_key_table() {
    KeyTable table;
    set_main_keys(table);
    set_function_keys(table);
    set_keypad_keys(table);
    return table;
}

// Because the compiler evaluates the setters, an index outside the table would stop the build.
constexpr KeyTable US_KEYS = make_key_table();

// Minus and plus lie inside the scan range of the digit keys but type the same character in either
// Num Lock state, so they are left out.
bool is_keypad_digit_key(uint8_t scan) {
    return scan >= SCAN_FIRST_KEYPAD && scan <= SCAN_LAST_KEYPAD && scan != SCAN_KEYPAD_MINUS &&
           scan != SCAN_KEYPAD_PLUS;
}

// The grey keys of the enhanced keyboard read as the keypad's cursor keys, whatever the
// Num Lock and Shift state, and grey Enter and slash as the main ones.
uint16_t grey_key_value(uint8_t scan, KeyModifiers modifiers) {
    // The index relies on the range check in us_key_value. Alt is tested first, so it gives 0 even
    // with Ctrl held.
    const KeyValues& values = US_KEYS.values[scan];
    if (modifiers.alt) {
        return 0;
    }
    if (modifiers.ctrl) {
        return values.ctrl;
    }
    if (is_keypad_digit_key(scan)) {
        return values.normal;
    }
    return modifiers.shift ? values.shift : values.normal;
}

// Shift and Caps Lock cancel out on letters; Shift and Num Lock on the keypad.
bool takes_shifted_value(uint8_t scan, KeyModifiers modifiers) {
    // Unequal flags mean exactly one of the two is on: 'a' with Shift alone gives 0x1E41, with
    // Shift and Caps Lock 0x1E61.
    if (US_KEYS.is_letter[scan]) {
        return modifiers.shift != modifiers.caps_lock;
    }
    if (is_keypad_digit_key(scan)) {
        return modifiers.shift != modifiers.num_lock;
    }
    return modifiers.shift;
}

enum KeyColumn : uint8_t { COLUMN_NORMAL, COLUMN_SHIFT, COLUMN_CTRL };

uint16_t column_value(const KeyValues& values, KeyColumn column) {
    switch (column) {
    case COLUMN_NORMAL:
        return values.normal;
    case COLUMN_SHIFT:
        return values.shift;
    case COLUMN_CTRL:
        return values.ctrl;
    }
    return 0;
}

// The first key of the main block (never the keypad) whose column gives the character.
int scan_typing(uint8_t character, KeyColumn* found_column) {
    // The column is the outer loop, so a plain key anywhere wins over a shifted one, and both win
    // over Ctrl. Character 0x0D is therefore Enter, 0x1C0D, and not Ctrl with 'm'. Within a column
    // the lowest scan code wins: 0x0A is Ctrl with Enter, 0x1C0A, before Ctrl with 'j'.
    for (KeyColumn column : {COLUMN_NORMAL, COLUMN_SHIFT, COLUMN_CTRL}) {
        for (int scan = 1; scan < SCAN_FIRST_KEYPAD; ++scan) {
            // The keypad star has a scan code below the rest of the keypad. Skipping it makes '*'
            // come from the shifted 8 key, as 0x092A.
            if (scan == SCAN_KEYPAD_STAR) {
                continue;
            }
            uint16_t value = column_value(US_KEYS.values[scan], column);
            if (value != 0 && (value & 0xFF) == character) {
                *found_column = column;
                return scan;
            }
        }
    }
    return 0;
}

} // namespace

uint16_t us_key_value(PcKey key, KeyModifiers modifiers) {
    if (key.scan >= SCAN_LIMIT) {
        return 0;
    }
    if (key.extended) {
        return grey_key_value(key.scan, modifiers);
    }
    const KeyValues& values = US_KEYS.values[key.scan];
    // The order sets the priority when several modifiers are held: Alt over Ctrl, and Ctrl over
    // Shift and the locks.
    if (modifiers.alt) {
        return values.alt;
    }
    if (modifiers.ctrl) {
        return values.ctrl;
    }
    return takes_shifted_value(key.scan, modifiers) ? values.shift : values.normal;
}

uint16_t us_character_value(uint8_t character) {
    // Function keys have a character byte of 0, so without this test the search would match one of
    // them.
    if (character == 0) {
        return 0;
    }
    KeyColumn column = COLUMN_NORMAL;
    int scan = scan_typing(character, &column);
    return scan == 0 ? 0 : column_value(US_KEYS.values[scan], column);
}

// Upper and lower case lead to the same key, so 'a' and 'A' both give 0x1E00. A character found
// only in the Ctrl column gives 0, as does a key without an Alt value, such as Enter.
uint16_t us_alt_character_value(uint8_t character) {
    KeyColumn column = COLUMN_NORMAL;
    int scan = scan_typing(character, &column);
    if (scan == 0 || column == COLUMN_CTRL) {
        return 0;
    }
    return US_KEYS.values[scan].alt;
}
