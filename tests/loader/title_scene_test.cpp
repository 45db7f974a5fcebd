/*
 * Checks the title scene's palette gradient and its magnified logo through the emulated DAC and
 * frame buffer. The gradient moves by rewriting DAC entries while the backdrop's pixels stay put,
 * so those tests clear the entries, reveal the ramps and then cycle them, in that order. The logo
 * tests fill the frame with 250, a value none of their images contains, so that whatever was drawn
 * stands out.
 */
#include "loader/title_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "loader/scene_one.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "vga/primitives.h"

namespace {

class TitleScene : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
};

bool IsBlack(int entry) { return pc::Dac()[3 * entry] == 0 && pc::Dac()[3 * entry + 1] == 0 && pc::Dac()[3 * entry + 2] == 0; }

// Row 0 and row 100 of the backdrop, through the DAC.
bool RowsZeroAndHundredBlack() {
  const std::uint8_t* frame = pc::GraphicsFrame();
  return IsBlack(frame[0]) && IsBlack(frame[100 * 320]);
}

TEST_F(TitleScene, RowsZeroAndHundredStayBlackWhileTheGradientMoves) {
  // Starting from an all-white DAC makes an entry that the two clears miss show up as not black.
  // White has to be set before them, or it would undo their work.
  vga::Palette white{};
  white.fill(63);
  vga::SetPalette(white);
  loader::ClearBarEntries();
  loader::ClearTitleEntries();
  loader::DrawTitleBackdrop();
  EXPECT_TRUE(RowsZeroAndHundredBlack());
  loader::RevealTitleGradient();
  EXPECT_TRUE(RowsZeroAndHundredBlack());
  // The ramps repeat after 100 cycles, so 150 passes through every phase.
  for (int frame = 0; frame < 150; ++frame) {
    loader::CycleTitleGradient();
    ASSERT_TRUE(RowsZeroAndHundredBlack()) << "cycle " << frame;
  }
}

TEST_F(TitleScene, GradientRevealsThenMovesTowardsTheMiddle) {
  loader::ClearTitleEntries();
  loader::RevealTitleGradient();
  const std::uint8_t* dac = pc::Dac();
  // Rows 1 to 99 (entries 51 to 149) and rows 199 down to 101 (249 down to 151).
  EXPECT_EQ(dac[3 * 51], 1);
  // Each ramp climbs from 1 to 50 and falls back to 1 over its 99 rows; entry 100 is screen row
  // 50, the peak.
  EXPECT_EQ(dac[3 * 100], 50);
  EXPECT_EQ(dac[3 * 149], 1);
  EXPECT_EQ(dac[3 * 249], 1);
  EXPECT_EQ(dac[3 * 151], 1);
  EXPECT_EQ(std::vector<std::uint8_t>(dac + 3 * 16, dac + 3 * 17), (std::vector<std::uint8_t>{4, 4, 4}));
  EXPECT_EQ(std::vector<std::uint8_t>(dac + 3 * 30, dac + 3 * 32), (std::vector<std::uint8_t>{60, 60, 60, 63, 63, 63}));
  loader::CycleTitleGradient();
  EXPECT_EQ(dac[3 * 51], 0);  // the ramps' last value came round to the first place
  EXPECT_EQ(dac[3 * 52], 1);
  EXPECT_EQ(dac[3 * 249], 0);
  EXPECT_EQ(dac[3 * 248], 1);
  // With the cycle above this makes 100, one full turn of the ramps.
  for (int frame = 1; frame < 100; ++frame) loader::CycleTitleGradient();
  EXPECT_EQ(dac[3 * 51], 1);  // back where the reveal left it
  EXPECT_EQ(dac[3 * 100], 50);
}

struct Extent {
  // These starting values lie outside the screen on the far side, so the first drawn pixel
  // replaces all four; an empty frame keeps them.
  int left = 320, right = -1, top = 200, bottom = -1;
  bool operator==(const Extent&) const = default;
};

Extent DrawnExtent(std::uint8_t background) {
  Extent e;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (pc::GraphicsFrame()[y * 320 + x] == background) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

TEST_F(TitleScene, LogoExtentsAndTransposition) {
  std::vector<std::uint8_t> full(902, 19);
  full[0] = full[1] = 30;
  std::vector<std::uint8_t> single(902, 0);
  // Pixels follow two header bytes, 30 to an image row. With zero as transparent, only this one is
  // drawn.
  single[2 + 30 * 29 + 0] = 20;  // image row 29, column 0
  struct Case {
    int s;
    const std::vector<std::uint8_t>* image;
    Extent extent;
  };
  // The 30 x 30 image covers 30s x 30s pixels. At s 5 it starts at column 85, so image row 29
  // begins at 85 + 29 x 5 = 230 and fills columns 230 to 234.
  const Case cases[] = {
      {1, &full, {149, 178, 75, 104}},
      {5, &full, {85, 234, 15, 164}},
      {1, &single, {178, 178, 75, 75}},  // image rows run across the screen
      {5, &single, {230, 234, 15, 19}},
  };
  for (const Case& c : cases) {
    std::memset(pc::GraphicsFrame(), 250, pc::kFrameBytes);
    loader::DrawLogo(c.s, c.image->data());
    EXPECT_EQ(DrawnExtent(250), c.extent) << "s " << c.s;
  }
}

TEST_F(TitleScene, LargerLogoLeavesTheSmallerVisibleWhereItIsTransparent) {
  std::vector<std::uint8_t> small(902, 19);
  std::vector<std::uint8_t> large(902, 0);
  // Image row 15 starts at column 85 + 15 x 5 = 160, and image column 15 at screen row 15 + 15 x 5
  // = 90.
  large[2 + 30 * 15 + 15] = 25;  // one pixel covering the middle at magnification 5
  std::memset(pc::GraphicsFrame(), 250, pc::kFrameBytes);
  loader::DrawLogo(1, small.data());
  loader::DrawLogo(5, large.data());
  const std::uint8_t* frame = pc::GraphicsFrame();
  EXPECT_EQ(frame[75 * 320 + 149], 19);   // top left of the small drawing
  EXPECT_EQ(frame[90 * 320 + 160], 25);   // covered by the large pixel, columns 160 to 164
  EXPECT_EQ(frame[94 * 320 + 164], 25);   // and rows 90 to 94
  EXPECT_EQ(frame[90 * 320 + 165], 19);
  EXPECT_EQ(frame[95 * 320 + 160], 19);
  EXPECT_EQ(frame[74 * 320 + 149], 250);  // backdrop
}

}  // namespace
