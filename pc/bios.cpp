/*
 * Answers interrupt 10h from one global state: mode, cursor position, cursor shape and blink. A
 * mode change, whether from function 00h or from ResetBios, goes through SetMode, which carries it
 * to screen memory, the DAC and the state. VideoMode, SetVideoMode and SetCursorShape build a
 * register image and call Int10, while the remaining accessors touch the state directly.
 */
#include "pc/bios.h"

#include <array>
#include <cstring>

#include "pc/detail.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace pc {
namespace {

struct BiosState {
  std::uint8_t mode = 3;
  detail::CursorPos cursor{};
  CursorShapeLines shape{};
  bool blink = true;
};
BiosState g_bios;

// The 64 EGA colours: bits 0..2 are the 2/3 blue, green and red, bits 3..5 the 1/3 ones.
void LoadEgaColours() {
  for (int i = 0; i < 64; ++i) {
    // The high bit adds 42 and the low one 21, so a component is 0, 21, 42 or 63. Colour 20 has
    // bits 2 and 4 set: red 42, green 21, blue 0, a brown.
    const auto level = [i](int high, int low) {
      return static_cast<std::uint8_t>(((i >> high) & 1) * 42 + ((i >> low) & 1) * 21);
    };
    detail::SetDacEntryDirect(static_cast<std::uint8_t>(i), level(2, 5), level(1, 4), level(0, 3));
  }
}

// The VGA's default 256-colour palette: 16 CGA colours, 16 greys, nine rings
// of 24 hues (three intensities x three saturations), 8 black.
void LoadMode13Palette() {
  // Indexes into the 64 EGA colours. Entry 6 takes colour 20, the brown, since colour 6 would be a
  // dark yellow (42, 42, 0).
  static constexpr std::array<std::uint8_t, 16> kCga = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  static constexpr std::array<std::uint8_t, 16> kGreys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  static constexpr std::uint8_t kRings[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                                {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                                {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // The EGA colours go into the DAC only to be read back; the copy must be complete before the
  // writes below replace the first entries.
  LoadEgaColours();
  std::array<std::uint8_t, 64 * 3> ega{};
  for (int i = 0; i < 64; ++i)
    for (int c = 0; c < 3; ++c) ega[i * 3 + c] = Dac()[i * 3 + c];
  int e = 0;
  for (std::uint8_t colour : kCga) {
    detail::SetDacEntryDirect(static_cast<std::uint8_t>(e++), ega[colour * 3], ega[colour * 3 + 1], ega[colour * 3 + 2]);
  }
  for (std::uint8_t g : kGreys) detail::SetDacEntryDirect(static_cast<std::uint8_t>(e++), g, g, g);
  for (const auto& ring : kRings) {
    // Hue steps 0..23 from blue through magenta, red, yellow, green and cyan.
    for (int hue = 0; hue < 24; ++hue) {
      // Each component rises over four steps, holds, falls over four steps
      // and stays off; the three are a third of the circle apart.
      static constexpr std::uint8_t kRed[24] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
      static constexpr std::uint8_t kGreen[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1};
      static constexpr std::uint8_t kBlue[24] = {4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
      // The hue tables hold indexes 0..4 into the ring's row. In the first ring, hue 0 gives (0,
      // 0, 63) at entry 32 and hue 2 gives (31, 0, 63) at entry 34. Nine rings end at entry 247.
      detail::SetDacEntryDirect(static_cast<std::uint8_t>(e++), ring[kRed[hue]], ring[kGreen[hue]], ring[kBlue[hue]]);
    }
  }
  while (e < 256) detail::SetDacEntryDirect(static_cast<std::uint8_t>(e++), 0, 0, 0);
}

void ClearScreen(std::uint8_t mode) {
  if (mode == 0x13) {
    std::memset(Segment(kGraphicsSegment), 0, kSegmentBytes);
    return;
  }
  // Text modes: the whole 32 KiB page area of the adapter gets blanks in light grey.
  std::uint8_t* page = mode == 7 ? Segment(kMonoTextSegment) : Segment(kColourTextSegment);
  for (std::size_t i = 0; i < 0x8000; i += 2) {
    page[i] = ' ';
    page[i + 1] = 0x07;
  }
}

void SetMode(std::uint8_t al) {
  // Bit 7 is a flag and not part of the mode: 83h sets mode 3 and skips the clearing, but the DAC,
  // cursor and blink are still reset.
  const bool keepScreen = (al & 0x80) != 0;
  const std::uint8_t mode = al & 0x7F;
  g_bios.mode = mode;
  if (!keepScreen) ClearScreen(mode);
  detail::LoadDacDefaults(mode);
  g_bios.cursor = {};
  g_bios.shape = mode == 7 ? CursorShapeLines{0x0B, 0x0C} : CursorShapeLines{6, 7};
  g_bios.blink = true;
  detail::TraceEvent(trace::Kind::kModeSet, mode, 0);
}

}  // namespace

void detail::LoadDacDefaults(std::uint8_t mode) {
  if (mode == 0x13) {
    LoadMode13Palette();
    return;
  }
  // Blackens all entries first, so that 64..255 keep nothing of an earlier mode 13h palette.
  for (int i = 0; i < 256; ++i) detail::SetDacEntryDirect(static_cast<std::uint8_t>(i), 0, 0, 0);
  LoadEgaColours();
}

// Answers go back in the same register image; the functions that only set state leave it
// unchanged.
void Int10(Registers& r) {
  const std::uint8_t ah = r.ah();
  switch (ah) {
    case 0x00:
      SetMode(r.al());
      break;
    case 0x01:
      g_bios.shape = {r.ch(), r.cl()};
      break;
    case 0x02:
      g_bios.cursor = {static_cast<std::uint8_t>(r.dx & 0xFF), static_cast<std::uint8_t>(r.dx >> 8)};
      break;
    case 0x03:
      // Row 5, column 10 comes back as 050Ah.
      r.dx = static_cast<std::uint16_t>(g_bios.cursor.row << 8 | g_bios.cursor.column);
      r.cx = static_cast<std::uint16_t>(g_bios.shape.start << 8 | g_bios.shape.end);
      break;
    case 0x0F:
      // Mode 3 gives AX = 5003h, mode 13h gives 2813h. The next line clears BH for page 0 and
      // keeps BL.
      r.ax = static_cast<std::uint16_t>((g_bios.mode == 0x13 ? 40 : 80) << 8 | g_bios.mode);
      r.bx = static_cast<std::uint16_t>(r.bx & 0x00FF);
      break;
    case 0x10:
      if (r.al() == 0x03) g_bios.blink = r.bl() != 0;
      break;
    case 0x12:
      if (r.bl() == 0x10) {
        r.bx = 0x0003;  // colour adapter, 256 KiB
        r.cx = 0x0009;  // feature bits 0, switches 9
      } else if (r.bl() == 0x32 && r.al() == 0x00) {
        // AL echoing the function number tells the caller that the function is supported; AH is
        // kept.
        r.ax = static_cast<std::uint16_t>((r.ax & 0xFF00) | 0x12);
      }
      break;
    case 0x1C:
      if (r.al() == 0x00) {
        r.ax = static_cast<std::uint16_t>((r.ax & 0xFF00) | 0x1C);
        r.bx = 0x000D;  // 64-byte blocks for the video state
      }
      break;
    default:
      break;
  }
}

std::uint8_t VideoMode() {
  Registers r;
  r.ax = 0x0F00;
  Int10(r);
  return r.al();
}

void SetVideoMode(std::uint8_t mode) {
  Registers r;
  // Widening the byte leaves AH 0, which selects function 00h, and bit 7 of the mode still keeps
  // the screen.
  r.ax = mode;
  Int10(r);
}

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  Registers r;
  r.ax = 0x0100;
  r.cx = static_cast<std::uint16_t>(startLine << 8 | endLine);
  Int10(r);
}

CursorShapeLines CursorShape() { return g_bios.shape; }
bool BlinkEnabled() { return g_bios.blink; }
std::uint8_t* TextPage() { return g_bios.mode == 7 ? MonoTextPage() : ColourTextPage(); }

detail::CursorPos detail::Cursor() { return g_bios.cursor; }
void detail::SetCursor(CursorPos pos) { g_bios.cursor = pos; }

void detail::ResetBios() {
  g_bios = BiosState{};
  // Beyond the state, this blanks the colour text page, reloads the DAC and traces a mode-set
  // event.
  SetMode(3);
}

}  // namespace pc
