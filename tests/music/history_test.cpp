// The status history: the record of the tick being heard, found by sample
// position while the writer renders ahead, laps the oldest, and is never torn.
#include "music/history.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>

namespace music {
namespace {

using Record8 = std::array<std::uint8_t, kStatusBytes>;

Record8 Filled(std::uint8_t value) {
  Record8 r;
  r.fill(value);
  return r;
}

// The first byte of what Find copied, or -1 when it found nothing.
int Found(const StatusHistory& h, std::uint64_t frame) {
  Record8 out{};
  return Find(h, frame, out.data()) ? out[0] : -1;
}

TEST(StatusHistory, FindsTheLatestTickStartedByThatSample) {
  StatusHistory h;
  ClearHistory(h);
  EXPECT_EQ(Found(h, 0), -1);
  // The start's record and the first tick share sample 0; the later wins.
  const std::array<std::pair<std::uint64_t, std::uint8_t>, 4> ticks = {{{0, 1}, {0, 2}, {2732, 3}, {5464, 4}}};
  for (const auto& [frame, value] : ticks) Record(h, frame, Filled(value).data());
  const std::array<std::pair<std::uint64_t, int>, 6> cases = {
      {{0, 2}, {1, 2}, {2731, 2}, {2732, 3}, {5463, 3}, {1000000, 4}}};
  for (const auto& [frame, expected] : cases) EXPECT_EQ(Found(h, frame), expected) << "at sample " << frame;

  ClearHistory(h);
  EXPECT_EQ(Found(h, 1000000), -1);
}

TEST(StatusHistory, KeepsOnlyTheLatestTicks) {
  StatusHistory h;
  ClearHistory(h);
  const std::uint64_t n = 3 * StatusHistory::kEntries;
  for (std::uint64_t i = 0; i < n; ++i) Record(h, 100 * i, Filled(static_cast<std::uint8_t>(i)).data());
  EXPECT_EQ(Found(h, 100 * (n - 1)), static_cast<int>(n - 1));
  EXPECT_EQ(Found(h, 100 * (n - StatusHistory::kEntries)), static_cast<int>(n - StatusHistory::kEntries));
  // Gone: overwritten by later ticks.
  EXPECT_EQ(Found(h, 100 * (n - StatusHistory::kEntries) - 1), -1);
}

TEST(StatusHistory, AReaderNeverSeesHalfARecord) {
  StatusHistory h;
  ClearHistory(h);
  Record(h, 0, Filled(0).data());
  constexpr std::uint64_t kTicks = 200000;
  std::thread writer([&h] {
    for (std::uint64_t i = 1; i < kTicks; ++i) Record(h, i, Filled(static_cast<std::uint8_t>(i)).data());
  });
  std::uint64_t torn = 0;
  for (int k = 0; k < 200000; ++k) {
    Record8 out{};
    if (!Find(h, kTicks, out.data())) continue;
    for (std::uint8_t byte : out) torn += byte != out[0];
  }
  writer.join();
  EXPECT_EQ(torn, 0u);
  EXPECT_EQ(Found(h, kTicks), static_cast<int>((kTicks - 1) % 256));
}

}  // namespace
}  // namespace music
