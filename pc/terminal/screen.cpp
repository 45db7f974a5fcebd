/*
 * Turns the text page or a one-line notice into a grid of cells, and the step from one grid to the
 * next into escape sequences. Composing resolves colours to the numbers of the colour mode, so the
 * encoder compares and writes plain numbers; both sides must therefore use the same mode. The
 * encoder walks the grid row by row against its copy of what the terminal shows, moving the
 * cursor, setting the pen and writing a glyph where a cell differs. That copy, the pen and the
 * cursor place hold only while nothing else writes to the terminal; otherwise Invalidate must come
 * first.
 */
#include "pc/terminal/screen.h"

#include <algorithm>
#include <limits>

#include "pc/cp437.h"
#include "pc/display.h"

namespace pc::terminal {
namespace {

using display::Rgb;

// Squared, as only the order of distances matters; the largest, 3 * 255 * 255 = 195075, fits an
// int easily.
int Distance(Rgb a, Rgb b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// xterm's 256-colour palette above the 16 themeable entries.
Rgb Palette256(int index) {
  // From 232 on come 24 greys, 8 to 238 in steps of 10.
  if (index >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  static constexpr std::uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  // The rest is a 6 x 6 x 6 cube with red the slowest digit: index 110 gives i = 94, digits 2, 3,
  // 4, so 135, 175, 215. An index below 16 would reach before the table.
  const int i = index - 16;
  return {kLevels[i / 36], kLevels[i / 6 % 6], kLevels[i % 6]};
}

// The 16 text colours as a CGA shows them, by DOS number.
Rgb Cga(int dos) {
  // Bit 8 lifts all three components alike: colour 12 has the red bit and bit 8, which makes FF,
  // 55, 55.
  const auto level = [dos](int bit) {
    return static_cast<std::uint8_t>(((dos & bit) ? 0xAA : 0) + ((dos & 8) ? 0x55 : 0));
  };
  Rgb c{level(4), level(2), level(1)};
  if (dos == 6) c.g = 0x55;  // brown
  return c;
}

// ANSI numbers red as 1 and blue as 4, the reverse of the PC's order: the
// one number from the other.
int SwapRedAndBlue(int colour) { return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2; }

// Both ends are included, and on a tie the lowest index wins, so the same colour comes out the
// same each time.
template <typename F>
int Nearest(Rgb c, int first, int last, F colourOf) {
  int best = first, bestDistance = std::numeric_limits<int>::max();
  for (int i = first; i <= last; ++i) {
    const int d = Distance(c, colourOf(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// The terminal colours of the 16 attribute colours as the DAC holds them now.
std::array<std::uint32_t, 16> AttributeColours(const std::uint8_t* dac, ColourMode mode) {
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t* entry = dac + 3 * display::kAttributePalette[i];
    colours[i] = ColourOf(mode, entry[0], entry[1], entry[2]);
  }
  return colours;
}

void AppendNumber(std::string& out, unsigned n) {
  // Ten digits hold the largest 32-bit number. They come out last digit first and are copied
  // backwards; the do loop makes 0 one digit.
  char digits[10];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (k > 0) out.push_back(digits[--k]);
}

// Must count just what AppendNumber writes, since MoveTo weighs its choices by it.
int NumberLength(unsigned n) {
  int k = 1;
  while (n >= 10) {
    n /= 10;
    ++k;
  }
  return k;
}

void AppendGlyph(std::string& out, std::uint8_t ch) { cp437::AppendUtf8(out, cp437::ToUnicode(ch)); }

// The UTF-8 length of what AppendGlyph writes; code page 437 has no character beyond three bytes.
int GlyphLength(std::uint8_t ch) {
  const char32_t c = cp437::ToUnicode(ch);
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

// Whether a cell is drawn with the same colours and rendition as the pen.
bool SamePen(const Cell& pen, const Cell& cell) {
  return pen.fg == cell.fg && pen.bg == cell.bg && pen.blink == cell.blink && pen.underline == cell.underline;
}

// Resizing blanks the cells, but a screen already of this size keeps its old ones: the callers
// have to overwrite every cell.
void TextSize(Screen& screen) {
  if (screen.columns != kColumns || screen.rows != kRows) screen.Resize(kColumns, kRows);
}

}  // namespace

std::uint32_t ColourOf(ColourMode mode, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const Rgb c{display::Expand(red & 0x3F), display::Expand(green & 0x3F), display::Expand(blue & 0x3F)};
  switch (mode) {
    case ColourMode::kTrueColour:
      return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
    case ColourMode::kPalette256:
      return static_cast<std::uint32_t>(Nearest(c, 16, 255, Palette256));
    case ColourMode::kBasic16: {
      // Cga counts in DOS order, so the index found is swapped to the ANSI order that the pen
      // writes: DOS 4, red, becomes 1.
      return static_cast<std::uint32_t>(SwapRedAndBlue(Nearest(c, 0, 15, Cga)));
    }
  }
  return 0;
}

display::Rgb BasicColour(int ansi) { return Cga(SwapRedAndBlue(ansi)); }

// Leaves screen.cursor as it was; the caller sets it.
void ComposeText(Screen& screen, const std::uint8_t* page, const std::uint8_t* dac, bool monochrome,
                 bool blinkEnabled, ColourMode mode) {
  const auto colours = AttributeColours(dac, mode);
  TextSize(screen);
  for (int i = 0; i < kColumns * kRows; ++i) {
    const display::CellLook look = display::DecodeAttribute(page[2 * i + 1], monochrome, blinkEnabled);
    Cell& cell = screen.cells[i];
    cell.ch = page[2 * i];
    cell.fg = colours[look.fg];
    cell.bg = colours[look.bg];
    cell.blink = look.blink;
    cell.underline = look.underline;
  }
}

void ComposeNotice(Screen& screen, std::string_view text, ColourMode mode) {
  const std::uint32_t grey = ColourOf(mode, 42, 42, 42), black = ColourOf(mode, 0, 0, 0);
  TextSize(screen);
  std::fill(screen.cells.begin(), screen.cells.end(), Cell{0x20, grey, black, false});
  if (text.size() > kColumns) text = text.substr(0, kColumns);
  // A text of 20 characters starts at 960 + 30 = 990; with an odd length the spare column falls to
  // the right.
  const int start = 12 * kColumns + (kColumns - static_cast<int>(text.size())) / 2;
  for (std::size_t k = 0; k < text.size(); ++k) {
    screen.cells[start + k].ch = static_cast<std::uint8_t>(text[k]);
  }
  screen.cursor = Cursor{};
}

void Encoder::AppendColour(std::uint32_t colour, bool background, std::string& out) const {
  switch (mode_) {
    case ColourMode::kTrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, colour >> 16);
      out.push_back(';');
      AppendNumber(out, (colour >> 8) & 0xFF);
      out.push_back(';');
      AppendNumber(out, colour & 0xFF);
      break;
    case ColourMode::kPalette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, colour);
      break;
    case ColourMode::kBasic16:
      // Colours 0 to 7 are 30 to 37 and 40 to 47, the bright ones 90 to 97 and 100 to 107. The
      // bases 82 and 92 already allow for the 8 in the colour: 12 as background is 92 + 12 = 104.
      AppendNumber(out, (colour < 8 ? (background ? 40 : 30) : (background ? 92 : 82)) + colour);
      break;
  }
}

void Encoder::SetPen(const Cell& cell, std::string& out) {
  if (penKnown_ && SamePen(pen_, cell)) return;
  out += "\x1b[";
  const std::size_t start = out.size();
  auto separate = [&] {
    if (out.size() > start) out.push_back(';');
  };
  // The leading 0 resets the terminal's rendition, so blink and underline are known to be off and
  // are written below only if the cell wants them.
  if (!penKnown_) {
    out.push_back('0');
    pen_.blink = false;
    pen_.underline = false;
  }
  if (!penKnown_ || pen_.fg != cell.fg) {
    separate();
    AppendColour(cell.fg, false, out);
  }
  if (!penKnown_ || pen_.bg != cell.bg) {
    separate();
    AppendColour(cell.bg, true, out);
  }
  if (pen_.blink != cell.blink) {
    separate();
    out += cell.blink ? "5" : "25";
  }
  if (pen_.underline != cell.underline) {
    separate();
    out += cell.underline ? "4" : "24";
  }
  out.push_back('m');
  pen_ = cell;
  penKnown_ = true;
}

// Picks the shortest way in bytes. From column 7 to 9 of row 4, the position ESC[5;10H takes 7,
// forward ESC[2C takes 4, and two ASCII cells written again take 2.
void Encoder::MoveTo(const Screen& next, int row, int column, std::string& out) {
  if (atKnown_ && atRow_ == row && atColumn_ == column) return;
  // Cursor position (1-based), leaving out a column of 1.
  int best = 3 + NumberLength(static_cast<unsigned>(row + 1)) +
             (column == 0 ? 0 : 1 + NumberLength(static_cast<unsigned>(column + 1)));
  enum { kPosition, kForward, kRewrite, kNewLine } how = kPosition;
  if (atKnown_ && atRow_ == row && atColumn_ < column) {
    const int gap = column - atColumn_;
    const int forward = gap == 1 ? 3 : 3 + NumberLength(static_cast<unsigned>(gap));
    if (forward < best) {
      best = forward;
      how = kForward;
    }
    // Writing the unchanged cells again is shorter still when they need no
    // change of colours.
    int rewrite = 0;
    for (int c = atColumn_; c < column && rewrite < best; ++c) {
      // Cells left of the target are already drawn or unchanged, so next holds what the terminal
      // shows there.
      const Cell& cell = next.cells[row * next.columns + c];
      if (!penKnown_ || !SamePen(pen_, cell)) {
        // Raising the cost to best rules this way out.
        rewrite = best;
        break;
      }
      rewrite += GlyphLength(cell.ch);
    }
    if (rewrite < best) {
      best = rewrite;
      how = kRewrite;
    }
  } else if (atKnown_ && column == 0 && row == atRow_ + 1 && best > 2) {
    how = kNewLine;  // never on the last row, so it cannot scroll
  }
  switch (how) {
    case kPosition:
      out += "\x1b[";
      AppendNumber(out, static_cast<unsigned>(row + 1));
      if (column != 0) {
        out.push_back(';');
        AppendNumber(out, static_cast<unsigned>(column + 1));
      }
      out.push_back('H');
      break;
    case kForward:
      out += "\x1b[";
      if (column - atColumn_ != 1) AppendNumber(out, static_cast<unsigned>(column - atColumn_));
      out.push_back('C');
      break;
    case kRewrite:
      for (int c = atColumn_; c < column; ++c) AppendGlyph(out, next.cells[row * next.columns + c].ch);
      break;
    case kNewLine:
      out += "\r\n";
      break;
  }
  atKnown_ = true;
  atRow_ = row;
  atColumn_ = column;
}

void Encoder::Encode(const Screen& next, std::string& out) {
  // A new size makes the kept copy useless; without the redraw, cell indices would refer to other
  // places.
  if (front_.columns != next.columns || front_.rows != next.rows) {
    front_.Resize(next.columns, next.rows);
    valid_ = false;
  }
  if (!valid_) {
    // Blank in the default colours; every cell is then drawn below.
    out += "\x1b[0m\x1b[2J";
    penKnown_ = false;
    atKnown_ = false;
    shapeKnown_ = false;
    shown_.visible = true;  // unknown: hide it before drawing
  }
  bool hidden = false;
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const int i = row * next.columns + column;
      const Cell& cell = next.cells[i];
      if (valid_ && cell == front_.cells[i]) continue;
      if (!hidden && shown_.visible) {
        out += "\x1b[?25l";  // no cursor racing over the screen while it is drawn
        shown_.visible = false;
      }
      hidden = true;
      // Moving comes first, so that MoveTo can still write skipped cells again with the pen the
      // last drawn cell left.
      MoveTo(next, row, column, out);
      SetPen(cell, out);
      AppendGlyph(out, cell.ch);
      front_.cells[i] = cell;
      // Autowrap is off: after the last column the cursor stays on it.
      if (++atColumn_ >= next.columns) atKnown_ = false;
    }
  }
  valid_ = true;

  const Cursor& want = next.cursor;
  if (!want.visible) {
    if (shown_.visible) out += "\x1b[?25l";
    shown_.visible = false;
    // Leaves before shown_ is replaced, so its block still tells the shape last sent and the shape
    // is not sent again needlessly.
    return;
  }
  // Drawing has left the cursor after the last changed cell, so it is put in place before it is
  // made visible. If nothing changed and it already stands there, nothing is written.
  MoveTo(next, want.row, want.column, out);
  if (!shapeKnown_ || shown_.block != want.block) {
    out += want.block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as the PC's cursor
    shapeKnown_ = true;
  }
  if (!shown_.visible) out += "\x1b[?25h";
  shown_ = want;
}

}  // namespace pc::terminal
