// The screen the terminal is to show, composed from the machine's text page
// and DAC, and the bytes that bring the terminal from one such screen to the
// next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/display.h"
#include "pc/memory.h"

namespace pc::terminal {

inline constexpr int kColumns = kTextColumns;
inline constexpr int kRows = kTextRows;

// How colours are written: 24-bit (a colour is 0xRRGGBB), the 256-colour
// palette (a colour is its index 16..255, which themes leave alone) or the
// 16 basic colours (a colour is the ANSI index 0..15).
enum class ColourMode { kTrueColour, kPalette256, kBasic16 };

struct Cell {
  std::uint8_t ch = 0x20;  // code page 437
  std::uint32_t fg = 0, bg = 0;
  bool blink = false;
  bool underline = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Cursor {
  bool visible = false;
  bool block = false;  // else an underline
  int row = 0, column = 0;  // 0-based
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// The text page takes 80 x 25 cells; a picture of mode 13h takes the whole
// terminal, whatever its size.
struct Screen {
  int columns = kColumns, rows = kRows;
  std::vector<Cell> cells = std::vector<Cell>(kColumns * kRows);
  Cursor cursor;

  void Resize(int newColumns, int newRows) {
    columns = newColumns;
    rows = newRows;
    cells.assign(static_cast<std::size_t>(columns * rows), Cell{});
  }
};

// The colour the terminal shows for a DAC entry (six bits a component).
std::uint32_t ColourOf(ColourMode mode, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// What the terminal is taken to show for basic colour 0..15 (ANSI order):
// the CGA's text colours.
display::Rgb BasicColour(int ansi);

// Composes a text page (char, attribute pairs, 80 x 25), colour or
// monochrome, each attribute decoded as the monitor shows it and its text
// colours taken through the attribute controller's default palette (0-5 and
// 7 to DAC 0-5 and 7, 6 to DAC 14h, 8-15 to DAC 38h-3Fh) and the DAC.
void ComposeText(Screen& screen, const std::uint8_t* page, const std::uint8_t* dac, bool monochrome,
                 bool blinkEnabled, ColourMode mode);
// A blank screen with one line of grey text centred on row 12.
void ComposeNotice(Screen& screen, std::string_view text, ColourMode mode);

// Keeps what the terminal shows and writes the difference to a new screen:
// only the cells that changed, the fewest cursor moves and colour changes.
class Encoder {
 public:
  explicit Encoder(ColourMode mode) : mode_(mode) {}

  ColourMode mode() const { return mode_; }
  // The terminal's contents are unknown (start, resize, resume): the next
  // Encode clears it and draws every cell.
  void Invalidate() { valid_ = false; }
  // Appends to `out` the bytes that make the terminal show `next`.
  void Encode(const Screen& next, std::string& out);

 private:
  void MoveTo(const Screen& next, int row, int column, std::string& out);
  void SetPen(const Cell& cell, std::string& out);
  void AppendColour(std::uint32_t colour, bool background, std::string& out) const;

  ColourMode mode_;
  bool valid_ = false;
  Screen front_;          // what the terminal shows
  bool penKnown_ = false;  // the terminal's current colours are pen_'s
  Cell pen_;
  bool atKnown_ = false;  // the terminal's cursor is at atRow_, atColumn_
  int atRow_ = 0, atColumn_ = 0;
  Cursor shown_;  // the cursor as last set (visibility, shape, place)
  bool shapeKnown_ = false;
};

}  // namespace pc::terminal
