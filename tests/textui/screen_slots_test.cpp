/*
 * Exercises the numbered screen slots and the palette fades on the emulated machine, judging them
 * by the text page, the cursor and the DAC that they leave. Tests that need only the end state run
 * on the plain headless backend, while the pacing test uses the recorder, which keeps a copy of
 * the DAC at every wait. The fades share FadeTable: after FadeOut it holds the palette found in
 * the DAC, and FadeIn brings those values back, so the order out, then in, matters.
 */
#include "textui/screen_slots.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "tests/textui/screen.h"
#include "textui/direct_output.h"

namespace textui {
namespace {

using textui_test::PageCopy;
using textui_test::TextAt;

// The index is written once and the three data writes follow it. The DAC takes them as red, green,
// blue, so their order must not change.
void SetDac(int entry, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::Out(pc::kDacWriteIndex, static_cast<std::uint8_t>(entry));
  pc::Out(pc::kDacData, red);
  pc::Out(pc::kDacData, green);
  pc::Out(pc::kDacData, blue);
}

// A palette in which every entry and every component differs.
FadeEntry Sample(int entry) {
  // Entries 0 to 63 keep each component within the DAC's 0 to 63. Entry 40 gives 40, 63 - 40 = 23
  // and 203 % 64 = 11.
  return {static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(63 - entry),
          static_cast<std::uint8_t>((entry * 5 + 3) % 64)};
}

void LoadSamplePalette() {
  for (int i = 0; i < 64; ++i) SetDac(i, Sample(i).red, Sample(i).green, Sample(i).blue);
}

TEST(ScreenSlots, RestoreGivesBackThePageAndTheCursor) {
  pc::headless::Start();
  DetectAdapter();
  PutText(1, 1, 0x1F, "first screen");
  pc::console::GotoXY(12, 7);
  SaveScreen(1);
  const auto first = PageCopy();

  ClearRow(1, 0, 4);
  PutText(30, 20, 0x4E, "second screen");
  pc::console::GotoXY(40, 22);
  // Slot 4 is filled before slot 1 is read back, so slots that overlapped would show up in the
  // first comparison.
  SaveScreen(4);
  const auto second = PageCopy();

  // Wipes the page, so that the text can only come back out of the slot.
  pc::console::ClrScr();
  RestoreScreen(1);
  EXPECT_EQ(PageCopy(), first);
  EXPECT_EQ(pc::console::WhereX(), 12);
  EXPECT_EQ(pc::console::WhereY(), 7);

  RestoreScreen(4);
  EXPECT_EQ(PageCopy(), second);
  EXPECT_EQ(pc::console::WhereX(), 40);
  EXPECT_EQ(pc::console::WhereY(), 22);
}

TEST(ScreenSlots, SlotsAlwaysHoldTheColourPage) {
  pc::headless::Start();
  // Mode 7 is the monochrome text mode, whose page lies apart from the colour page.
  pc::SetVideoMode(7);
  DetectAdapter();
  PutText(1, 1, 0x07, "mono");  // the direct writers use the monochrome page
  // A cell is one word: the attribute 0x1F in the high byte, the character in the low byte. It is
  // poked directly because PutText goes to the other page in this mode.
  pc::PokeWord(pc::kColourTextSegment, 0, 0x1F00 | 'C');
  SaveScreen(2);
  pc::PokeWord(pc::kColourTextSegment, 0, 0x0700 | ' ');
  RestoreScreen(2);
  EXPECT_EQ(TextAt(1, 1, 1), "C");
  // The restore must leave the monochrome page alone.
  EXPECT_EQ(textui_test::TextOf(pc::MonoTextPage(), 1, 1, 4), "mono");
}

// 0 and 5 lie just past either end of the valid range. Using them must be harmless, with the page
// and the cursor column left as they were.
TEST(ScreenSlots, NumbersOutsideOneToFourNameNoSlot) {
  pc::headless::Start();
  DetectAdapter();
  PutText(1, 1, 0x07, "kept");
  pc::console::GotoXY(9, 9);
  SaveScreen(0);
  SaveScreen(5);
  const auto before = PageCopy();
  RestoreScreen(0);
  RestoreScreen(5);
  EXPECT_EQ(PageCopy(), before);
  EXPECT_EQ(pc::console::WhereX(), 9);
}

// The expected value is saved * level / 63 in whole numbers: 40 * 31 / 63 is 1240 / 63, which
// truncates to 19. With level 1, 62 gives 0 but 63 still gives 1.
struct LevelCase {
  std::uint8_t saved, level, written;
};
class FadeLevelTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(FadeLevelTable, ScalesEverySavedIntensity) {
  pc::headless::Start();
  const LevelCase& c = GetParam();
  FadeTable.fill({c.saved, c.saved, c.saved});
  // One entry gets three different components, so that a swap of red, green and blue cannot pass
  // unnoticed.
  FadeTable[5] = {63, 0, c.saved};
  SetFadeLevel(c.level);
  const std::uint8_t* dac = pc::Dac();
  for (int i = 0; i < 64; ++i) {
    if (i == 5) continue;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(dac[3 * i + k], c.written) << "entry " << i;
  }
  EXPECT_EQ(dac[3 * 5 + 0], 63 * c.level / 63);
  EXPECT_EQ(dac[3 * 5 + 1], 0);
  EXPECT_EQ(dac[3 * 5 + 2], c.written);
}
INSTANTIATE_TEST_SUITE_P(Levels, FadeLevelTable,
                         ::testing::Values(LevelCase{40, 31, 19}, LevelCase{62, 1, 0}, LevelCase{63, 1, 1},
                                           LevelCase{40, 63, 40}, LevelCase{63, 0, 0}, LevelCase{40, 32, 20}),
                         [](const auto& test) {
                           // GoogleTest wants unique names of letters, digits and underscores,
                           // such as Saved40Level31.
                           return "Saved" + std::to_string(test.param.saved) + "Level" + std::to_string(test.param.level);
                         });

TEST(Fades, OutThenInEndsOnExactlyTheValuesRead) {
  pc::headless::Start();
  LoadSamplePalette();
  SetDac(64, 11, 22, 33);  // beyond the faded range
  FadeOut();
  const std::uint8_t* dac = pc::Dac();
  // The DAC is black by now, but the table must still hold the full values, or FadeIn would have
  // nothing to scale up from.
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(FadeTable[static_cast<std::size_t>(i)].red, Sample(i).red);
    EXPECT_EQ(FadeTable[static_cast<std::size_t>(i)].green, Sample(i).green);
    EXPECT_EQ(FadeTable[static_cast<std::size_t>(i)].blue, Sample(i).blue);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(dac[3 * i + k], 0) << "entry " << i << " is not black";
  }
  FadeIn();
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(dac[3 * i + 0], Sample(i).red);
    EXPECT_EQ(dac[3 * i + 1], Sample(i).green);
    EXPECT_EQ(dac[3 * i + 2], Sample(i).blue);
  }
  EXPECT_EQ(dac[3 * 64 + 0], 11);
  EXPECT_EQ(dac[3 * 64 + 2], 33);
}

// The DAC as it stood at each wait of a fade: 64 levels, the wait after each.
TEST(Fades, SixtyFourLevelsEachWayAtTheirPace) {
  // Recording starts first because it resets the machine, which would discard a palette loaded
  // earlier.
  textui_test::StartRecording();
  LoadSamplePalette();
  FadeOut();
  FadeIn();
  const auto& steps = textui_test::Steps;
  ASSERT_EQ(steps.size(), 128U);
  for (int k = 0; k < 128; ++k) {
    const bool out = k < 64;
    // The level runs 63 down to 0 for k = 0 to 63, then 0 up to 63 for k = 64 to 127, so black is
    // shown at two waits in a row.
    const int level = out ? 63 - k : k - 64;
    const textui_test::Step& step = steps[static_cast<std::size_t>(k)];
    EXPECT_EQ(step.micros, out ? 15000U : 20000U) << "step " << k;
    // Entry 40 holds (40, 23, 11).
    EXPECT_EQ(step.dac[3 * 40 + 0], 40 * level / 63) << "step " << k;
    // At k = 32 the level is 31, and 23 * 31 / 63 = 713 / 63 gives 11.
    EXPECT_EQ(step.dac[3 * 40 + 1], 23 * level / 63) << "step " << k;
    EXPECT_EQ(step.dac[3 * 40 + 2], 11 * level / 63) << "step " << k;
  }
  // The first level out and the last level in are the values read, unchanged.
  for (const std::size_t k : {std::size_t{0}, std::size_t{127}}) {
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(steps[k].dac[3 * i + 0], Sample(i).red);
      ASSERT_EQ(steps[k].dac[3 * i + 1], Sample(i).green);
      ASSERT_EQ(steps[k].dac[3 * i + 2], Sample(i).blue);
    }
  }
}

}  // namespace
}  // namespace textui
