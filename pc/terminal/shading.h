// Cells of a picture in the 16 basic colours, shaded as an ANSI artist
// shades: each cell a plain colour, a light, medium or dark shade of one
// colour over another, or a half block, chosen in linear light against the
// four quarters of the cell's area, with an ordered dither between the
// shades that a colour falls between. The dither's threshold depends on the
// cell's place alone, so a still picture stays still.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/terminal/screen.h"

namespace pc::terminal {

// A colour in linear light, red, green, blue from 0 to 1.
using Linear = std::array<float, 3>;

class Shading {
 public:
  Shading();

  // The cell at `column`, `row` of the screen whose area has, in linear
  // light, these quarters: upper left, upper right, lower left, lower right.
  Cell CellFor(const std::array<Linear, 4>& quarters, int column, int row);

 private:
  // How a colour is best made of two basic colours: `from` with a share
  // `amount` (0..64) of `to` (or `from` alone), and how far that looks from
  // the colour, squared. And the one basic colour nearest to it, and how far
  // that looks, squared.
  struct Mix {
    std::uint8_t from = 0, to = 0, amount = 0;
    bool known = false;
    float cost = 0;
    std::uint8_t nearest = 0;
    float miss = 0;
  };
  // The mix for the colours of a step of the 6-bit grid (red << 12 | green << 6 | blue).
  const Mix& MixFor(int key);
  // The cell of one colour made of a mix.
  static Cell Shade(const Mix& mix, int column, int row);

  std::array<Linear, 16> palette_{};  // the basic colours as the terminal shows them, in linear light
  std::array<Linear, 16> seen_{};     // their sRGB intensities, 0 to 1
  std::vector<Mix> mixes_;  // by the colour's 6-bit sRGB components
};

}  // namespace pc::terminal
