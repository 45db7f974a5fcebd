// The loader's song: its layout, and what AdPlug's own HSC replayer makes of
// it: the module loads, every channel plays notes, and the pattern loops
// with exactly the same register writes on every pass.
#include <adplug/hsc.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "music/levels.h"

namespace music {
namespace {

constexpr std::size_t kInstrumentBytes = 128 * 12;
constexpr std::size_t kOrderBytes = 51;
constexpr std::size_t kPatternBytes = 64 * 9 * 2;
constexpr int kTicksPerPass = 64 * 2;  // 64 rows at the default speed

std::vector<std::uint8_t> SongFile() {
  std::ifstream in(MVT_SONG_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the note starts per channel and keeps every write.
class CountingOpl : public Copl {
 public:
  CountingOpl() { ResetMeter(meter); }
  void write(int reg, int val) override {
    writes.emplace_back(reg, val);
    const int ch = MeterWrite(meter, reg, val);
    if (ch >= 0) ++starts[ch];
  }
  void init() override { ResetMeter(meter); }

  LevelMeter meter;
  std::array<int, kChannels> starts{};
  std::vector<std::pair<int, int>> writes;
};

TEST(Song, HasTheLayoutOfOnePatternModule) {
  const auto song = SongFile();
  ASSERT_EQ(song.size(), 2740u);
  EXPECT_EQ(song.size(), kInstrumentBytes + kOrderBytes + kPatternBytes + 1);
  EXPECT_EQ(song.back(), 0);

  // The order list plays pattern 0, then ends, which loops to the start.
  const std::uint8_t* orders = song.data() + kInstrumentBytes;
  EXPECT_EQ(orders[0], 0);
  EXPECT_TRUE(orders[1] == 0xFF || orders[1] == 0x80);

  // Channel k starts with instrument k: the nine are designed, not blank.
  for (int k = 0; k < kChannels; ++k) {
    const std::uint8_t* ins = song.data() + 12 * k;
    EXPECT_NE(ins[4], 0) << "instrument " << k << " has no envelope";
  }

  // Every cell holds a note, a key-off, nothing, or a volume: no cell changes
  // the speed, breaks or jumps, so a pass is always 64 rows of two ticks.
  const std::uint8_t* cells = orders + kOrderBytes;
  for (std::size_t i = 0; i < kPatternBytes; i += 2) {
    const int note = cells[i], effect = cells[i + 1];
    EXPECT_LE(note, 0x7F) << "cell " << i / 2;
    EXPECT_TRUE(effect == 0 || (effect & 0xF0) == 0xC0) << "cell " << i / 2;
  }
}

TEST(Song, AdplugLoadsItAndEveryChannelPlaysNotes) {
  CountingOpl opl;
  ChscPlayer player(&opl);
  ASSERT_TRUE(player.load(MVT_SONG_FILE, CProvider_Filesystem()));
  EXPECT_EQ(player.getorders(), 1u);

  for (int tick = 0; tick < kTicksPerPass; ++tick) player.update();
  for (int ch = 0; ch < kChannels; ++ch) {
    EXPECT_GE(opl.starts[ch], 4) << "channel " << ch + 1;
  }
  EXPECT_EQ(player.getrow(), 0u) << "a pass is 64 rows of two ticks";
}

TEST(Song, EveryPassWritesTheSameRegisters) {
  CountingOpl opl;
  ChscPlayer player(&opl);
  ASSERT_TRUE(player.load(MVT_SONG_FILE, CProvider_Filesystem()));
  // The first pass starts from the reset chip; the second and third start
  // from where the one before ended, as the loop does for minutes.
  for (int tick = 0; tick < kTicksPerPass; ++tick) player.update();
  const std::size_t first = opl.writes.size();
  for (int tick = 0; tick < kTicksPerPass; ++tick) player.update();
  const std::size_t second = opl.writes.size();
  for (int tick = 0; tick < kTicksPerPass; ++tick) player.update();
  const std::vector<std::pair<int, int>> pass2(opl.writes.begin() + first, opl.writes.begin() + second);
  const std::vector<std::pair<int, int>> pass3(opl.writes.begin() + second, opl.writes.end());
  EXPECT_EQ(pass2, pass3);
}

}  // namespace
}  // namespace music
