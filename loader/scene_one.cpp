/*
 * Moves the bars by rewriting DAC entries, not pixels: DrawBarBackdrop ties screen rows to
 * entries, and UpdateCopperBars lights a different stretch of them as FrameCount changes.
 * SetSceneOnePalette has to run first, because the bars stay black while BarShade is zero.
 * DrawEqualizer does write pixels.
 */
#include "loader/scene_one.h"

#include <cmath>

#include "loader/flow.h"
#include "music/hsc.h"
#include "vga/primitives.h"

namespace loader {

std::uint8_t BarShade[7];
std::int16_t BarPos[6];

void SetSceneOnePalette() {
  for (unsigned e = 16; e <= 40; ++e) vga::SetDacEntry(static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(2 * e - 20), 0, 0);
  // Gives the six rows the shades 23, 31, 39, 31, 23, 15.
  for (unsigned k = 1; k <= 3; ++k) {
    BarShade[k] = static_cast<std::uint8_t>(8 * k + 15);
    BarShade[k + 3] = static_cast<std::uint8_t>(39 - 8 * k);
  }
  for (unsigned e = 1; e <= 15; ++e) vga::SetDacEntry(static_cast<std::uint8_t>(e), 0, static_cast<std::uint8_t>(8 * e + 5), 0);
}

void ClearBarEntries() {
  for (unsigned k = 1; k <= 150; ++k) vga::SetDacEntry(static_cast<std::uint8_t>(40 + k), 0, 0, 0);
}

void DrawBarBackdrop() {
  for (std::uint16_t y = 0; y <= 149; ++y) {
    for (std::uint16_t x = 0; x <= 319; ++x) {
      vga::PutPixel(x, static_cast<std::uint16_t>(50 + y), static_cast<std::uint8_t>(41 + y));
    }
  }
}

void UpdateCopperBars() {
  for (int b = 1; b <= 5; ++b) {
    // Neighbouring bars are 0.5 radian apart. With FrameCount 0, bar 1 has n = 5 and BarPos 23 +
    // 80 = 103, which lights entries 144 to 149, screen rows 153 to 158.
    const auto n = static_cast<std::int16_t>(5 * b + FrameCount);
    BarPos[b] = static_cast<std::int16_t>(std::trunc(std::sin(0.1 * n) * 5 * 10) + 80);
  }
  // Where bars overlap, the write with the higher k wins, and at equal k the higher b.
  for (unsigned k = 1; k <= 6; ++k) {
    const std::uint8_t v = BarShade[k];
    for (int b = 1; b <= 5; ++b) {
      const auto entry = static_cast<std::uint8_t>(40 + BarPos[b] + k);
      switch (b) {
        case 1: vga::SetDacEntry(entry, 0, v, 0); break;
        case 2: vga::SetDacEntry(entry, v, 0, 0); break;
        case 3: vga::SetDacEntry(entry, 0, 0, v); break;
        case 4: vga::SetDacEntry(entry, v, v, v); break;
        default: vga::SetDacEntry(entry, v, v, 0); break;
      }
    }
  }
}

void DrawEqualizer() {
  for (unsigned i = 1; i <= 9; ++i) {
    const std::uint8_t v = MusicStatus[music::kLevelsOffset - 1 + i];
    const auto x = static_cast<std::uint16_t>(32 * i);
    // A channel without a level keeps the column it already shows.
    if (v == music::kNoLevel) continue;
    for (unsigned j = 1; j <= 2u * v; ++j) {
      vga::PutPixel(x, static_cast<std::uint16_t>(75 - j), static_cast<std::uint8_t>(15 + j));
    }
    if (2u * v <= 30) {
      // Starts at 2v, so the top pixel just drawn goes black again: level 5 draws rows 74 to 65,
      // then blacks 65 to 45.
      for (unsigned j = 2u * v; j <= 30; ++j) vga::PutPixel(x, static_cast<std::uint16_t>(75 - j), 0);
    }
  }
}

}  // namespace loader
