// When the terminal is refreshed. Text, and mode 13h while the program does
// not wait for retraces, by the clock: once a display frame at most. A
// program drawing frames, at every second retrace it waits for: a slow
// terminal gets fewer pictures, and the program never waits for it.
#pragma once

#include <cstdint>

#include "pc/clock.h"

namespace pc::terminal {

class RefreshSchedule {
 public:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  // Mode 13h is shown at every second retrace at most (35 times a second).
  static constexpr std::uint64_t kFramesPerRefresh = 2;
  // A program in mode 13h that has not waited for a retrace this long is not
  // drawing frames: its picture is shown by the clock, as text is.
  static constexpr std::uint64_t kRetraceGoneMicros = 3 * clock::kFrameMicros;

  // The first refresh by the clock is due at once.
  void Restart() { next_ = 0; }
  // The program waited for a retrace at `now`.
  void Retraced(std::uint64_t now) { lastRetrace_ = now; }
  // Whether the retrace of display frame `frame` is one to show mode 13h at,
  // and that it was shown there.
  bool RetraceDue(std::uint64_t frame) const {
    return shownFrame_ == kNever || frame >= shownFrame_ + kFramesPerRefresh;
  }
  void ShownAtRetrace(std::uint64_t frame) { shownFrame_ = frame; }
  // Whether the display is refreshed by the clock at `now`.
  bool ByTheClock(bool graphics, std::uint64_t now) const {
    return !graphics || lastRetrace_ == kNever || now >= lastRetrace_ + kRetraceGoneMicros;
  }
  // Whether a refresh by the clock is due at `now`, and when the next one is.
  bool Due(bool graphics, std::uint64_t now) const { return now >= next_ && ByTheClock(graphics, now); }
  std::uint64_t Next() const { return next_; }
  // A refresh was made (or tried) at `now`: the next one a frame later.
  void Refreshed(std::uint64_t now) { next_ = now + clock::kFrameMicros; }

 private:
  std::uint64_t next_ = 0;
  std::uint64_t lastRetrace_ = kNever;
  std::uint64_t shownFrame_ = kNever;
};

}  // namespace pc::terminal
