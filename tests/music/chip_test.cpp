// The watched chip: what reaches the emulator, with and without the fade,
// and how loud the emulator sounds when faded.
#include "music/chip.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "music/emulator.h"
#include "tests/support/scratch.h"

namespace music {
namespace {

// Records what arrives at the chip.
class RecordingOpl : public Copl {
 public:
  void write(int reg, int val) override {
    writes.emplace_back(reg, val);
    regs[reg] = val;
  }
  void init() override { writes.clear(); }

  std::vector<std::pair<int, int>> writes;
  std::map<int, int> regs;
};

TEST(WatchedChip, PassesWritesThroughUnchangedWhenNotFading) {
  RecordingOpl opl;
  WatchedChip chip(opl);
  chip.write(0x43, 0x85);
  chip.write(0xB0, 0x31);
  ASSERT_EQ(opl.writes.size(), 2u);
  EXPECT_EQ(opl.writes[0], std::make_pair(0x43, 0x85));
  EXPECT_EQ(opl.writes[1], std::make_pair(0xB0, 0x31));
  EXPECT_EQ(chip.Meter().shadow[0x43], 0x85);
}

TEST(WatchedChip, FadeRaisesTheOutputOperatorsAndKeepsKeyScaling) {
  RecordingOpl opl;
  WatchedChip chip(opl);
  chip.write(0xC0, 0x0A);  // channel 0: frequency modulation, carrier alone sounds
  chip.write(0xC3, 0x01);  // channel 3: both operators sound
  chip.write(0x40, 0x10);
  chip.write(0x43, 0x80 | 0x05);
  chip.write(0x48, 0x3C);
  chip.write(0x4B, 0x02);
  opl.writes.clear();

  chip.SetFade(10);
  EXPECT_EQ(opl.regs[0x40], 0x10) << "a modulating operator keeps its level";
  EXPECT_EQ(opl.regs[0x43], 0x80 | 15);
  EXPECT_EQ(opl.regs[0x48], 63) << "capped at the quietest";
  EXPECT_EQ(opl.regs[0x4B], 12);
  for (const auto& [reg, val] : opl.writes) {
    EXPECT_NE(reg, 0x40) << "only output operators are re-sent";
  }

  // The player's own writes during the fade are faded too, but the levels
  // are worked out from what the player wrote.
  chip.write(0x43, 0x00);
  EXPECT_EQ(opl.regs[0x43], 10);
  EXPECT_EQ(chip.Meter().shadow[0x43], 0x00);

  chip.SetFade(kMaxFadeSteps + 20);
  EXPECT_EQ(chip.Fade(), kMaxFadeSteps);
  EXPECT_EQ(opl.regs[0x43], 63);
  EXPECT_EQ(opl.regs[0x4B], 63);
}

TEST(WatchedChip, RhythmModeFadesTheHiHatAndTomOperators) {
  RecordingOpl opl;
  WatchedChip chip(opl);
  chip.write(0xBD, 0x20);
  chip.write(0xC7, 0x00);
  chip.write(0x51, 0x04);  // channel 7 modulator: the hi-hat
  chip.write(0x52, 0x06);  // channel 8 modulator: the tom
  chip.write(0x50, 0x08);  // channel 6 modulator still only modulates
  chip.SetFade(3);
  EXPECT_EQ(opl.regs[0x51], 7);
  EXPECT_EQ(opl.regs[0x52], 9);
  EXPECT_EQ(opl.regs[0x50], 8);
}

double Rms(Copl& opl, int frames) {
  std::vector<short> buf(2 * static_cast<std::size_t>(frames));
  opl.update(buf.data(), frames);
  double sum = 0;
  for (short s : buf) sum += double(s) * s;
  return std::sqrt(sum / double(buf.size()));
}

// On each emulation the setting chooses.
class OnEmulator : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { env_.Set("PC_OPL", GetParam()); }
  test_support::Env env_;
};

TEST_P(OnEmulator, FullFadeIsFortyDecibelsQuieter) {
  const auto emulator = MakeEmulator(49716);
  Copl& opl = *emulator;
  WatchedChip chip(opl);
  chip.init();
  chip.write(0x01, 0x20);
  // A sustained sine on channel 0 with a little modulation.
  chip.write(0x20, 0x21);
  chip.write(0x23, 0x21);
  chip.write(0x40, 0x20);
  chip.write(0x43, 0x00);
  chip.write(0x60, 0xF0);
  chip.write(0x63, 0xF0);
  chip.write(0x80, 0x00);
  chip.write(0x83, 0x00);
  chip.write(0xC0, 0x00);
  chip.write(0xA0, 0x6B);
  chip.write(0xB0, 0x31);
  Rms(opl, 2000);  // past the attack
  const double loud = Rms(opl, 20000);
  chip.SetFade(kMaxFadeSteps);
  Rms(opl, 2000);
  const double faded = Rms(opl, 20000);
  ASSERT_GT(loud, 1000.0);
  EXPECT_LT(20 * std::log10(faded / loud), -40.0);
  // Both sides sound.
  std::vector<short> both(2 * 1000);
  chip.SetFade(0);
  Rms(opl, 2000);
  opl.update(both.data(), 1000);
  double left = 0, right = 0;
  for (std::size_t i = 0; i < both.size(); i += 2) {
    left += std::abs(both[i]);
    right += std::abs(both[i + 1]);
  }
  EXPECT_GT(left, 0.0);
  EXPECT_NEAR(right / left, 1.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Emulations, OnEmulator, ::testing::Values("ym3812", "nuked"));

}  // namespace
}  // namespace music
