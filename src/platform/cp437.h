// The VGA card's 8 by 16 font as Unicode: one glyph for each code page 437 byte, shared by
// every display that shows the page on the host.
#pragma once

#include <cstdint>

// The glyph of a byte as a UTF-8 string (never empty; bytes 0 and 255 are a space).
const char* cp437_glyph(uint8_t byte);
