/*
 * Compares each display state with a kept copy of the last one and reports what differs. A text
 * state is matched as a whole, a graphics frame row by row, where the kept pixels and each row's
 * colour set must change together.
 */
#include "pc/shown.h"

#include <cstring>

namespace pc::display {

namespace {

ColourSet ColoursOf(const std::uint8_t* row) {
  ColourSet set;
  for (int x = 0; x < kFrameWidth; ++x) set.Add(row[x]);
  return set;
}

}  // namespace

void Shown::Take(const State& now, bool layoutChanged, Change& change) {
  change.whole = false;
  change.rows.clear();
  if (now.graphics()) {
    TakeFrame(now, layoutChanged, change);
    return;
  }
  change.whole = !any_ || state_.graphics() || !(now == state_) || layoutChanged;
  if (!change.whole) return;
  state_ = now;
  any_ = true;
}

void Shown::TakeFrame(const State& now, bool layoutChanged, Change& change) {
  if (!any_ || !state_.graphics() || layoutChanged) {
    std::memcpy(frame_.data(), now.frame, kFrameBytes);
    state_ = now;
    // The assignment above copied the caller's frame pointer; state_ must point at the copy held
    // here.
    state_.frame = frame_.data();
    any_ = true;
    for (int y = 0; y < kFrameHeight; ++y) rowColours_[y] = ColoursOf(frame_.data() + y * kFrameWidth);
    change.whole = true;
    return;
  }
  // A palette-animated frame leaves most rows as they were: only those that
  // use a recoloured entry are drawn again.
  ColourSet recoloured;
  for (int i = 0; i < 256; ++i) {
    if (std::memcmp(now.dac.data() + 3 * i, state_.dac.data() + 3 * i, 3) != 0) {
      recoloured.Add(static_cast<std::uint8_t>(i));
    }
  }
  for (int y = 0; y < kFrameHeight; ++y) {
    const std::uint8_t* row = now.frame + y * kFrameWidth;
    std::uint8_t* before = frame_.data() + y * kFrameWidth;
    if (std::memcmp(row, before, kFrameWidth) != 0) {
      std::memcpy(before, row, kFrameWidth);
      // Rebuilt only when the pixels change, so a palette change is tested without rescanning the
      // row.
      rowColours_[y] = ColoursOf(before);
    } else if (!rowColours_[y].Meets(recoloured)) {
      continue;
    }
    // Adjacent rows join into one run: rows 4 and 5 give {4, 6}, and row 9 then starts {9, 10}.
    if (!change.rows.empty() && change.rows.back().end == y) {
      change.rows.back().end = y + 1;
    } else {
      change.rows.push_back({y, y + 1});
    }
  }
  // Replaced only now, since the palette comparison above needs the old DAC.
  state_ = now;
  state_.frame = frame_.data();
}

}  // namespace pc::display
