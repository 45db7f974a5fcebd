// The watched chip: what reaches the emulator, with and without the fade,
// and how loud the emulator sounds when faded.
#include "music/chip.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Keys channels 0 to voices - 1 at once on the same pitch, full volume, a
// plain sine, and returns the left side from when they sound steadily.
std::vector<int> Voices(Copl& opl, int voices) {
  static constexpr int kOperator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  opl.init();
  opl.write(0x01, 0x20);
  for (int ch = 0; ch < voices; ++ch) {
    const int op = kOperator[ch];
    opl.write(0x20 + op, 0x21);
    opl.write(0x23 + op, 0x21);
    opl.write(0x40 + op, 0x3F);  // the modulator silent: a sine
    opl.write(0x43 + op, 0x00);
    opl.write(0x60 + op, 0xF0);
    opl.write(0x63 + op, 0xF0);
    opl.write(0x80 + op, 0x00);
    opl.write(0x83 + op, 0x00);
    opl.write(0xC0 + ch, 0x00);
    opl.write(0xA0 + ch, 0x6B);
    opl.write(0xB0 + ch, 0x31);
  }
  std::vector<short> buf(2 * 20000);
  opl.update(buf.data(), 20000);
  std::vector<int> left;
  for (std::size_t i = 2 * 4000; i < buf.size(); i += 2) left.push_back(buf[i]);
  return left;
}

int Peak(const std::vector<int>& samples) {
  int peak = 0;
  for (int s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// Both emulations sound at the chip's level: a sine at full volume peaks near
// 4,084 of 32,767.
TEST_P(OnEmulator, AVoiceSoundsAtTheChipsLevel) {
  const auto emulator = MakeEmulator(49716);
  EXPECT_NEAR(Peak(Voices(*emulator, 1)), 4084, 60);
}

// Voices add up with the chip's headroom: seven loud voices together are what
// the seven apart add up to, past half of full scale, unclipped.
TEST(Ym3812, VoicesAddUpUnclipped) {
  const auto emulator = MakeEmulator(49716);
  std::vector<int> sum(Voices(*emulator, 1).size());
  for (int ch = 0; ch < 7; ++ch) {
    // Channel ch alone: keyed with the channels before it silent.
    std::vector<int> without = Voices(*emulator, ch);
    std::vector<int> with = Voices(*emulator, ch + 1);
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += with[i] - (without.empty() ? 0 : without[i]);
  }
  const std::vector<int> together = Voices(*emulator, 7);
  EXPECT_GT(Peak(together), 20000);
  for (std::size_t i = 0; i < sum.size(); ++i) ASSERT_NEAR(together[i], sum[i], 16) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Emulations, OnEmulator, ::testing::Values("ym3812", "nuked"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
}  // namespace music
