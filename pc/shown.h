// What a backend shows, kept so that only what changed is drawn again and a
// screenshot is exactly what is shown: one comparison of the display state
// shown last with the state as it is now.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/display.h"
#include "pc/memory.h"

namespace pc::display {

// A set of the 256 colour numbers of mode 13h.
struct ColourSet {
  std::array<std::uint64_t, 4> words{};

  void Add(std::uint8_t colour) { words[colour >> 6] |= std::uint64_t{1} << (colour & 63); }
  bool Meets(const ColourSet& other) const {
    return ((words[0] & other.words[0]) | (words[1] & other.words[1]) | (words[2] & other.words[2]) |
            (words[3] & other.words[3])) != 0;
  }
};

// Rows first..end-1 of a picture.
struct Rows {
  int first = 0, end = 0;
  friend bool operator==(const Rows&, const Rows&) = default;
};

// What a new state needs drawn: everything (the first picture, the other
// kind of picture, another layout of the backend's area, or any change of a
// text screen), or only the runs of mode-13h rows that show something else.
// Neither: the backend already shows it.
struct Change {
  bool whole = false;
  std::vector<Rows> rows;

  bool Any() const { return whole || !rows.empty(); }
};

class Shown {
 public:
  // Takes `now` as what is shown from here on, and tells what changed. In
  // mode 13h the rows whose bytes changed are drawn again, and rows with a
  // pixel in a colour whose DAC entry changed; a text screen in anything
  // (its phases too) is drawn whole. `layoutChanged` (the area was resized
  // or uncovered) makes it everything.
  void Take(const State& now, bool layoutChanged, Change& change);

  bool Any() const { return any_; }
  bool Graphics() const { return any_ && state_.graphics(); }
  // What is shown; in mode 13h its frame is a copy kept here.
  const State& Now() const { return state_; }
  const std::uint8_t* Frame() const { return frame_.data(); }
  const std::uint8_t* Dac() const { return state_.dac.data(); }

 private:
  void TakeFrame(const State& now, bool layoutChanged, Change& change);

  bool any_ = false;
  State state_;
  std::array<std::uint8_t, kFrameBytes> frame_{};
  std::array<ColourSet, kFrameHeight> rowColours_{};  // the colours each row of frame_ uses
};

}  // namespace pc::display
