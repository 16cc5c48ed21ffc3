// The VGA card's 8 by 16 font as Unicode: one glyph for each code page 437 byte, shared by
// every display that shows the page on the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The glyph of a byte as a UTF-8 string (never empty; bytes 0 and 255 are a space).
const char* cp437_glyph(uint8_t byte);

// The reverse of the glyph table: the code page 437 bytes of a UTF-8 text whose every
// character is on the page, printable ASCII or a glyph of the VGA font (a space is byte 32).
// False on bytes that are no UTF-8, on a control character, and on a character the font has
// no byte for.
bool cp437_from_utf8(std::string_view text, std::string& out);
