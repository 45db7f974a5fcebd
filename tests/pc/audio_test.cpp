// Where a sound device is in its stream, from the times its thread pulled
// blocks: moving on with the clock, behind by what the output holds, steady
// however early or late each pull comes, never past what was pulled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "pc/audio.h"
#include "pc/audio_ring.h"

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

namespace pc::audio {
namespace {

// The ring between the machine's thread and a device's: every frame comes
// out once, in order, whatever sizes the two sides work in and wherever the
// ring wraps; a reader that finds too few gets what there is.
TEST(Ring, CarriesEveryFrameOnceInOrderAcrossThreads) {
  static Ring ring;
  ring.Clear();
  constexpr std::uint32_t kTotal = 5 * Ring::kFrames + 123;
  std::thread writer([] {
    std::uint32_t next = 0;
    std::size_t size = 1;
    while (next < kTotal) {
      size = size % 3000 + 7;  // odd sizes, so that runs end anywhere
      ring.Write(std::min<std::size_t>(size, kTotal - next), [&next](std::int16_t* samples, std::size_t frames) {
        for (std::size_t i = 0; i < frames; ++i, ++next) {
          samples[2 * i] = static_cast<std::int16_t>(next & 0x7FFF);
          samples[2 * i + 1] = static_cast<std::int16_t>(next >> 15);
        }
      });
    }
  });
  std::vector<std::int16_t> block(2 * 4096);
  std::uint32_t expected = 0;
  std::size_t size = 0;
  bool inOrder = true;
  while (expected < kTotal && inOrder) {
    size = size % 4096 + 1;
    const std::size_t n = ring.Read(block.data(), size);
    EXPECT_LE(n, size);
    for (std::size_t i = 0; i < n && inOrder; ++i, ++expected) {
      const auto got = static_cast<std::uint32_t>(block[2 * i]) | static_cast<std::uint32_t>(block[2 * i + 1]) << 15;
      inOrder = got == expected;
      EXPECT_EQ(got, expected);
    }
  }
  writer.join();
  EXPECT_EQ(ring.Held(), 0u);
  EXPECT_EQ(ring.Read(block.data(), 10), 0u) << "nothing left to read";
}

TEST(Ring, WritesNoMoreThanThereIsRoomFor) {
  static Ring ring;
  ring.Clear();
  std::size_t made = 0;
  const auto count = [&made](std::int16_t*, std::size_t frames) { made += frames; };
  EXPECT_EQ(ring.Write(Ring::kFrames + 500, count), Ring::kFrames);
  EXPECT_EQ(made, Ring::kFrames) << "the source is asked only for what fits";
  EXPECT_EQ(ring.Write(1, count), 0u);
  std::vector<std::int16_t> block(2 * 300);
  EXPECT_EQ(ring.Read(block.data(), 300), 300u);
  EXPECT_EQ(ring.Write(1000, count), 300u);
  EXPECT_EQ(ring.Held(), Ring::kFrames);
}

}  // namespace
}  // namespace pc::audio
