// The Unicode character of each code page 437 byte, taken from the one glyph table.
#pragma once

#include "platform/glyphs/cp437.h"

#include <cstdint>

// Decodes the first character of a UTF-8 text that cp437_glyph gave.
constexpr uint32_t utf8_code_point(const char* text) {
    auto lead = static_cast<uint8_t>(text[0]);
    if (lead < 0x80) {
        return lead;
    }
    int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    uint32_t value = lead & (0x3Fu >> continuation);
    for (int i = 1; i <= continuation; ++i) {
        value = value << 6 | (static_cast<uint8_t>(text[i]) & 0x3Fu);
    }
    return value;
}

inline uint32_t cp437_code_point(uint8_t byte) {
    return utf8_code_point(cp437_glyph(byte));
}
