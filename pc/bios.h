// The video BIOS (interrupt 10h), answered as a VGA.
#pragma once

#include <cstdint>

namespace pc {

// Register image of one software interrupt call.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(cx & 0xFF); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
};

// Interrupt 10h. Functions served:
//   AH=00h  set video mode AL (3, 7 and 13h; bit 7 of AL keeps the screen).
//           Clears the screen, homes the cursor, sets the underline cursor
//           (6, 7) and loads the mode's DAC defaults: in text modes entries
//           0..63 hold the 64 EGA colours; mode 13h gets the VGA's default
//           256-colour palette.
//   AH=01h  set cursor shape: CH start line, CL end line (bit 5 of CH hides it).
//   AH=02h  set cursor position DH row, DL column (0-based, page 0).
//   AH=03h  get cursor position and shape (DH, DL, CH, CL).
//   AH=0Fh  get video mode: AL mode, AH 80 columns, BH page 0.
//   AX=1003h set blink (BL=1) or bright backgrounds (BL=0).
//   AH=12h BL=10h  EGA configuration: BH 0 (colour), BL 3 (256 KiB), CX switches.
//   AX=1200h BL=32h  enable video addressing: AL=12h.
//   AX=1C00h  size of the video state buffer: AL=1Ch, BX the size.
// Anything else leaves the registers as they are, as an absent function does.
void Int10(Registers& regs);

// Shorthands over Int10.
std::uint8_t VideoMode();
void SetVideoMode(std::uint8_t mode);
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);

struct CursorShapeLines {
  std::uint8_t start = 6, end = 7;
  bool hidden() const { return (start & 0x20) != 0; }
  friend bool operator==(const CursorShapeLines&, const CursorShapeLines&) = default;
};
CursorShapeLines CursorShape();

// Whether attribute bit 7 blinks (the VGA's default) or brightens the background.
bool BlinkEnabled();

// The text page of the current mode: B000h in mode 7, B800h in the others.
std::uint8_t* TextPage();

}  // namespace pc
