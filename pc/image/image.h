// Pictures of the screen: what a VGA monitor shows of the machine, as RGB
// pixels, and PNG files of them.
//
// Mode 13h is its 320 x 200 frame through the DAC. The text modes are the
// text page drawn as 640 x 400 with the CP437 8 x 16 font, each attribute
// colour going through the attribute controller's default palette and then
// the DAC, with blinking text and the cursor in their phase of the display
// clock. The drawing functions write 32-bit pixels 0xFFRRGGBB (what the window
// uploads); Picture holds the same as 8-bit RGB triples (what PNG files hold).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/display.h"

namespace pc::image {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3, row-major, top row first
};

using pc::kFrameHeight;
using pc::kFrameWidth;
using pc::kTextColumns;
using pc::kTextRows;
inline constexpr int kCellWidth = 8, kCellHeight = 16;
inline constexpr int kTextWidth = kTextColumns * kCellWidth;   // 640
inline constexpr int kTextHeight = kTextRows * kCellHeight;    // 400

using display::kCursorBlinkFrames;
using display::kTextBlinkFrames;

// The 256 DAC entries (768 bytes of 6-bit intensities) as 0xFFRRGGBB.
using Colours = std::array<std::uint32_t, 256>;
Colours DacColours(const std::uint8_t* dac);

// The 16 bytes of a glyph of the font, top row first, bit 7 leftmost.
const std::uint8_t* Glyph(std::uint8_t ch);

// The scan lines (0..15) of the character cell that the cursor covers for a
// BIOS cursor shape. Shapes within the 8 lines of a colour card are stretched
// to the 16-line cell, as a VGA BIOS does; hidden or start past end: none.
struct CursorLines {
  int first = 0, last = -1;
  bool empty() const { return last < first; }
};
CursorLines CursorScanLines(CursorShapeLines shape);

// Everything a text screen picture depends on.
struct TextScreen {
  const std::uint8_t* page = nullptr;  // 4000 bytes: character, attribute
  const std::uint8_t* dac = nullptr;   // 768 bytes
  bool monochrome = false;             // mode 7: monochrome attributes
  bool blinkEnabled = true;            // attribute bit 7 blinks (else bright background)
  bool blinkVisible = true;            // blinking text is in its visible phase
  bool cursorVisible = true;           // the cursor is in its visible phase
  int cursorColumn = 0, cursorRow = 0;  // 0-based
  CursorShapeLines cursorShape{};
};

// Draws into out, a 640 x 400 (text) or 320 x 200 (frame) array of pixels with
// `pitch` pixels from one row to the next.
void DrawText(const TextScreen& screen, std::uint32_t* out, std::size_t pitch);
void DrawFrame(const std::uint8_t* frame, const Colours& colours, std::uint32_t* out, std::size_t pitch);
// Only rows firstRow..endRow-1 of the frame (into the same rows of out).
void DrawFrameRows(const std::uint8_t* frame, const Colours& colours, std::uint32_t* out, std::size_t pitch,
                   int firstRow, int endRow);

// The text screen of a display state (which it points into), in its phases.
TextScreen TextScreenOf(const display::State& state);

// What the monitor shows now (at display frame `frame` for the blink phases).
Picture RenderScreen();
Picture RenderScreen(std::uint64_t frame);
// The same for a display state.
Picture RenderScreen(const display::State& state);

// 0xFFRRGGBB pixels to a picture.
Picture ToPicture(const std::uint32_t* pixels, int width, int height, std::size_t pitch);

// How hard a PNG file is packed: as small as it goes (a snapshot, kept), or
// quickly (a video's frames, seventy a second of the run, for an encoder to
// read): the same pixels either way.
enum class Packing { kSmall, kQuick };
// Writes an 8-bit RGB PNG; false when the file cannot be written (or this
// build has no PNG writer: see WritesPng).
bool WritePng(const std::string& path, const Picture& picture, Packing packing = Packing::kSmall);
// The same with an alpha channel: rgba holds width x height x 4 bytes.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
bool WritesPng();

}  // namespace pc::image
