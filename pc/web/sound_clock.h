// Where the page's sound is in its stream. The page's audio graph takes the
// sound a block at a time, each block to start playing at a given time of
// the audio context's clock; the frame heard now is found from the time the
// context's output is at (its latency taken in) against the latest blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::web {

class SoundClock {
 public:
  explicit SoundClock(int rate = 0) : rate_(rate) {}

  // The next block of the stream: `frames` frames, to start playing at
  // `start` (seconds of the context's clock).
  void Add(double start, std::size_t frames);
  // The frames of the stream (counted from the first block) heard by the
  // time `heard` of the context's clock: into the block playing then, all of
  // an earlier block followed by a gap, none before the first block.
  std::uint64_t FramesAt(double heard) const;

 private:
  struct Block {
    double start = 0;
    std::uint64_t first = 0;  // the stream's frames before it
    std::size_t frames = 0;
  };
  // Some half a second of blocks: more than the context keeps ahead of its output.
  static constexpr std::size_t kBlocks = 8;
  std::array<Block, kBlocks> blocks_{};
  std::uint64_t count_ = 0;  // blocks ever added
  std::uint64_t delivered_ = 0;
  int rate_;
};

}  // namespace pc::web
