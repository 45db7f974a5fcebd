// Code page 437 and Unicode: the display form of every byte, and back.
#pragma once

#include <cstddef>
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

// One character read from the front of UTF-8 text.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 0;  // bytes it takes; 0 when malformed
  bool truncated = false;  // malformed only because the text ends inside it
};
// Reads the character text starts with (text not empty). Only the shortest
// form of a code point up to U+10FFFF, surrogates excepted, is UTF-8: a stray
// continuation byte, an overlong form or a missing byte is malformed.
Utf8Char DecodeUtf8(std::string_view text);
// Bytes that follow a character's first byte b; -1 when b starts none.
int Utf8Tail(std::uint8_t b);

}  // namespace pc::cp437
