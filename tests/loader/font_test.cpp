#include "loader/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixture_font.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"

namespace {

using loader::testing::MakeFont;

// "A" is 3 wide with a hole in the middle, "B" 5 wide, the space 2 wide.
const std::vector<std::uint8_t> kFont = MakeFont({
    {'A', 3, 1, {1, 0, 1}},
    {'B', 5, 1, {2, 2, 2, 2, 2}},
    {' ', 2, 1, {0, 0}},
});

class Font : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
  void TearDown() override { loader::FreeFont(); }
};

// Row y of the frame from column 0 to 39: "." for the untouched background,
// "a" for shade 1 (colour 85), "b" for shade 2 (colour 90).
std::string Row(int y) {
  std::string row;
  for (int x = 0; x < 40; ++x) {
    const std::uint8_t v = pc::GraphicsFrame()[y * 320 + x];
    row += v == 85 ? 'a' : v == 90 ? 'b' : v == 9 ? '.' : '?';
  }
  return row;
}

TEST_F(Font, DrawTextSpacingAndSkips) {
  struct Case {
    const char* text;
    const char* row;
  };
  const Case cases[] = {
      {"AB", "..........a.a.bbbbb....................."},
      {"A B", "..........a.a.......bbbbb..............."},      // the space as wide as "B" plus one
      {"A  B", "..........a.a..........bbbbb............"},     // first space: the space glyph plus one
      {"A\x01~aB", "..........a.a.bbbbb....................."},  // outside 32 to 93: no pen move
      {"A'B", "..........a.a..bbbbb...................."},      // no glyph: pen moves by one
      {"A ", "..........a.a..........................."},
  };
  loader::LoadFont(kFont);
  for (const Case& c : cases) {
    std::memset(pc::GraphicsFrame(), 9, pc::kFrameBytes);
    loader::DrawText(10, 3, c.text);
    EXPECT_EQ(Row(3), c.row) << c.text;
    EXPECT_EQ(Row(4), std::string(40, '.')) << c.text;
  }
}

TEST_F(Font, GlyphShadesMapToEveryFifthColourFrom85) {
  loader::LoadFont(MakeFont({{'#', 7, 1, {1, 2, 3, 4, 5, 6, 7}}}));
  loader::DrawGlyph(0, 0, '#');
  const std::uint8_t* frame = pc::GraphicsFrame();
  EXPECT_EQ(std::vector<std::uint8_t>(frame, frame + 7), (std::vector<std::uint8_t>{85, 90, 95, 100, 105, 110, 115}));
}

TEST_F(Font, LoadFontFillsTheGlyphTableAndAMissingSpace) {
  loader::LoadFont(MakeFont({{'A', 2, 3, {1, 2, 3, 4, 5, 6}}, {']', 1, 1, {7}}}));
  const loader::Glyph* a = loader::GlyphOf('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 2);
  EXPECT_EQ(a->height, 3);
  EXPECT_EQ(a->pixels[5], 6);
  EXPECT_NE(loader::GlyphOf(']'), nullptr);
  EXPECT_EQ(loader::GlyphOf('B'), nullptr);
  EXPECT_EQ(loader::GlyphOf(94), nullptr);
  const loader::Glyph* space = loader::GlyphOf(' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->width, 2);
  EXPECT_EQ(space->height, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(space->pixels[i], 0);

  loader::FreeFont();
  EXPECT_EQ(loader::GlyphOf('A'), nullptr);
  EXPECT_EQ(loader::GlyphOf(' '), nullptr);
}

}  // namespace
