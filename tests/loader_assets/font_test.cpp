// The font block the loader splits into glyphs at start-up.
#include <gtest/gtest.h>

#include <set>

#include "tests/loader_assets/assets.h"

namespace {

using loader_assets::Font;
using loader_assets::FontRecords;
using loader_assets::GlyphRecord;

std::set<int> ExpectedCodes() {
  std::set<int> codes;
  for (int c = 32; c <= 93; ++c) codes.insert(c);
  for (int c : {39, 40, 41, 47, 59, 60, 62, 92}) codes.erase(c);
  return codes;
}

TEST(FontData, HeaderFieldsAreMarkedAndTwentyBytesLong) {
  const auto block = Font();
  ASSERT_GE(block.size(), 20u);
  // FEh before the tag, the two digits, the name, and after the name.
  EXPECT_EQ(block[0], 0xFE);
  EXPECT_EQ(block[4], 0xFE);
  EXPECT_EQ(block[7], 0xFE);
  EXPECT_EQ(block[16], 0xFE);
}

TEST(FontData, RecordsFillTheBlockExactly) {
  std::size_t end = 0;
  const auto records = FontRecords(Font(), &end);
  EXPECT_EQ(Font().size(), 15610u);
  EXPECT_EQ(end, Font().size()) << "the last record must end exactly at the end of the block";
}

TEST(FontData, CarriesEachCodeOfTheSetOnceWithItsSize) {
  std::multiset<int> seen;
  for (const GlyphRecord& g : FontRecords(Font())) {
    seen.insert(g.code);
    EXPECT_EQ(g.width, g.code == '"' ? 17 : 15) << "glyph " << g.code;
    EXPECT_EQ(g.height, 19) << "glyph " << g.code;
  }
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), ExpectedCodes());
  EXPECT_EQ(seen.size(), ExpectedCodes().size()) << "a code is given twice";
}

TEST(FontData, ShadesStayWithinTheRampAndTheSpaceIsBlank) {
  for (const GlyphRecord& g : FontRecords(Font())) {
    int drawn = 0;
    for (unsigned char v : g.pixels) {
      EXPECT_LE(v, 7) << "glyph " << g.code;
      drawn += v != 0;
    }
    if (g.code == ' ')
      EXPECT_EQ(drawn, 0);
    else
      EXPECT_GT(drawn, 0) << "glyph " << g.code << " draws nothing";
  }
}

// Letters and digits stand on one baseline and share one cap height, inside
// the outline (shade 1) that runs round every letter body.
TEST(FontData, LettersAndDigitsShareTopAndBaseline) {
  for (const GlyphRecord& g : FontRecords(Font())) {
    const bool alnum = (g.code >= '0' && g.code <= '9') || (g.code >= 'A' && g.code <= 'Z');
    if (!alnum) continue;
    int top = -1, bottom = -1;
    for (int r = 0; r < g.height; ++r)
      for (int k = 0; k < g.width; ++k)
        if (g.Pixel(r, k) > 1) {
          if (top < 0) top = r;
          bottom = r;
        }
    EXPECT_EQ(top, 1) << "glyph " << static_cast<char>(g.code);
    EXPECT_EQ(bottom, 17) << "glyph " << static_cast<char>(g.code);
  }
}

}  // namespace
