// Whole factors only: a sixel image is of palette indexes, which cannot be
// mixed, so every frame pixel stays one colour across its block.
#include "pc/terminal/sixel_fit.h"

#include <algorithm>
#include <cstring>

namespace pc::terminal {
namespace {
constexpr int kWidth = 320, kHeight = 200, kShownHeight = 240;
}

SixelFit FitSixel(int area_width, int area_height, int largest_width, int largest_height) {
  int width = area_width, height = area_height;
  if (largest_width > 0) width = std::min(width, largest_width);
  if (largest_height > 0) height = std::min(height, largest_height);
  SixelFit fit;
  fit.factor = std::max(0, std::min(width / kWidth, height / kShownHeight));
  fit.width = kWidth * fit.factor;
  fit.height = kShownHeight * fit.factor;
  return fit;
}

std::vector<std::uint8_t> ScaleFrame(const std::uint8_t* frame, int factor) {
  const int width = kWidth * factor, height = kShownHeight * factor;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
  int shown = -1;  // the frame row the output row before showed
  for (int y = 0; y < height; ++y) {
    const int row = y * kHeight / height;
    std::uint8_t* line = out.data() + static_cast<std::size_t>(y) * width;
    if (row == shown) {
      std::memcpy(line, line - width, static_cast<std::size_t>(width));
      continue;
    }
    shown = row;
    const std::uint8_t* source = frame + static_cast<std::size_t>(row) * kWidth;
    for (int x = 0; x < kWidth; ++x) std::memset(line + x * factor, source[x], static_cast<std::size_t>(factor));
  }
  return out;
}

}  // namespace pc::terminal
