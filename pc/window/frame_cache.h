// What the window shows, kept so that a screenshot is exactly that, and so
// that only what changed is drawn again: the display state (in mode 13h, its
// DAC with the frame), and for text the phases of its blinking.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/display.h"
#include "pc/image/image.h"
#include "pc/memory.h"
#include "pc/window/layout.h"

namespace pc::window {

// A set of the 256 colour numbers of mode 13h.
struct ColourSet {
  std::array<std::uint64_t, 4> words{};

  void Add(std::uint8_t colour) { words[colour >> 6] |= std::uint64_t{1} << (colour & 63); }
  bool Meets(const ColourSet& other) const {
    return ((words[0] & other.words[0]) | (words[1] & other.words[1]) | (words[2] & other.words[2]) |
            (words[3] & other.words[3])) != 0;
  }
};

// What a new look at the display needs drawn: everything (the first picture,
// the other kind of picture, another layout of the window, or any change of a
// text screen), or only the runs of mode-13h rows that show something else.
// Neither: the window already shows it.
struct Update {
  bool whole = false;
  std::vector<Rows> rows;

  bool Any() const { return whole || !rows.empty(); }
};

class FrameCache {
 public:
  // Takes the mode-13h frame and DAC as the window shows them from now on.
  // Rows whose bytes changed are drawn again, and rows with a pixel in a
  // colour whose DAC entry changed; `layoutChanged` (the window was resized
  // or uncovered) makes it everything.
  void TakeFrame(const std::uint8_t* frame, const std::uint8_t* dac, bool layoutChanged, Update& update);
  // Takes the text screen of a display state in the phases of display frame
  // `frame`; anything else than what is shown is drawn whole.
  void TakeText(const display::State& look, std::uint64_t frame, bool layoutChanged, Update& update);

  bool Any() const { return any_; }
  bool Graphics() const { return graphics_; }
  // What is shown: the mode-13h frame and the DAC it is drawn with (valid
  // while Graphics()), or the text screen.
  const std::uint8_t* Frame() const { return frame_.data(); }
  const std::uint8_t* Dac() const { return state_.dac.data(); }
  image::TextScreen Text() const;

 private:
  bool any_ = false;
  bool graphics_ = false;
  display::State state_;
  std::array<std::uint8_t, kFrameBytes> frame_{};
  std::array<ColourSet, image::kFrameHeight> rowColours_{};  // the colours each row of frame_ uses
  bool blinkVisible_ = true, cursorVisible_ = true;
};

}  // namespace pc::window
