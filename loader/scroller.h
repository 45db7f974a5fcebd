// The first scene's scroller: a 320 x 30 band fed column by column at its
// right edge from the message, moved two pixels left per frame and shown over
// screen rows 11 to 40.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/short_string.h"

namespace loader {

inline constexpr std::size_t kBandWidth = 320;
inline constexpr std::size_t kBandRows = 30;
inline constexpr std::size_t kBandBytes = kBandWidth * kBandRows;
inline constexpr std::uint16_t kBandScreenRow = 11;
inline constexpr std::size_t kGlyphTopRow = 6;  // glyph row r lands on band row r + 6 (1-based)

extern pc::ShortString<255> ScrollText;
extern std::uint8_t ScrollBand[kBandBytes];
extern std::uint8_t ScrollIndex;  // 1-based position in ScrollText of the character being fed
extern std::uint8_t GlyphColumn;  // 1-based column of that character; width + 1 is its gap

// The message stored in the program, without a trailing line end.
std::string_view StoredScrollText();

// Black background, the stored font, the stored message, an empty band.
void InitScroller();
// The same with another font block and message.
void InitScroller(std::span<const std::uint8_t> font, std::string_view message);

void AdvanceScroll();
// Puts column k of character c into band column x (318 or 319).
void FeedColumn(std::uint8_t c, std::uint8_t k, std::size_t x);
// Shift, two new columns, show, wait for the next retrace.
void ScrollerStep();

}  // namespace loader
