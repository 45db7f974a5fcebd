// Where a sound device is in its stream, from the times its thread pulled
// blocks: moving on with the clock, behind by what the output holds, steady
// however early or late each pull comes, never past what was pulled.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/audio.h"

namespace pc::audio {
namespace {

// At 1000 frames a second a microsecond count of 1000 is one frame.
constexpr int kRate = 1000;

TEST(PlayClock, FollowsTheOutputsSteadyRate) {
  struct Case {
    const char* what;
    std::size_t queued;
    std::vector<std::int64_t> jitter;  // microseconds each pull comes late (+) or early (-)
  };
  const Case cases[] = {
      {"a file: nothing held", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a block held ahead", 100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"pulls woken late and early", 100, {0, 9000, -4000, 0, 12000, 0, -7000, 3000, 0, 15000, 0, -2000}},
  };
  for (const Case& c : cases) {
    // Blocks of 100 frames, one every 100 ms: each is due when the output,
    // playing a frame a millisecond, still holds the queued frames.
    PlayClock clock;
    clock.Start(kRate, c.queued);
    for (std::size_t k = 0; k < c.jitter.size(); ++k) {
      const std::uint64_t due = 100000 * k;
      clock.Pulled(100, static_cast<std::uint64_t>(static_cast<std::int64_t>(due) + c.jitter[k]));
      if (k >= 6) {
        // Halfway to the next pull.
        const double heard = 100.0 * static_cast<double>(k) + 50 - static_cast<double>(c.queued);
        EXPECT_NEAR(static_cast<double>(clock.Played(due + 50000)), heard, 1) << c.what << ", pull " << k;
      }
    }
  }
}

TEST(PlayClock, NeverAheadOfThePullsNorBack) {
  PlayClock clock;
  clock.Start(kRate, 100);
  EXPECT_EQ(clock.Played(5000000), 0u) << "nothing pulled yet";
  for (int k = 0; k < 5; ++k) clock.Pulled(100, 100000u * k);
  EXPECT_EQ(clock.Played(400000), 300u);
  // The device stops pulling: what it holds plays out, no further.
  EXPECT_EQ(clock.Played(9000000), 400u);
  // A clock read from before the answer above does not go back.
  EXPECT_EQ(clock.Played(400000), 400u);
}

}  // namespace
}  // namespace pc::audio
