// The channel levels against scripted OPL writes and ticks, written the way
// the HSC player writes them.
#include "music/levels.h"

#include <gtest/gtest.h>

#include "music/hsc.h"

namespace music {
namespace {

class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMeter(meter); }

  int Write(int reg, int value) { return MeterWrite(meter, reg, value); }
  void SetLevels(int ch, int m, int c) {
    Write(kModulatorLevelRegister[ch], m);
    Write(kCarrierLevelRegister[ch], c);
  }
  // A new note as the player plays it: key off, frequency, key on.
  int PlayNote(int ch, int block = 4) {
    Write(0xB0 + ch, 0x00);
    Write(0xA0 + ch, 0x6B);
    return Write(0xB0 + ch, 0x20 | (block << 2) | 0x01);
  }
  // An instrument-change cell: key off, then the instrument's registers.
  void ChangeInstrument(int ch, int m, int c) {
    Write(0xB0 + ch, 0x00);
    Write(0xC0 + ch, 0x0A);
    SetLevels(ch, m, c);
  }
  // A slide without a note: frequency and B0h with the key bit as the player
  // remembers it.
  int Slide(int ch) {
    Write(0xA0 + ch, 0x70);
    return Write(0xB0 + ch, 0x31);
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) MeterTick(meter);
  }
  int Level(int ch) const { return meter.level[ch]; }

  LevelMeter meter;
};

TEST(NoteStartLevel, FollowsTheAttenuationOfBothOperators) {
  struct Case {
    int m, c, level;
  };
  const Case cases[] = {
      {0, 0, 16},   // 128 div 8 = 16, capped at 15, plus 1
      {8, 0, 16},   // 120 div 8 = 15
      {9, 0, 15},   // 119 div 8 = 14
      {0, 9, 15},   // the carrier counts the same
      {20, 4, 14},  // 104 div 8 = 13
      {63, 0, 9},   // 65 div 8 = 8
      {63, 63, 1},  // 2 div 8 = 0
  };
  for (const Case& k : cases) {
    EXPECT_EQ(NoteStartLevel(k.m, k.c), k.level) << "m " << k.m << " c " << k.c;
  }
}

TEST_F(LevelsTest, EveryChannelStartsWithNothingToShow) {
  for (int ch = 0; ch < kChannels; ++ch) EXPECT_EQ(Level(ch), kNoLevel);
  Tick(3);
  for (int ch = 0; ch < kChannels; ++ch) EXPECT_EQ(Level(ch), kNoLevel);
}

TEST_F(LevelsTest, NoteStartTakesTheLowSixBitsOfTheLevelsInEffect) {
  // Key scale bits above the attenuation do not count.
  SetLevels(3, 0x80 | 20, 0x40 | 4);
  EXPECT_EQ(PlayNote(3), 3);
  EXPECT_EQ(Level(3), 14);
  for (int ch = 0; ch < kChannels; ++ch) {
    if (ch != 3) {
      EXPECT_EQ(Level(ch), kNoLevel) << ch;
    }
  }
}

TEST_F(LevelsTest, DropsEveryTickFromTheStartingTickAndEmptiesAfterZero) {
  SetLevels(0, 0, 0);
  PlayNote(0);
  EXPECT_EQ(Level(0), 16);
  for (int expected = 15; expected >= 0; --expected) {
    Tick();
    EXPECT_EQ(Level(0), expected);
  }
  Tick();
  EXPECT_EQ(Level(0), kNoLevel);
  Tick(5);
  EXPECT_EQ(Level(0), kNoLevel);
}

TEST_F(LevelsTest, RetriggerRestartsTheLevel) {
  SetLevels(4, 24, 0);  // 104 div 8 + 1 = 14
  PlayNote(4);
  Tick(6);
  EXPECT_EQ(Level(4), 8);
  EXPECT_EQ(PlayNote(4), 4);  // the same note again: key off and on in one tick
  EXPECT_EQ(Level(4), 14);
  Tick();
  EXPECT_EQ(Level(4), 13);
}

TEST_F(LevelsTest, ALevelChangedAfterTheKeyOnCountsFromTheNextNote) {
  SetLevels(2, 0, 0);
  PlayNote(2);
  Write(kCarrierLevelRegister[2], 40);  // a volume effect later in the row
  EXPECT_EQ(Level(2), 16);
  Tick();
  PlayNote(2);
  EXPECT_EQ(Level(2), 12);  // 88 div 8 + 1
}

TEST_F(LevelsTest, SlideWithTheKeyHeldIsNoNoteStart) {
  SetLevels(1, 0, 0);
  PlayNote(1);
  Tick(4);
  EXPECT_EQ(Slide(1), -1);
  EXPECT_EQ(Level(1), 12);
}

TEST_F(LevelsTest, KeyOffAndLevelWritesAloneStartNothing) {
  SetLevels(5, 0, 0);
  Write(0xB0 + 5, 0x11);  // frequency without the key
  Write(0xBD, 0x00);
  Tick();
  EXPECT_EQ(Level(5), kNoLevel);
}

TEST_F(LevelsTest, SlideAfterAnInstrumentChangeIsNoNoteStart) {
  // The instrument change clears the key bit on the chip but the player
  // still remembers it, so the slide in a later row keys the channel again.
  SetLevels(6, 0, 0);
  PlayNote(6);
  Tick(2);
  ChangeInstrument(6, 30, 2);
  Tick(2);
  EXPECT_EQ(Slide(6), -1);
  EXPECT_EQ(Level(6), 12);  // still the first note's level, dropping
  Tick();
  EXPECT_EQ(Level(6), 11);
  // The next real note does count, with the new instrument's levels.
  EXPECT_EQ(PlayNote(6), 6);
  EXPECT_EQ(Level(6), 13);  // 96 div 8 + 1
}

TEST_F(LevelsTest, RhythmModeDrumsStartThroughTheirBits) {
  SetLevels(6, 10, 0);  // bass drum: 118 div 8 + 1 = 15
  SetLevels(7, 0, 50);  // hi-hat:    78 div 8 + 1 = 10
  // The player keys drums by clearing their bit and setting it again.
  int bd = 0x20;
  Write(0xBD, bd & ~0x10);
  bd |= 0x30;
  EXPECT_EQ(Write(0xBD, bd), 6);
  EXPECT_EQ(Level(6), 15);
  EXPECT_EQ(Level(7), kNoLevel);
  Write(0xBD, bd & ~0x01);
  bd |= 0x21;
  EXPECT_EQ(Write(0xBD, bd), 7);
  EXPECT_EQ(Level(7), 10);
  EXPECT_EQ(Level(6), 15);  // the bass drum bit stayed on: no new start
  Tick();
  // Writing the same bits again in a later tick starts nothing.
  EXPECT_EQ(Write(0xBD, bd), -1);
  EXPECT_EQ(Level(6), 14);
  EXPECT_EQ(Level(7), 9);
}

TEST_F(LevelsTest, DrumBitsWithoutRhythmModeStartNothing) {
  Write(0xBD, 0x00);
  EXPECT_EQ(Write(0xBD, 0x10), -1);
  EXPECT_EQ(Level(6), kNoLevel);
}

}  // namespace
}  // namespace music
