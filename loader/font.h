// The loader's multicolour bitmap font: one pixel buffer per glyph, drawn
// transparently with its shades mapped to palette entries 85, 90, ..., 115.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "pc/short_string.h"

namespace loader {

inline constexpr std::uint8_t kFirstCode = 32;
inline constexpr std::uint8_t kLastCode = 93;
inline constexpr std::size_t kFontHeaderBytes = 20;

struct Glyph {
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t loaded = 0;
  std::unique_ptr<std::uint8_t[]> pixels;
};

// Glyphs for the codes 32 to 93, index code - 32.
extern Glyph FontGlyphs[kLastCode - kFirstCode + 1];

// The glyph of a character, or nullptr for a code outside 32 to 93 or one
// that is not loaded (such a character counts as width 0, height 0).
const Glyph* GlyphOf(std::uint8_t code);
std::uint8_t GlyphWidth(std::uint8_t code);

// Fills FontGlyphs from the font stored in the program.
void LoadFont();
// The same from another font block in the same format (header, then records).
void LoadFont(std::span<const std::uint8_t> font);
void FreeFont();

void DrawGlyph(std::uint16_t x, std::uint16_t y, std::uint8_t code);
void DrawText(std::uint16_t x, std::uint16_t y, const pc::ShortString<255>& text);

}  // namespace loader
