/*
 * Decodes the byte stream of a terminal into key and mouse events. decode_terminal_input takes one
 * key or report at a time from the front of the pending bytes: parse_one tries the terminal's own
 * sequences first, then the general escape forms, and handles bytes outside a sequence as
 * characters. Each parser adds at most one event and reports how many bytes it used, or that the
 * bytes end too early. Bytes not used stay in pending for the next call, which is the only state
 * carried between calls.
 */
#include "platform/keys/terminal_keys.h"

#include "platform/keys/us_keyboard.h"

namespace {

constexpr char ESC = '\x1B';
constexpr uint8_t DEL = 0x7F;
// In the BIOS layout: scan code 0x0E in the high byte, character 8 in the low byte.
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr size_t X10_REPORT_BYTES = 3;
constexpr int X10_OFFSET = 32;

enum ParseResult : uint8_t {
    PARSE_WHOLE,     // length bytes read, events added
    PARSE_CUT_SHORT, // the bytes end before the sequence does
};

// A whole parse of length 0 comes only from parse_known and means that nothing matched. The other
// parsers must use at least one byte, or the loop in decode_terminal_input would never advance.
struct Parse {
    ParseResult result = PARSE_WHOLE;
    size_t length = 0;
};

Parse whole(size_t length) {
    return {PARSE_WHOLE, length};
}

constexpr Parse CUT_SHORT = {PARSE_CUT_SHORT, 0};

// A key of a sequence: the code is the final byte, or for "ESC [ n ~" the number n.
struct SequenceKey {
    int code;
    PcKey key;
    // Added to the Shift of the modifier parameter, for codes that imply Shift by themselves, such
    // as 'Z' for Shift+Tab.
    bool shift = false;
    bool num_lock = false;
};

// Cursor keys and the first function keys, after "ESC [" (with parameters) or "ESC O".
constexpr SequenceKey CURSOR_FINALS[] = {
    {'A', grey_key(SCAN_UP)},   {'B', grey_key(SCAN_DOWN)}, {'C', grey_key(SCAN_RIGHT)},
    {'D', grey_key(SCAN_LEFT)}, {'H', grey_key(SCAN_HOME)}, {'F', grey_key(SCAN_END)},
    {'E', {SCAN_KEYPAD_5}},     {'P', pc_function_key(1)},  {'Q', pc_function_key(2)},
    {'R', pc_function_key(3)},  {'S', pc_function_key(4)},  {'Z', {SCAN_TAB}, true},
};

// "ESC [ n ~" of the VT220 family; 25 to 34 are the shifted function keys beyond F12.
constexpr SequenceKey TILDE_NUMBERS[] = {
    {1, grey_key(SCAN_HOME)},        {2, grey_key(SCAN_INSERT)},     {3, grey_key(SCAN_DELETE)},
    {4, grey_key(SCAN_END)},         {5, grey_key(SCAN_PAGE_UP)},    {6, grey_key(SCAN_PAGE_DOWN)},
    {7, grey_key(SCAN_HOME)},        {8, grey_key(SCAN_END)},        {11, pc_function_key(1)},
    {12, pc_function_key(2)},        {13, pc_function_key(3)},       {14, pc_function_key(4)},
    {15, pc_function_key(5)},        {17, pc_function_key(6)},       {18, pc_function_key(7)},
    {19, pc_function_key(8)},        {20, pc_function_key(9)},       {21, pc_function_key(10)},
    {23, pc_function_key(11)},       {24, pc_function_key(12)},      {25, pc_function_key(3), true},
    {26, pc_function_key(4), true},  {28, pc_function_key(5), true}, {29, pc_function_key(6), true},
    {31, pc_function_key(7), true},  {32, pc_function_key(8), true}, {33, pc_function_key(9), true},
    {34, pc_function_key(10), true},
};

// The keypad in application mode ("ESC O" and a letter): with Num Lock, as a DOS keypad.
constexpr SequenceKey KEYPAD_FINALS[] = {
    {'p', {SCAN_INSERT}, false, true}, {'q', {SCAN_END}, false, true},
    {'r', {SCAN_DOWN}, false, true},   {'s', {SCAN_PAGE_DOWN}, false, true},
    {'t', {SCAN_LEFT}, false, true},   {'u', {SCAN_KEYPAD_5}, false, true},
    {'v', {SCAN_RIGHT}, false, true},  {'w', {SCAN_HOME}, false, true},
    {'x', {SCAN_UP}, false, true},     {'y', {SCAN_PAGE_UP}, false, true},
    {'n', {SCAN_DELETE}, false, true}, {'M', grey_key(SCAN_ENTER)},
    {'j', {SCAN_KEYPAD_STAR}},         {'k', {SCAN_KEYPAD_PLUS}},
    {'m', {SCAN_KEYPAD_MINUS}},        {'o', grey_key(SCAN_SLASH)},
};

// Linux console F1 to F5: "ESC [ [" and a letter.
constexpr SequenceKey LINUX_FUNCTION_FINALS[] = {
    {'A', pc_function_key(1)}, {'B', pc_function_key(2)}, {'C', pc_function_key(3)},
    {'D', pc_function_key(4)}, {'E', pc_function_key(5)},
};

// The first match wins. The result points into a constant table and so stays valid; nullptr for an
// unknown code is accepted by add_sequence_key.
template <size_t N> const SequenceKey* find_key(const SequenceKey (&table)[N], int code) {
    for (const SequenceKey& entry : table) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
KeyModifiers modifiers_of(int parameter) {
    KeyModifiers modifiers;
    // A missing parameter (0) and 1 both mean no modifiers. For example 6 gives bits 5, which is
    // Shift and Ctrl.
    int bits = parameter > 1 ? parameter - 1 : 0;
    modifiers.shift = (bits & 1) != 0;
    modifiers.alt = (bits & 2) != 0;
    modifiers.ctrl = (bits & 4) != 0;
    return modifiers;
}

void add_key(std::vector<TerminalEvent>& events, uint16_t key) {
    // 0 means the key has no BIOS value. Its bytes are still used up by the caller, but no event
    // appears.
    if (key != 0) {
        TerminalEvent event;
        event.kind = TERMINAL_KEY;
        event.key = key;
        events.push_back(event);
    }
}

// An unknown sequence (nullptr) adds nothing, yet the caller still counts its bytes as read.
// Otherwise they would show up as typed characters.
void add_sequence_key(std::vector<TerminalEvent>& events, const SequenceKey* entry,
                      int modifier_parameter) {
    if (entry == nullptr) {
        return;
    }
    KeyModifiers modifiers = modifiers_of(modifier_parameter);
    modifiers.shift = modifiers.shift || entry->shift;
    modifiers.num_lock = entry->num_lock;
    add_key(events, us_key_value(entry->key, modifiers));
}

void add_mouse(std::vector<TerminalEvent>& events, TerminalEventKind kind, int column, int row,
               TerminalButton button) {
    TerminalEvent event;
    event.kind = kind;
    event.column = column;
    event.row = row;
    event.button = button;
    events.push_back(event);
}

// ---------------------------------------------------------------------------------------
// Control sequences: ESC [ parameters intermediates final

struct Csi {
    std::string parameters;
    char final_byte = 0;
    size_t length = 0; // from the Escape to the final byte
};

bool is_parameter_byte(char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate_byte(char c) {
    return c >= 0x20 && c <= 0x2F;
}

// Numbers separated by ';' after an optional private marker; missing ones are 0.
std::vector<int> numbers_of(const std::string& parameters) {
    // Starting with one 0 keeps the list from ever being empty, so back() is valid even for an
    // empty string. "5;;2" gives 5, 0, 2.
    std::vector<int> numbers(1, 0);
    for (char c : parameters) {
        if (c == ';') {
            // The limit is tested before a digit is added, so a number stops growing at 999999 at
            // most and cannot overflow an int.
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

int number_at(const std::vector<int>& numbers, size_t index) {
    return index < numbers.size() ? numbers[index] : 0;
}

// Expects "ESC [" at the position and leaves csi untouched when the final byte has not arrived.
// "ESC [ 1 ; 5 A" gives parameters "1;5", final byte 'A' and length 6. Intermediate bytes end up
// in parameters too.
bool read_csi(const std::string& pending, size_t at, Csi* csi) {
    size_t i = at + 2;
    while (i < pending.size() && is_parameter_byte(pending[i])) {
        ++i;
    }
    while (i < pending.size() && is_intermediate_byte(pending[i])) {
        ++i;
    }
    if (i >= pending.size()) {
        return false;
    }
    csi->parameters = pending.substr(at + 2, i - at - 2);
    csi->final_byte = pending[i];
    csi->length = i - at + 1;
    return true;
}

TerminalButton button_of(int bits) {
    // The mask removes the motion and wheel bits: 34 is motion with 2, the right button. The value
    // 3 names no single button and becomes TERMINAL_BUTTON_ALL.
    switch (bits & 3) {
    case 0:
        return TERMINAL_BUTTON_LEFT;
    case 1:
        return TERMINAL_BUTTON_MIDDLE;
    case 2:
        return TERMINAL_BUTTON_RIGHT;
    default:
        return TERMINAL_BUTTON_ALL;
    }
}

// Bits of a report: 32 motion, 64 wheel; a wheel turn only moves the pointer.
void add_report(std::vector<TerminalEvent>& events, int bits, bool released, int column, int row) {
    bool motion = (bits & 32) != 0 || (bits & 64) != 0;
    TerminalButton button = button_of(bits);
    // Tested first, so that a wheel turn is not taken for a button: 64 has button bits 0 and would
    // otherwise press the left one.
    if (motion) {
        add_mouse(events, TERMINAL_MOUSE_MOVE, column, row, button);
    } else if (released || button == TERMINAL_BUTTON_ALL) {
        add_mouse(events, TERMINAL_MOUSE_RELEASE, column, row, button);
    } else {
        add_mouse(events, TERMINAL_MOUSE_PRESS, column, row, button);
    }
}

// SGR: ESC [ < bits ; column ; row M (press, motion) or m (release), counted from 1.
void add_sgr_report(std::vector<TerminalEvent>& events, const Csi& csi) {
    // parse_csi has checked that parameters starts with '<', which substr drops. "<0;10;5" with
    // 'M' is a left press at column 9, row 4, counted from 0.
    std::vector<int> numbers = numbers_of(csi.parameters.substr(1));
    add_report(events, number_at(numbers, 0), csi.final_byte == 'm', number_at(numbers, 1) - 1,
               number_at(numbers, 2) - 1);
}

// X10: ESC [ M and three bytes, each 32 more than its value; cells counted from 1.
Parse parse_x10_report(const std::string& pending, size_t at, std::vector<TerminalEvent>& events) {
    size_t start = at + 3;
    // The three bytes follow the final byte 'M' and are not part of csi.length, so their arrival
    // is checked separately.
    if (pending.size() < start + X10_REPORT_BYTES) {
        return CUT_SHORT;
    }
    // The cast matters where char is signed: byte 232 must give 200, not a negative number.
    auto value = [&](size_t i) { return static_cast<uint8_t>(pending[start + i]) - X10_OFFSET; };
    add_report(events, value(0), false, value(1) - 1, value(2) - 1);
    return whole(3 + X10_REPORT_BYTES);
}

Parse parse_linux_function(const std::string& pending, size_t at,
                           std::vector<TerminalEvent>& events) {
    if (pending.size() < at + 4) {
        return CUT_SHORT;
    }
    add_sequence_key(events, find_key(LINUX_FUNCTION_FINALS, pending[at + 3]), 0);
    return whole(4);
}

Parse parse_csi(const std::string& pending, size_t at, std::vector<TerminalEvent>& events) {
    Csi csi;
    if (!read_csi(pending, at, &csi)) {
        return CUT_SHORT;
    }
    // Must precede the table lookups, which would use up only "ESC [ M" and leave the three report
    // bytes to be read as typed characters.
    if (csi.parameters.empty() && csi.final_byte == 'M') {
        return parse_x10_report(pending, at, events);
    }
    // The second '[' is neither a parameter nor an intermediate byte, so read_csi stops at it as
    // if it were the final byte.
    if (csi.parameters.empty() && csi.final_byte == '[') {
        return parse_linux_function(pending, at, events);
    }
    if (!csi.parameters.empty() && csi.parameters[0] == '<') {
        if (csi.final_byte == 'M' || csi.final_byte == 'm') {
            add_sgr_report(events, csi);
        }
        return whole(csi.length);
    }
    std::vector<int> numbers = numbers_of(csi.parameters);
    // With '~' the first number names the key and the second the modifiers: "ESC [ 3 ; 5 ~" is
    // Ctrl+Delete. With a letter the letter names the key, but the modifiers are still second:
    // "ESC [ 1 ; 5 A" is Ctrl+Up.
    if (csi.final_byte == '~') {
        add_sequence_key(events, find_key(TILDE_NUMBERS, number_at(numbers, 0)),
                         number_at(numbers, 1));
    } else {
        add_sequence_key(events, find_key(CURSOR_FINALS, csi.final_byte), number_at(numbers, 1));
    }
    return whole(csi.length);
}

// ESC O, an optional modifier digit, and a final letter.
Parse parse_ss3(const std::string& pending, size_t at, std::vector<TerminalEvent>& events) {
    size_t i = at + 2;
    int modifier = 0;
    // The digit has the same meaning as xterm's parameter: "ESC O 5 P" gives bits 4, Ctrl+F1.
    if (i < pending.size() && pending[i] >= '1' && pending[i] <= '9') {
        modifier = pending[i] - '0';
        ++i;
    }
    if (i >= pending.size()) {
        return CUT_SHORT;
    }
    const SequenceKey* entry = find_key(KEYPAD_FINALS, pending[i]);
    // The two tables share no letter, so the order of the searches does not change the result.
    if (entry == nullptr) {
        entry = find_key(CURSOR_FINALS, pending[i]);
    }
    add_sequence_key(events, entry, modifier);
    return whole(i - at + 1);
}

// ---------------------------------------------------------------------------------------
// The terminal's own sequences

bool starts_with_at(const std::string& text, size_t at, const std::string& prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// The longest known sequence at the front; CUT_SHORT when the bytes are the beginning of
// one but no whole one; a zero length when none begins here.
Parse parse_known(const std::string& pending, size_t at, const std::vector<KnownSequence>& known,
                  std::vector<TerminalEvent>& events) {
    const KnownSequence* longest = nullptr;
    bool cut_short = false;
    size_t left = pending.size() - at;
    for (const KnownSequence& sequence : known) {
        // An empty sequence would match everywhere with length 0.
        if (sequence.bytes.empty()) {
            continue;
        }
        if (sequence.bytes.size() <= left && starts_with_at(pending, at, sequence.bytes)) {
            // Strictly longer, so the earlier of two equal sequences wins.
            if (longest == nullptr || sequence.bytes.size() > longest->bytes.size()) {
                longest = &sequence;
            }
        } else if (sequence.bytes.size() > left &&
                   sequence.bytes.compare(0, left, pending, at, left) == 0) {
            cut_short = true;
        }
    }
    // A whole match wins over a longer sequence that is only begun. If both "ESC [ A" and "ESC [ A
    // B" were known, "ESC [ A" alone would be taken at once, without waiting for the B.
    if (longest != nullptr) {
        add_key(events, longest->key);
        return whole(longest->bytes.size());
    }
    return cut_short ? CUT_SHORT : whole(0);
}

// ---------------------------------------------------------------------------------------
// One key or report from the front

Parse parse_escape(const std::string& pending, size_t at, std::vector<TerminalEvent>& events) {
    // A lone Escape may be the key or the start of a sequence; the caller decides whether to wait.
    if (pending.size() < at + 2) {
        return CUT_SHORT;
    }
    char next = pending[at + 1];
    if (next == '[') {
        return parse_csi(pending, at, events);
    }
    if (next == 'O') {
        return parse_ss3(pending, at, events);
    }
    // Escape before a printable character is how terminals send Alt: "ESC x" is Alt+X. '[' and 'O'
    // never get here, as they open sequences above.
    if (next >= 0x20 && next < 0x7F) {
        add_key(events, us_alt_character_value(static_cast<uint8_t>(next)));
        return whole(2);
    }
    add_key(events, BIOS_KEY_ESCAPE);
    // Only the Escape is used up. The byte after it, which may be another Escape, is parsed afresh
    // on the next turn.
    return whole(1);
}

size_t utf8_length(uint8_t lead) {
    // A stray continuation byte (0x80 to 0xBF) counts as 1 and is dropped alone; 0xC3 starts a
    // character of 2 bytes.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

Parse parse_character(const std::string& pending, size_t at, std::vector<TerminalEvent>& events) {
    auto byte = static_cast<uint8_t>(pending[at]);
    // Must come before the ASCII case, which would also take 0x7F. Many terminals send this byte
    // for the Backspace key.
    if (byte == DEL) {
        add_key(events, KEY_BACKSPACE);
        return whole(1);
    }
    if (byte < 0x80) {
        add_key(events, us_character_value(byte));
        return whole(1);
    }
    // A character beyond ASCII has no key on the US keyboard: it is dropped whole.
    size_t length = utf8_length(byte);
    return pending.size() - at < length ? CUT_SHORT : whole(length);
}

Parse parse_one(const std::string& pending, size_t at, const std::vector<KnownSequence>& known,
                std::vector<TerminalEvent>& events) {
    if (pending[at] != ESC) {
        return parse_character(pending, at, events);
    }
    // Known sequences are tried only at an Escape and come before the general forms, so the
    // terminal's own meaning wins. One that is only begun also holds back the general parse.
    Parse known_parse = parse_known(pending, at, known, events);
    if (known_parse.result == PARSE_CUT_SHORT || known_parse.length > 0) {
        return known_parse;
    }
    return parse_escape(pending, at, events);
}

// A sequence cut short for good: its Escape is the Escape key, anything else is dropped.
void read_cut_short(const std::string& pending, size_t at, std::vector<TerminalEvent>& events) {
    if (pending[at] == ESC) {
        add_key(events, BIOS_KEY_ESCAPE);
    }
}

// Mouse events are left out, because the room given by the caller limits keys only.
size_t key_count(const std::vector<TerminalEvent>& events) {
    size_t count = 0;
    for (const TerminalEvent& event : events) {
        count += event.kind == TERMINAL_KEY ? 1 : 0;
    }
    return count;
}

} // namespace

// Removes the decoded bytes from pending and leaves the rest for the next call. With
// cut_short_is_whole false an unfinished sequence waits there for more bytes; with true it is
// resolved at once.
std::vector<TerminalEvent> decode_terminal_input(std::string& pending,
                                                 const std::vector<KnownSequence>& known,
                                                 bool cut_short_is_whole, size_t key_room) {
    std::vector<TerminalEvent> events;
    size_t at = 0;
    // As a parse adds at most one event, the keys never exceed key_room. With no room left nothing
    // more is read, not even a mouse report.
    while (at < pending.size() && key_count(events) < key_room) {
        Parse parse = parse_one(pending, at, known, events);
        if (parse.result == PARSE_WHOLE) {
            at += parse.length;
        } else if (cut_short_is_whole) {
            read_cut_short(pending, at, events);
            // Steps over one byte only, and the rest is parsed again: a final "ESC [" gives the
            // Escape key and then the character '['.
            ++at;
        } else {
            break;
        }
    }
    // What remains starts at a sequence cut short or at the first input there was no room for.
    pending.erase(0, at);
    return events;
}
