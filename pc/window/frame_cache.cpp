/*
 * Compares each new look at the display with the copy kept from the last one, reports what must be
 * drawn again, and updates the copy. Frames and text share state_: a frame replaces only its DAC,
 * text replaces all of it, and graphics_ tells which kind is held, so a switch between them comes
 * out whole.
 */
#include "pc/window/frame_cache.h"

#include <cstring>

namespace pc::window {

namespace {

ColourSet ColoursOf(const std::uint8_t* row) {
  ColourSet set;
  for (int x = 0; x < image::kFrameWidth; ++x) set.Add(row[x]);
  return set;
}

}  // namespace

void FrameCache::TakeFrame(const std::uint8_t* frame, const std::uint8_t* dac, bool layoutChanged, Update& update) {
  update.whole = false;
  update.rows.clear();
  if (!any_ || !graphics_ || layoutChanged) {
    std::memcpy(frame_.data(), frame, kFrameBytes);
    std::memcpy(state_.dac.data(), dac, state_.dac.size());
    any_ = true;
    graphics_ = true;
    for (int y = 0; y < image::kFrameHeight; ++y) rowColours_[y] = ColoursOf(frame_.data() + y * image::kFrameWidth);
    update.whole = true;
    return;
  }
  // A palette-animated frame leaves most rows as they were: only those that
  // use a recoloured entry are drawn again.
  ColourSet recoloured;
  for (int i = 0; i < 256; ++i) {
    if (std::memcmp(dac + 3 * i, state_.dac.data() + 3 * i, 3) != 0) recoloured.Add(static_cast<std::uint8_t>(i));
  }
  for (int y = 0; y < image::kFrameHeight; ++y) {
    const std::uint8_t* now = frame + y * image::kFrameWidth;
    std::uint8_t* before = frame_.data() + y * image::kFrameWidth;
    if (std::memcmp(now, before, image::kFrameWidth) != 0) {
      std::memcpy(before, now, image::kFrameWidth);
      rowColours_[y] = ColoursOf(before);
    } else if (!rowColours_[y].Meets(recoloured)) {
      // Same bytes and no recoloured entry among them: the row looks as before.
      continue;
    }
    // Rows come in rising order, so only the last run can grow: rows 3, 4 and 7 give {3, 5} and
    // {7, 8}.
    if (!update.rows.empty() && update.rows.back().end == y) {
      update.rows.back().end = y + 1;
    } else {
      update.rows.push_back({y, y + 1});
    }
  }
  // Copied only now, because the loop above needs the old entries to find the recoloured ones.
  std::memcpy(state_.dac.data(), dac, state_.dac.size());
}

void FrameCache::TakeText(const display::State& look, std::uint64_t frame, bool layoutChanged, Update& update) {
  update.rows.clear();
  const image::TextScreen now = image::TextScreenOf(look, frame);
  const bool same =
      any_ && !graphics_ && look == state_ && now.blinkVisible == blinkVisible_ && now.cursorVisible == cursorVisible_;
  // A changed layout forces a redraw even when the text and its phases are the same.
  update.whole = !same || layoutChanged;
  if (!update.whole) return;
  state_ = look;
  blinkVisible_ = now.blinkVisible;
  cursorVisible_ = now.cursorVisible;
  any_ = true;
  graphics_ = false;
}

image::TextScreen FrameCache::Text() const {
  // Frame 0 is a placeholder: the phases it yields are replaced by the kept ones, so the result
  // matches what was last taken.
  image::TextScreen text = image::TextScreenOf(state_, 0);
  text.blinkVisible = blinkVisible_;
  text.cursorVisible = cursorVisible_;
  return text;
}

}  // namespace pc::window
