// sRGB intensities to linear light and back, so that averages are the
// brightness the eye would see from the pixels together.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace pc::terminal {

struct LightTables {
  std::array<float, 256> linear{};
  std::array<std::uint8_t, 4096> encoded{};
  LightTables() {
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      linear[v] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    for (int i = 0; i < 4096; ++i) {
      const double l = i / 4095.0;
      const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
      encoded[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
    }
  }
  std::uint8_t Encode(float l) const {
    return encoded[static_cast<std::size_t>(std::clamp(l, 0.0f, 1.0f) * 4095 + 0.5f)];
  }
};

inline const LightTables& Light() {
  static const LightTables tables;
  return tables;
}

}  // namespace pc::terminal
