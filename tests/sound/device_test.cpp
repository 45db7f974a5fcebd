// The sound device through SDL's audio alone: on the null output its thread
// pulls the source in blocks and the frames played move on; on the file
// output the samples are the source's; an output that does not exist opens
// nothing; after Close the source is not called again.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "pc/sound/sound.h"
#include "tests/support/scratch.h"

namespace {

constexpr int kRate = 49716;

// Waits (up to 10 s: the machine may be busy) until done() holds.
template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

using test_support::Env;
using test_support::ReadBytes;
using test_support::TempDir;

TEST(SoundDevice, NullOutputPullsTheSourceAndMovesOn) {
  const Env env{{"SDL_AUDIODRIVER", "dummy"}};
  // Every pull of either stream takes the next number, and so does Close:
  // the order of what the device did, whatever the time it took.
  std::atomic<std::uint64_t> order{0}, lastFirst{0}, pulled{0}, pulledAgain{0};
  auto device = pc::sound::Make();
  ASSERT_TRUE(device->Open(kRate, [&](std::int16_t* samples, std::size_t frames) {
    ASSERT_NE(samples, nullptr);  // a device always has somewhere to put them
    for (std::size_t i = 0; i < 2 * frames; ++i) samples[i] = 0;
    pulled += frames;
    lastFirst = ++order;
  }));
  ASSERT_TRUE(WaitFor([&] { return pulled.load() >= 4 * 4096; }));
  ASSERT_TRUE(WaitFor([&] { return device->FramesPlayed() > 0; }));
  EXPECT_LE(device->FramesPlayed(), pulled.load());
  device->Close();
  const std::uint64_t closed = ++order;
  const std::uint64_t firstStream = pulled.load();
  device->Close();  // again: nothing happens

  // Opened again, the stream starts afresh: what it has played is what the
  // new source gave it (and the block it may be taking), not the first's.
  ASSERT_TRUE(device->Open(kRate, [&](std::int16_t* samples, std::size_t frames) {
    for (std::size_t i = 0; i < 2 * frames; ++i) samples[i] = 0;
    pulledAgain += frames;
    ++order;
  }));
  ASSERT_TRUE(WaitFor([&] { return pulledAgain.load() >= 4096; }));
  const std::uint64_t played = device->FramesPlayed();
  EXPECT_LE(played, pulledAgain.load() + 4096);
  // The first source was never called after Close, though the device went on
  // pulling the second.
  ASSERT_TRUE(WaitFor([&] { return pulledAgain.load() >= 3 * 4096; }));
  EXPECT_LT(lastFirst.load(), closed) << "the first source pulled after Close";
  EXPECT_EQ(pulled.load(), firstStream) << "the first source pulled after Close";
}

TEST(SoundDevice, FileOutputHoldsTheSourcesSamples) {
  const TempDir dir;
  const std::string file = (dir / "out.raw").string();
  const Env env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.c_str()}};
  std::atomic<std::uint64_t> pulled{0};
  {
    auto device = pc::sound::Make();
    // A ramp on the left from 1, its negative on the right: never the silence
    // that the device's thread may write before it is unpaused.
    ASSERT_TRUE(device->Open(kRate, [&pulled](std::int16_t* samples, std::size_t frames) {
      for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>((pulled + i) % 1000 + 1);
        samples[2 * i] = v;
        samples[2 * i + 1] = static_cast<std::int16_t>(-v);
      }
      pulled += frames;
    }));
    ASSERT_TRUE(WaitFor([&] { return pulled.load() >= 3 * 4096; }));
  }
  const std::string bytes = ReadBytes(file);
  const auto* s = reinterpret_cast<const std::int16_t*>(bytes.data());
  const std::size_t frames = bytes.size() / 4;
  // A busy machine may let the thread write a block of silence first.
  std::size_t first = 0;
  while (first < frames && s[2 * first] == 0 && s[2 * first + 1] == 0) ++first;
  ASSERT_GE(frames - first, 2 * 4096u);
  for (std::size_t i = 0; i < 2 * 4096; ++i) {
    const auto v = static_cast<int>(i % 1000 + 1);
    ASSERT_EQ(s[2 * (first + i)], static_cast<std::int16_t>(v)) << i;
    ASSERT_EQ(s[2 * (first + i) + 1], static_cast<std::int16_t>(-v)) << i;
  }
}

TEST(SoundDevice, NoSuchOutputOpensNothing) {
  const Env env{{"SDL_AUDIODRIVER", "no-such-output"}};
  auto device = pc::sound::Make();
  EXPECT_FALSE(device->Open(kRate, [](std::int16_t*, std::size_t) { ADD_FAILURE() << "pulled"; }));
  EXPECT_EQ(device->FramesPlayed(), 0u);
  device->Close();
}

}  // namespace
