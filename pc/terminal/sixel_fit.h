// The size of mode 13h as a sixel image, and the frame scaled to it: the
// largest whole multiple of 320 x 240 (a mode-13h pixel is 1 wide and 1.2
// high on a VGA monitor) that fits the terminal's cells and its largest image.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::terminal {

struct SixelFit {
  int factor = 0;  // 0: not even 320 x 240 fits
  int width = 0, height = 0;
  friend bool operator==(const SixelFit&, const SixelFit&) = default;
};

// For a cell area of `area_width` x `area_height` pixels and a terminal whose
// largest sixel image is `largest_width` x `largest_height` (0: not said).
SixelFit FitSixel(int area_width, int area_height, int largest_width, int largest_height);

// The 320 x 200 frame of DAC indexes at `factor` (at least 1): each pixel
// `factor` wide, output row y showing frame row y * 5 / (6 * factor), so
// that 200 rows fill 240 * factor.
std::vector<std::uint8_t> ScaleFrame(const std::uint8_t* frame, int factor);

}  // namespace pc::terminal
