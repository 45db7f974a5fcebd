/*
 * Paints each screen row in its own DAC entry, then animates the red gradient through the palette
 * alone. RevealTitleGradient fills RampTop and RampBottom, which CycleTitleGradient rotates and
 * uploads again, so the reveal must come first. DrawLogo writes pixels over whatever is on the
 * screen.
 */
#include "loader/title_scene.h"

#include "loader/assets.h"
#include "vga/primitives.h"

namespace loader {

std::uint8_t RampTop[101];
std::uint8_t RampBottom[101];

namespace {

constexpr int kLogoSide = 30;
constexpr int kLogoHeaderBytes = 2;

// Index a stands for screen row a in the upper half and row 200 - a in the lower, so both halves
// meet at a = 100 in entry 150.
void UploadRamps(int last) {
  for (int a = 1; a <= last; ++a) {
    vga::SetDacEntry(static_cast<std::uint8_t>(50 + a), RampTop[a], 0, 0);
    vga::SetDacEntry(static_cast<std::uint8_t>(250 - a), RampBottom[a], 0, 0);
  }
}

}  // namespace

void ClearTitleEntries() {
  for (unsigned k = 1; k <= 200; ++k) vga::SetDacEntry(static_cast<std::uint8_t>(50 + k), 0, 0, 0);
}

void DrawTitleBackdrop() {
  for (std::uint16_t y = 0; y <= 199; ++y) {
    for (std::uint16_t x = 0; x <= 319; ++x) vga::PutPixel(x, y, static_cast<std::uint8_t>(y + 50));
  }
}

void RevealTitleGradient() {
  // Red climbs to 50 at index 50, then falls from 49 to 0 at index 100.
  for (int a = 1; a <= 50; ++a) {
    RampTop[a] = static_cast<std::uint8_t>(a);
    RampTop[a + 50] = static_cast<std::uint8_t>(50 - a);
    RampBottom[a] = static_cast<std::uint8_t>(a);
    RampBottom[a + 50] = static_cast<std::uint8_t>(50 - a);
  }
  for (int a = 1; a <= 100; ++a) {
    vga::WaitRetrace();
    vga::SetDacEntry(static_cast<std::uint8_t>(50 + a), RampTop[a], 0, 0);
    vga::SetDacEntry(static_cast<std::uint8_t>(250 - a), RampBottom[a], 0, 0);
  }
  for (int a = 1; a <= 16; ++a) {
    const auto grey = static_cast<std::uint8_t>(4 * a);
    vga::SetDacEntry(static_cast<std::uint8_t>(15 + a), grey, grey, grey);
  }
  // The loop's last step gave entry 31 a grey of 64, one above the DAC's maximum of 63.
  vga::SetDacEntry(31, 63, 63, 63);
}

void CycleTitleGradient() {
  const std::uint8_t lastTop = RampTop[100];
  const std::uint8_t lastBottom = RampBottom[100];
  // Runs downwards so that each value is copied before it is overwritten.
  for (int a = 100; a >= 2; --a) {
    RampTop[a] = RampTop[a - 1];
    RampBottom[a] = RampBottom[a - 1];
  }
  RampTop[1] = lastTop;
  RampBottom[1] = lastBottom;
  UploadRamps(99);  // entry 150 stays black
}

void DrawLogo(int s) { DrawLogo(s, mvt::data::LogoImage); }

// Each nonzero byte becomes an s by s block: s = 1 covers columns 149 to 178 and rows 75 to 104, s
// = 5 columns 85 to 234 and rows 15 to 164.
void DrawLogo(int s, const std::uint8_t* image) {
  for (int i = 0; i < kLogoSide; ++i) {
    for (int j = 0; j < kLogoSide; ++j) {
      const std::uint8_t v = image[kLogoHeaderBytes + kLogoSide * i + j];
      // Zero is transparent.
      if (v == 0) continue;
      // Image rows run across the screen, image columns down it.
      for (int x = 165 + s * (i - 16); x <= 164 + s * (i - 15); ++x) {
        for (int y = 90 + s * (j - 15); y <= 89 + s * (j - 14); ++y) {
          vga::PutPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), v);
        }
      }
    }
  }
}

}  // namespace loader
