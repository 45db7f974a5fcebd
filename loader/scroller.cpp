#include "loader/scroller.h"

#include <algorithm>
#include <cstring>

#include "loader/assets.h"
#include "loader/font.h"
#include "pc/memory.h"
#include "vga/primitives.h"

namespace loader {

pc::ShortString<255> ScrollText;
std::uint8_t ScrollBand[kBandBytes];
std::uint8_t ScrollIndex = 0;
std::uint8_t GlyphColumn = 0;

namespace {

std::uint8_t CharacterAt(std::uint8_t position) {
  return static_cast<std::uint8_t>(ScrollText[position - 1]);
}

}  // namespace

std::string_view StoredScrollText() {
  std::string_view text(reinterpret_cast<const char*>(mvt::data::ScrollText), mvt::data::ScrollTextSize);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

void InitScroller() {
  InitScroller({mvt::data::FontData, mvt::data::FontDataSize}, StoredScrollText());
}

void InitScroller(std::span<const std::uint8_t> font, std::string_view message) {
  vga::SetDacEntry(0, 0, 0, 0);
  LoadFont(font);
  GlyphColumn = 1;
  ScrollText = message;
  ScrollIndex = 1;
  std::fill(std::begin(ScrollBand), std::end(ScrollBand), 0);
}

void AdvanceScroll() {
  ++GlyphColumn;
  if (GlyphColumn > GlyphWidth(CharacterAt(ScrollIndex)) + 1) {
    GlyphColumn = 1;
    // Counted past the byte's range, so that a message of 255 characters
    // comes back to its first one instead of an index 0 before it.
    const std::size_t next = ScrollIndex + 1u;
    ScrollIndex = next > ScrollText.size() ? 1 : static_cast<std::uint8_t>(next);
  }
}

void FeedColumn(std::uint8_t c, std::uint8_t k, std::size_t x) {
  const Glyph* glyph = GlyphOf(c);
  if (glyph == nullptr) return;
  for (std::size_t row = 0; row < kBandRows; ++row) ScrollBand[row * kBandWidth + x] = 0;
  if (k > glyph->width) return;
  // Glyphs are at most 23 rows high, the room below band row 6; rows past the band are dropped.
  const std::size_t rows = std::min<std::size_t>(glyph->height, kBandRows - 1 - kGlyphTopRow);
  for (std::size_t r = 1; r <= rows; ++r) {
    ScrollBand[(r + kGlyphTopRow) * kBandWidth + x] = glyph->pixels[(r - 1) * glyph->width + k - 1];
  }
}

void ScrollerStep() {
  // One block move: the last two columns of each row take the first two of the row below.
  std::memmove(ScrollBand, ScrollBand + 2, kBandBytes - 2);
  ScrollBand[kBandBytes - 2] = 0;
  ScrollBand[kBandBytes - 1] = 0;
  AdvanceScroll();
  FeedColumn(CharacterAt(ScrollIndex), GlyphColumn, kBandWidth - 2);
  AdvanceScroll();
  FeedColumn(CharacterAt(ScrollIndex), GlyphColumn, kBandWidth - 1);
  std::memcpy(pc::GraphicsFrame() + kBandScreenRow * kBandWidth, ScrollBand, kBandBytes);
  vga::WaitRetrace();
}

}  // namespace loader
