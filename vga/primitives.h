// Mode 13h and back, one pixel, the vertical retrace and the DAC registers,
// each straight over the BIOS, video memory or the VGA ports.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

// An image of all 256 DAC registers, red, green and blue each, in index order.
inline constexpr std::size_t kPaletteBytes = 768;
using Palette = std::array<std::uint8_t, kPaletteBytes>;

inline constexpr std::uint8_t kGraphicsMode = 0x13;

// The BIOS video mode that was current when SetGraphicsMode ran.
extern std::uint8_t SavedVideoMode;

// Remembers the current BIOS video mode, then sets mode 13h.
void SetGraphicsMode();
// Sets the mode that SetGraphicsMode remembered.
void SetTextMode();

// Stores colour at column x of row y of the mode-13h frame. The offset is
// formed in 16 bits and not checked, so it always stays inside the segment.
void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour);

// Returns at the start of the next vertical retrace; one already under way
// is let pass first.
void WaitRetrace();

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Loads all 256 registers, without a retrace wait.
void SetPalette(const Palette& palette);
// Reads registers first to last into palette from its start (first <= last).
void GetPalette(Palette& palette, std::uint8_t first, std::uint8_t last);

}  // namespace vga
