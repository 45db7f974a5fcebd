// How a VGA turns text attributes and DAC entries into colours on the monitor.
#pragma once

#include <array>
#include <cstdint>

#include "pc/ports.h"

namespace pc::display {

// The attribute controller's default palette registers: text colour 0..15 to
// DAC entry (0..5 and 7 to themselves, 6 to 14h, 8..15 to 38h..3Fh).
inline constexpr std::array<std::uint8_t, 16> kAttributePalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit DAC intensity as an 8-bit one (63 -> 255, 42 -> 170, 21 -> 85).
inline constexpr std::uint8_t Expand(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

inline Rgb DacColour(std::uint8_t entry) {
  const std::uint8_t* dac = Dac();
  return {Expand(dac[entry * 3]), Expand(dac[entry * 3 + 1]), Expand(dac[entry * 3 + 2])};
}

// The colour of text colour c (0..15) with the DAC as it is now.
inline Rgb TextColour(int c) { return DacColour(kAttributePalette[c & 15]); }

}  // namespace pc::display
