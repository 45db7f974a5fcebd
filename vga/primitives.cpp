/*
 * Switches to mode 13h and back through a shared saved mode, so SetGraphicsMode must run before
 * SetTextMode, and reaches pixels and colours directly.
 */
#include "vga/primitives.h"

#include "pc/bios.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace vga {

std::uint8_t SavedVideoMode = 0;

void SetGraphicsMode() {
  pc::Registers regs;
  regs.ax = 0x0F00;
  pc::Int10(regs);
  SavedVideoMode = regs.al();
  regs.ax = kGraphicsMode;
  pc::Int10(regs);
}

void SetTextMode() {
  pc::Registers regs;
  regs.ax = SavedVideoMode;  // AH = 00h: set mode AL
  pc::Int10(regs);
}

void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
  // A row is 256 + 64 = 320 bytes: x = 10, y = 2 gives 512 + 128 + 10 = 650.
  const auto offset = static_cast<std::uint16_t>(y * 256 + y * 64 + x);
  pc::Segment(pc::kGraphicsSegment)[offset] = colour;
}

void WaitRetrace() {
  // Without this loop, a call made during retrace would return partway through it.
  while ((pc::In(pc::kInputStatus) & pc::kStatusVerticalRetrace) != 0) {
  }
  while ((pc::In(pc::kInputStatus) & pc::kStatusVerticalRetrace) == 0) {
  }
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::Out(pc::kDacWriteIndex, index);
  pc::Out(pc::kDacData, red);
  pc::Out(pc::kDacData, green);
  pc::Out(pc::kDacData, blue);
}

void SetPalette(const Palette& palette) {
  // One index write is enough: the DAC advances after every third data byte.
  pc::Out(pc::kDacWriteIndex, 0);
  for (const std::uint8_t value : palette) pc::Out(pc::kDacData, value);
}

void GetPalette(Palette& palette, std::uint8_t first, std::uint8_t last) {
  if (first > last) return;  // no caller does this; reading nothing keeps the palette intact
  pc::Out(pc::kDacReadIndex, first);
  // Registers 16 to 31 give 48 bytes; 0 to 255 give 768, too many for an 8-bit count.
  const auto bytes = static_cast<std::uint16_t>(3 * (last - first + 1));
  for (std::uint16_t i = 0; i < bytes; ++i) palette[i] = pc::In(pc::kDacData);
}

}  // namespace vga
