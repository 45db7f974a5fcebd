// Code page 437 and Unicode: the display form of every byte, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::cp437 {

// The glyph shown for byte b: 00h as a blank, 01h..1Fh and 7Fh as their
// pictures (☺ ☻ ♥ … ⌂), 80h..FFh as in the code page.
char32_t ToUnicode(std::uint8_t b);
// The byte that shows code point c, or -1 when none does. Plain ASCII maps to
// itself (so 20h is the blank, not 00h); the control pictures map to their bytes.
int FromUnicode(char32_t c);

// Appends the UTF-8 form of c.
void AppendUtf8(std::string& out, char32_t c);
// The display form of CP437 bytes, as UTF-8.
std::string ToUtf8(std::string_view bytes);

}  // namespace pc::cp437
