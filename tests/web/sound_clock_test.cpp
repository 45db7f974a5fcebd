// Where the page's sound is: blocks handed to the audio graph, each with the
// time it starts playing, against the time the context's output is at.
#include "pc/web/sound_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using pc::web::SoundClock;

TEST(WebSoundClock, FramesHeardFromTheOutputTime) {
  // At 1000 frames a second, a frame a millisecond: two blocks back to
  // back, then one after a gap of 50 ms (the page was late to fill it).
  SoundClock clock(1000);
  EXPECT_EQ(clock.FramesAt(1.0), 0u);
  clock.Add(1.000, 100);
  clock.Add(1.100, 100);
  clock.Add(1.250, 100);
  const struct {
    double heard;
    std::uint64_t expected;
  } cases[] = {
      {0.5, 0},       // before the first block
      {1.0, 0},       // its first frame
      {1.0405, 40},   // into the first block
      {1.1505, 150},  // into the second
      {1.2205, 200},  // in the gap: all of the second block, no more
      {1.3005, 250},  // into the third
      {9.0, 300},     // long after: no further than the blocks handed over
  };
  for (const auto& c : cases) EXPECT_EQ(clock.FramesAt(c.heard), c.expected) << c.heard;
}

TEST(WebSoundClock, BeforeTheOldestBlockKeptItsStart) {
  SoundClock clock(1000);
  for (int i = 0; i < 20; ++i) clock.Add(0.1 * i, 100);
  EXPECT_EQ(clock.FramesAt(1.9505), 1950u);
  // Only the latest blocks are kept: an older time gives the oldest one's start.
  EXPECT_EQ(clock.FramesAt(0.0505), 1200u);
}

}  // namespace
