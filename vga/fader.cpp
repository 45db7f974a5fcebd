/*
 * Fades DAC colours linearly: the differences are taken once, and each step is computed afresh
 * from the starting palette, so rounding never accumulates.
 */
#include "vga/fader.h"

#include "pc/ports.h"

namespace vga {

Palette BlackPalette{};
Palette WhitePalette{};
Palette StartPalette{};

std::int8_t FadeDelta[kPaletteBytes];
std::uint8_t FadeWork[kPaletteBytes];
std::uint16_t FadeBytes = 0;

void FaderStartup() {
  BlackPalette.fill(0);
  WhitePalette.fill(63);
  GetPalette(StartPalette, 0, 255);
}

void FadePalette(const Palette& from, const Palette& to, std::uint8_t first, std::uint8_t count,
                 std::uint8_t steps) {
  // Count 0 or steps 0 are never passed; doing nothing avoids a division by zero.
  if (count == 0 || steps == 0) return;
  FadeBytes = static_cast<std::uint16_t>(3 * count);
  for (std::uint16_t j = 0; j < FadeBytes; ++j) {
    FadeDelta[j] = static_cast<std::int8_t>(static_cast<std::uint8_t>(to[j] - from[j]));
  }
  for (unsigned k = 0; k <= steps; ++k) {
    for (std::uint16_t j = 0; j < FadeBytes; ++j) {
      const int d = FadeDelta[j];
      // The magnitude as an unsigned byte: 128 for -128.
      const auto a = static_cast<std::uint8_t>(d < 0 ? -d : d);
      // Truncation falls toward `from` in both directions: from 63 to 0 in 4 steps, k = 1 gives m
      // = 15 and uploads 48. At k = steps, m equals a, landing exactly on `to`.
      auto m = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a * k) / steps);
      if (d < 0) m = static_cast<std::uint8_t>(-m);
      FadeWork[j] = static_cast<std::uint8_t>(from[j] + m);
    }
    // Computing the step before waiting leaves only port writes for the retrace.
    WaitRetrace();
    // One index write suffices, as the DAC advances after every third data byte.
    pc::Out(pc::kDacWriteIndex, first);
    for (std::uint16_t j = 0; j < FadeBytes; ++j) pc::Out(pc::kDacData, FadeWork[j]);
  }
}

}  // namespace vga
