/*
 * Finds the stream position for a time on the audio clock by searching a ring of recent blocks
 * from the newest back.
 */
#include "pc/web/sound_clock.h"

#include <algorithm>
#include <cmath>

namespace pc::web {

void SoundClock::Add(double start, std::size_t frames) {
  blocks_[count_ % kBlocks] = Block{start, delivered_, frames};
  ++count_;
  delivered_ += frames;
}

std::uint64_t SoundClock::FramesAt(double heard) const {
  const std::uint64_t oldest = count_ > kBlocks ? count_ - kBlocks : 0;
  for (std::uint64_t i = count_; i > oldest; --i) {
    const Block& block = blocks_[(i - 1) % kBlocks];
    if (block.start > heard) continue;
    // At rate 1000, a block with start 2.0, first 500 and 100 frames gives 562 at 2.0625 and stays
    // at 600 from 2.5.
    const double into = std::floor((heard - block.start) * rate_);
    return block.first + std::min(static_cast<std::uint64_t>(into), static_cast<std::uint64_t>(block.frames));
  }
  // Before the oldest block kept (or any): no further than its start.
  return count_ > 0 ? blocks_[oldest % kBlocks].first : 0;
}

}  // namespace pc::web
