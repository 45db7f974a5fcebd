// When a real-time backend refreshes its picture: one policy, with each
// backend's own rates. Text, and mode 13h while the program does not wait
// for retraces, by the clock; mode 13h while it does, at the retraces it
// waits for. Times in microseconds on the backend's clock.
#pragma once

#include <cstdint>

namespace pc::refresh {

inline constexpr std::uint64_t kNever = ~std::uint64_t{0};

// What a mode-13h picture that no retrace refreshes is counted stale from:
// the last retrace the program waited for, or the last mode-13h picture
// taken (retrace or clock), none where the picture taken last was text.
enum class StaleSince : std::uint8_t { kRetrace, kPicture };

struct Rates {
  // Mode 13h is refreshed at every n-th retrace (1: at each).
  std::uint64_t framesPerRetrace = 1;
  // Refreshes by the clock come at least this long apart (0: at every look).
  std::uint64_t clockMicros = 0;
  // Mode 13h is refreshed by the clock once this long has gone by since:
  std::uint64_t staleMicros = 0;
  StaleSince staleSince = StaleSince::kPicture;
};

class Policy {
 public:
  constexpr explicit Policy(Rates rates) : rates_(rates) {}

  // The first refresh by the clock is due at once.
  void Restart() { next_ = 0; }
  // The program waited for a retrace at `now`.
  void Retraced(std::uint64_t now) { lastRetrace_ = now; }
  // Whether the retrace of display frame `frame` is one to refresh mode 13h
  // at, and that it was refreshed there.
  bool RetraceDue(std::uint64_t frame) const {
    return rates_.framesPerRetrace <= 1 || shownFrame_ == kNever || frame >= shownFrame_ + rates_.framesPerRetrace;
  }
  void ShownAtRetrace(std::uint64_t frame) { shownFrame_ = frame; }
  // Whether the display (mode 13h or text) is refreshed by the clock at `now`.
  bool ByTheClock(bool graphics, std::uint64_t now) const {
    if (!graphics) return true;
    const std::uint64_t since = rates_.staleSince == StaleSince::kRetrace ? lastRetrace_ : lastPicture_;
    return since == kNever || now >= since + rates_.staleMicros;
  }
  // Whether a refresh by the clock is due at `now`, and when the next one is.
  bool Due(bool graphics, std::uint64_t now) const { return now >= next_ && ByTheClock(graphics, now); }
  std::uint64_t Next() const { return next_; }
  // A refresh was made (or tried) at `now`, of mode 13h or of text.
  void Refreshed(std::uint64_t now, bool graphics) {
    next_ = now + rates_.clockMicros;
    lastPicture_ = graphics ? now : kNever;
  }

 private:
  Rates rates_;
  std::uint64_t next_ = 0;
  std::uint64_t lastRetrace_ = kNever;
  std::uint64_t shownFrame_ = kNever;
  std::uint64_t lastPicture_ = kNever;
};

}  // namespace pc::refresh
