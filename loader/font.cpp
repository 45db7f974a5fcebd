/*
 * Unpacks the stored font into a table of glyphs and draws proportional text from it. LoadFont has
 * to run before any drawing. Lookups go through GlyphOf, so a code that is out of range or not
 * loaded draws nothing and has width 0; FreeFont puts the loaded glyphs back into that state.
 */
#include "loader/font.h"

#include <algorithm>

#include "loader/assets.h"
#include "vga/primitives.h"

namespace loader {

Glyph FontGlyphs[kLastCode - kFirstCode + 1];

const Glyph* GlyphOf(std::uint8_t code) {
  if (code < kFirstCode || code > kLastCode) return nullptr;
  const Glyph& glyph = FontGlyphs[code - kFirstCode];
  return glyph.loaded != 0 ? &glyph : nullptr;
}

std::uint8_t GlyphWidth(std::uint8_t code) {
  const Glyph* glyph = GlyphOf(code);
  return glyph != nullptr ? glyph->width : 0;
}

void LoadFont() { LoadFont({mvt::data::FontData, mvt::data::FontDataSize}); }

// After the header, each record is a code, a width, a height and one byte per pixel: an 8 x 10
// glyph takes 3 + 80 bytes. A repeated code replaces the earlier glyph.
void LoadFont(std::span<const std::uint8_t> font) {
  std::size_t at = kFontHeaderBytes;
  // The stored font ends with a whole record; a record cut short by the end of
  // the block is dropped rather than read past it.
  while (at + 3 <= font.size()) {
    const std::uint8_t code = font[at];
    const std::uint8_t width = font[at + 1];
    const std::uint8_t height = font[at + 2];
    at += 3;
    const std::size_t size = static_cast<std::size_t>(width) * height;
    if (at + size > font.size()) break;
    if (code >= kFirstCode && code <= kLastCode) {
      Glyph& glyph = FontGlyphs[code - kFirstCode];
      glyph.width = width;
      glyph.height = height;
      glyph.loaded = 1;
      glyph.pixels = std::make_unique<std::uint8_t[]>(size);
      std::copy_n(font.data() + at, size, glyph.pixels.get());
    }
    // Steps over the pixels of codes outside the table too, so the next record is still found.
    at += size;
  }
  // A font without a space gets a blank one the size of 'A'; make_unique zeroes its pixels.
  Glyph& space = FontGlyphs[' ' - kFirstCode];
  if (space.loaded == 0) {
    const Glyph& a = FontGlyphs['A' - kFirstCode];
    space.width = a.width;
    space.height = a.height;
    space.loaded = 1;
    space.pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(a.width) * a.height);
  }
}

void FreeFont() {
  for (Glyph& glyph : FontGlyphs) {
    if (glyph.loaded == 0) continue;
    glyph.pixels.reset();
    glyph.loaded = 0;
  }
}

void DrawGlyph(std::uint16_t x, std::uint16_t y, std::uint8_t code) {
  const Glyph* glyph = GlyphOf(code);
  if (glyph == nullptr) return;
  for (unsigned r = 1; r <= glyph->height; ++r) {
    for (unsigned k = 1; k <= glyph->width; ++k) {
      const std::uint8_t v = glyph->pixels[(r - 1) * glyph->width + k - 1];
      // Zero pixels leave the screen as it is. Others become colour 5 * v + 80: 1 gives 85, 35
      // gives 255, and larger values wrap.
      if (v == 0) continue;
      vga::PutPixel(static_cast<std::uint16_t>(x + k - 1), static_cast<std::uint16_t>(y + r - 1),
                    static_cast<std::uint8_t>(5 * v + 80));
    }
  }
}

void DrawText(std::uint16_t x, std::uint16_t y, const pc::ShortString<255>& text) {
  std::uint16_t pen = x;
  for (std::size_t p = 0; p < text.size(); ++p) {
    const auto c = static_cast<std::uint8_t>(text[p]);
    if (c < kFirstCode || c > kLastCode) continue;
    if (c == ' ') {
      if (p + 1 >= text.size()) return;  // a space at the end ends the drawing
      // A space is as wide as the character after it: before a glyph 10 pixels wide the pen moves
      // 11.
      pen = static_cast<std::uint16_t>(pen + GlyphWidth(static_cast<std::uint8_t>(text[p + 1])) + 1);
      continue;
    }
    DrawGlyph(pen, y, c);
    pen = static_cast<std::uint16_t>(pen + GlyphWidth(c) + 1);
  }
}

}  // namespace loader
