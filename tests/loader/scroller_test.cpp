#include "loader/scroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixture_font.h"
#include "loader/font.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"

namespace {

using loader::ScrollBand;
using loader::testing::MakeFont;

// One-row glyphs whose columns are numbered, so the band shows which column
// of which character was fed where.
const std::vector<std::uint8_t> kFont = MakeFont({
    {'A', 2, 1, {1, 2}},
    {'B', 3, 1, {3, 4, 5}},
});

constexpr std::size_t kGlyphRow = 7;  // glyph row 1 lands on band row 7

class Scroller : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
  void TearDown() override { loader::FreeFont(); }
};

std::uint8_t& Band(std::size_t row, std::size_t column) { return ScrollBand[row * loader::kBandWidth + column]; }

// The last `count` columns of band row `row`.
std::vector<std::uint8_t> RowEnd(std::size_t row, std::size_t count) {
  return std::vector<std::uint8_t>(&Band(row, loader::kBandWidth - count), &Band(row, loader::kBandWidth - 1) + 1);
}

TEST_F(Scroller, FirstCharacterEntersFromItsSecondColumnAndTheMessageWraps) {
  loader::InitScroller(kFont, "AB");
  for (int i = 0; i < 7; ++i) loader::ScrollerStep();
  // A2, A's gap, B1 B2 B3, B's gap, then A again from its first column.
  EXPECT_EQ(RowEnd(kGlyphRow, 14), (std::vector<std::uint8_t>{2, 0, 3, 4, 5, 0, 1, 2, 0, 3, 4, 5, 0, 1}));
  EXPECT_EQ(RowEnd(kGlyphRow - 1, 14), std::vector<std::uint8_t>(14, 0));
  EXPECT_EQ(RowEnd(kGlyphRow + 1, 14), std::vector<std::uint8_t>(14, 0));
}

TEST_F(Scroller, CharacterWithoutAGlyphTakesOneColumnShowingWhatTheShiftCarriedIn) {
  loader::InitScroller(kFont, "A'B");
  for (std::size_t row = 0; row < loader::kBandRows; ++row) {
    Band(row, 2) = static_cast<std::uint8_t>(100 + row);
    Band(row, 3) = static_cast<std::uint8_t>(150 + row);
  }
  loader::ScrollerStep();  // A2 and A's gap
  loader::ScrollerStep();  // the apostrophe, then B1
  for (std::size_t row = 0; row < loader::kBandRows; ++row) {
    const std::uint8_t carried = row + 1 < loader::kBandRows ? static_cast<std::uint8_t>(100 + row + 1) : 0;
    EXPECT_EQ(Band(row, 318), carried) << "row " << row;
    EXPECT_EQ(Band(row, 319), row == kGlyphRow ? 3 : 0) << "row " << row;
  }
  loader::ScrollerStep();
  EXPECT_EQ(RowEnd(kGlyphRow, 2), (std::vector<std::uint8_t>{4, 5}));
}

TEST_F(Scroller, StepShiftsTheBandAsOneBlockAndShowsItOverRows11To40) {
  loader::InitScroller(kFont, "A");
  for (std::size_t i = 0; i < loader::kBandBytes; ++i) ScrollBand[i] = static_cast<std::uint8_t>(i % 251);
  std::memset(pc::GraphicsFrame(), 7, pc::kFrameBytes);
  loader::ScrollerStep();
  const std::uint8_t* frame = pc::GraphicsFrame();
  EXPECT_EQ(frame[10 * 320 + 319], 7);
  EXPECT_EQ(frame[41 * 320], 7);
  EXPECT_EQ(std::memcmp(frame + 11 * 320, ScrollBand, loader::kBandBytes), 0);
  // Inside a row the pixels moved two to the left; row 5 ends with row 6's first two.
  EXPECT_EQ(Band(5, 0), (5 * 320 + 2) % 251);
  EXPECT_EQ(Band(5, 317), (5 * 320 + 319) % 251);
}

TEST_F(Scroller, MessageIsCutTo255CharactersAndStillWrapsToItsFirst) {
  loader::InitScroller(kFont, "B" + std::string(299, 'A'));
  EXPECT_EQ(loader::ScrollText.size(), 255u);
  // B2 B3 and its gap, 254 times A1 A2 and a gap: 765 columns, then B again from its first.
  for (int i = 0; i < 385; ++i) loader::ScrollerStep();
  EXPECT_EQ(RowEnd(kGlyphRow, 7), (std::vector<std::uint8_t>{2, 0, 3, 4, 5, 0, 1}));
  EXPECT_EQ(loader::ScrollIndex, 2);
}

}  // namespace
