// Code page 437 as the terminal shows it and as keys are typed in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc::terminal {

// The Unicode form a cell holding `ch` shows (the glyphs of the control range
// included, so that no byte of the page can reach the terminal as a control).
char32_t Glyph(std::uint8_t ch);
// Appends the glyph of `ch` in UTF-8.
void AppendGlyph(std::string& out, std::uint8_t ch);

// The byte a typed character stands for, or nothing when code page 437 has no
// form for it.
std::optional<std::uint8_t> FromUnicode(char32_t c);

}  // namespace pc::terminal
