/*
 * Checks the loader's first scene by what it leaves in the emulated VGA DAC and frame buffer. The
 * fixture starts the headless platform and sets the scene palette; the tests then fill the globals
 * they depend on, such as FrameCount or MusicStatus, before the call that reads them. The backdrop
 * gives each row from 50 down its own palette entry, so bars are checked as recoloured entries,
 * while the equalizer is checked as pixels.
 */
#include "loader/scene_one.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/flow.h"
#include "music/hsc.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

class SceneOne : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::Start();
    loader::SetSceneOnePalette();
  }
};

std::vector<std::uint8_t> DacEntry(int e) { return std::vector<std::uint8_t>(pc::Dac() + 3 * e, pc::Dac() + 3 * e + 3); }

TEST_F(SceneOne, BarPositionsFollowTheSinePathAndTheCounterWrap) {
  struct Case {
    std::int16_t frameCount;
    std::int16_t pos[5];
  };
  // The positions follow 80 + 50 x sin((FrameCount + 5 x bar) / 10), with the product cut towards
  // zero and the sum held to 16 bits. For 32767 and bar 1 the sum wraps to -32764, the product is
  // -13.87 and the bar stands at 67.
  const Case cases[] = {
      {0, {103, 122, 129, 125, 109}},
      {1, {108, 124, 129, 123, 105}},
      {30, {63, 43, 32, 33, 45}},  // sin(3.5) x 50 = -17.5 is cut to -17
      {32767, {67, 45, 33, 32, 43}},
      {-32768, {62, 42, 31, 33, 46}},  // the frame after 32767
  };
  for (const Case& c : cases) {
    loader::FrameCount = c.frameCount;
    loader::UpdateCopperBars();
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(loader::BarPos[b], c.pos[b - 1]) << c.frameCount << " bar " << b;
  }
}

TEST_F(SceneOne, BarsLightTheirSixEntriesAndTheLaterBarWinsAnOverlap) {
  EXPECT_EQ(std::vector<std::uint8_t>(loader::BarShade + 1, loader::BarShade + 7),
            (std::vector<std::uint8_t>{23, 31, 39, 31, 23, 15}));
  loader::ClearBarEntries();
  loader::FrameCount = 8;  // green and red both at 128
  loader::UpdateCopperBars();
  ASSERT_EQ(loader::BarPos[1], 128);
  ASSERT_EQ(loader::BarPos[2], 128);
  // A bar at position p lights entries 41 + p to 46 + p, so 128 gives 169 to 174; entry 40 + p
  // just before it stays black.
  for (int k = 1; k <= 6; ++k) {
    const std::uint8_t v = loader::BarShade[k];
    EXPECT_EQ(DacEntry(168 + k), (std::vector<std::uint8_t>{v, 0, 0})) << k;  // red over green
  }
  const int yellow = 40 + loader::BarPos[5];
  EXPECT_EQ(DacEntry(yellow + 1), (std::vector<std::uint8_t>{23, 23, 0}));
  EXPECT_EQ(DacEntry(yellow), (std::vector<std::uint8_t>{0, 0, 0}));
  loader::ClearBarEntries();
  for (int e = 41; e <= 190; ++e) EXPECT_EQ(DacEntry(e), (std::vector<std::uint8_t>{0, 0, 0})) << e;
}

TEST_F(SceneOne, PaletteAndBackdrop) {
  EXPECT_EQ(DacEntry(1), (std::vector<std::uint8_t>{0, 13, 0}));
  EXPECT_EQ(DacEntry(8), (std::vector<std::uint8_t>{0, 5, 0}));  // 69 keeps its low six bits
  EXPECT_EQ(DacEntry(16), (std::vector<std::uint8_t>{12, 0, 0}));
  EXPECT_EQ(DacEntry(40), (std::vector<std::uint8_t>{60, 0, 0}));
  std::memset(pc::GraphicsFrame(), 3, pc::kFrameBytes);
  loader::DrawBarBackdrop();
  const std::uint8_t* frame = pc::GraphicsFrame();
  // The backdrop starts at row 50, and row y holds entry y - 9: row 120 gives 111.
  EXPECT_EQ(frame[49 * 320 + 319], 3);
  EXPECT_EQ(frame[50 * 320], 41);
  EXPECT_EQ(frame[120 * 320 + 160], 111);
  EXPECT_EQ(frame[199 * 320 + 319], 190);
}

// Rows 44 to 76 of channel 1's column (x 32), top to bottom: "." the old
// content, "0" black, "r" a colour of 16 upwards.
std::string Column() {
  std::string column;
  for (int y = 44; y <= 76; ++y) {
    const std::uint8_t v = pc::GraphicsFrame()[y * 320 + 32];
    column += v == 9 ? '.' : v == 0 ? '0' : (v == 16 + (74 - y) ? 'r' : '?');
  }
  return column;
}

TEST_F(SceneOne, EqualizerColumnFollowsTheLevel) {
  struct Case {
    std::uint8_t level;
    const char* column;  // rows 44 to 76
  };
  // A level n from 1 to 15 lights 2n - 1 rows upwards from row 74: 7 gives rows 62 to 74 in
  // colours 28 down to 16.
  const Case cases[] = {
      {255, "................................."},  // nothing drawn
      {0, ".0000000000000000000000000000000."},    // rows 45 to 75 blanked
      {1, ".00000000000000000000000000000r.."},
      {7, ".00000000000000000rrrrrrrrrrrrr.."},
      {15, ".0rrrrrrrrrrrrrrrrrrrrrrrrrrrrr.."},   // up to colour 44, row 45 cleared
  };
  for (const Case& c : cases) {
    std::memset(pc::GraphicsFrame(), 9, pc::kFrameBytes);
    // Silences the other channels, so their columns must keep the 9s.
    std::memset(loader::MusicStatus, music::kNoLevel, music::kStatusBytes);
    loader::MusicStatus[music::kLevelsOffset] = c.level;
    loader::DrawEqualizer();
    EXPECT_EQ(Column(), c.column) << int(c.level);
    for (int i = 2; i <= 9; ++i) EXPECT_EQ(pc::GraphicsFrame()[60 * 320 + 32 * i], 9) << i;
  }
}

}  // namespace
