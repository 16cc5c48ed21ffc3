#include "platform/cp437.h"

#include "platform/unicode_glyphs.h"

#include <algorithm>
#include <vector>

// Index: the byte; value: its VGA glyph as UTF-8. Bytes 0 and 255 show as blanks on the card.
constexpr const char* CP437_GLYPHS[256] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

const char* cp437_glyph(uint8_t byte) {
    return CP437_GLYPHS[byte];
}

namespace {

constexpr uint32_t ASCII_FIRST_PRINTABLE = 0x20;
constexpr uint32_t ASCII_LAST_PRINTABLE = 0x7E;

struct GlyphByte {
    uint32_t code_point;
    uint8_t byte;
};

// Every byte whose glyph is no printable ASCII character, by code point: the glyphs of the
// control bytes, of 127 and of the bytes above it. Bytes 0 and 255 show as blanks and are
// no character of their own.
const std::vector<GlyphByte>& glyph_bytes() {
    static const std::vector<GlyphByte> table = [] {
        std::vector<GlyphByte> bytes;
        for (int byte = 1; byte < 255; ++byte) {
            uint32_t code_point = cp437_code_point(static_cast<uint8_t>(byte));
            if (code_point < ASCII_FIRST_PRINTABLE || code_point > ASCII_LAST_PRINTABLE) {
                bytes.push_back({code_point, static_cast<uint8_t>(byte)});
            }
        }
        std::sort(bytes.begin(), bytes.end(), [](const GlyphByte& a, const GlyphByte& b) {
            return a.code_point < b.code_point;
        });
        return bytes;
    }();
    return table;
}

// The bytes of the character a lead byte begins; 0 for a byte no character begins with (a
// continuation byte, the lead of an overlong pair, bytes beyond Unicode).
size_t sequence_length(uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2) {
        return 0;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return lead < 0xF5 ? 4 : 0;
}

// The character at the start of text and its length in bytes; false when the bytes there
// are no UTF-8 (a stray continuation byte, a sequence cut short, an overlong form).
bool decode_utf8(std::string_view text, uint32_t& code_point, size_t& length) {
    auto lead = static_cast<uint8_t>(text[0]);
    length = sequence_length(lead);
    if (length == 0 || length > text.size()) {
        return false;
    }
    constexpr uint32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
    code_point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        code_point = code_point << 6 | (next & 0x3Fu);
    }
    return code_point >= SHORTEST[length];
}

bool byte_of(uint32_t code_point, uint8_t& byte) {
    if (code_point >= ASCII_FIRST_PRINTABLE && code_point <= ASCII_LAST_PRINTABLE) {
        byte = static_cast<uint8_t>(code_point);
        return true;
    }
    const std::vector<GlyphByte>& table = glyph_bytes();
    auto found = std::lower_bound(
        table.begin(), table.end(), code_point,
        [](const GlyphByte& entry, uint32_t wanted) { return entry.code_point < wanted; });
    if (found == table.end() || found->code_point != code_point) {
        return false;
    }
    byte = found->byte;
    return true;
}

} // namespace

bool cp437_from_utf8(std::string_view text, std::string& out) {
    out.clear();
    while (!text.empty()) {
        uint32_t code_point = 0;
        size_t length = 0;
        uint8_t byte = 0;
        if (!decode_utf8(text, code_point, length) || !byte_of(code_point, byte)) {
            return false;
        }
        out += static_cast<char>(byte);
        text.remove_prefix(length);
    }
    return true;
}
