// Where a sound device is in its stream, from the last block its thread
// pulled: moving on with the clock, behind by what was queued, never past
// the end of that block.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "pc/audio.h"

namespace pc::audio {
namespace {

TEST(Audio, FramesPlayedByTheDevice) {
  struct Case {
    std::uint64_t delivered;
    std::size_t block, queued;
    std::uint64_t stamp, now;
    std::uint64_t expected;
  };
  // At 1000 frames a second a microsecond count of 1000 is one frame.
  const std::array<Case, 7> cases = {{
      {0, 0, 0, 0, 0, 0},                    // nothing pulled yet
      {0, 4096, 4096, 5000, 9000, 0},        // the first block, not yet heard
      {8192, 4096, 4096, 0, 0, 4096},        // a block queued ahead of this one
      {8192, 4096, 4096, 0, 1000000, 5096},  // one second on
      {8192, 4096, 4096, 0, 9000000, 8192},  // late pulling: no further than the block
      {8192, 4096, 0, 0, 2000000, 10192},    // nothing queued (a file)
      {8192, 4096, 4096, 5000, 4000, 4096},  // a clock read before the stamp
  }};
  for (const Case& c : cases) {
    EXPECT_EQ(FramesPlayed(c.delivered, c.block, c.queued, c.stamp, c.now, 1000), c.expected)
        << c.delivered << " " << c.block << " " << c.queued << " " << c.stamp << " " << c.now;
  }
}

}  // namespace
}  // namespace pc::audio
