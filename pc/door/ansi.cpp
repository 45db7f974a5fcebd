#include "pc/door/ansi.h"

namespace pc::door {
namespace {

using terminal::Cell;
using terminal::Screen;

// Code page 437's pictures of the control codes, as the printable
// characters nearest them: a client would act on the codes themselves.
constexpr std::uint8_t kControlLookAlikes[32] = {
    ' ', 'o', 'o', '*', '*', '*', '*', 0xF9, 0xDB, 'o', 0xDB, 'o', 'o', 'd', 'd', '*',
    '>', '<', '|', '!', 'P', 'S', 0xDC, '|', '^', 'v', '>', '<', 0xC0, '-', '^', 'v',
};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The nearest of the eight plain background colours to a bright one, where
// the client blinks rather than shows bright backgrounds: dark grey is black,
// the others their plain forms.
int PlainBackground(int bg) { return bg == 8 ? 0 : bg & 7; }

}  // namespace

std::uint8_t Printable(std::uint8_t ch) {
  if (ch == 0x7F) return '^';
  if (ch >= 0x20) return ch;
  return kControlLookAlikes[ch];
}

AnsiEncoder::Pen AnsiEncoder::PenOf(const Cell& cell) {
  return {static_cast<int>(cell.fg & 15), PlainBackground(static_cast<int>(cell.bg & 15)), cell.blink};
}

void AnsiEncoder::SetPen(const Pen& pen, std::string& out) {
  if (penKnown_ && pen == pen_) return;
  out += "\x1b[";
  // Bold and blink are only ever turned off by a reset, which the colours
  // then follow.
  const bool reset = !penKnown_ || (pen_.fg >= 8 && pen.fg < 8) || (pen_.blink && !pen.blink);
  bool first = true;
  const auto part = [&](int n) {
    if (!first) out.push_back(';');
    first = false;
    AppendNumber(out, n);
  };
  if (reset) part(0);
  if (pen.fg >= 8 && (reset || pen_.fg < 8)) part(1);
  if (pen.blink && (reset || !pen_.blink)) part(5);
  if (reset ? pen.fg % 8 != 7 : pen.fg % 8 != pen_.fg % 8) part(30 + pen.fg % 8);
  if (reset ? pen.bg != 0 : pen.bg != pen_.bg) part(40 + pen.bg);
  out.push_back('m');
  pen_ = pen;
  penKnown_ = true;
}

void AnsiEncoder::MoveTo(const Screen& next, int row, int column, std::string& out) {
  if (atKnown_ && atRow_ == row && atColumn_ == column) return;
  const std::string position = "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  if (atKnown_ && atRow_ == row && atColumn_ < column) {
    // The cells between written again where they need no other colours,
    // else a forward move, whichever is shorter.
    const int gap = column - atColumn_;
    const std::string forward = "\x1b[" + (gap == 1 ? std::string() : std::to_string(gap)) + "C";
    bool samePen = penKnown_ && gap < static_cast<int>(std::min(forward.size(), position.size()));
    for (int c = atColumn_; samePen && c < column; ++c) samePen = PenOf(next.cells[row * next.columns + c]) == pen_;
    if (samePen) {
      for (int c = atColumn_; c < column; ++c) out.push_back(static_cast<char>(Printable(next.cells[row * next.columns + c].ch)));
    } else {
      out += forward.size() < position.size() ? forward : position;
    }
  } else {
    out += position;
  }
  atKnown_ = true;
  atRow_ = row;
  atColumn_ = column;
}

void AnsiEncoder::Encode(const Screen& next, std::string& out) {
  if (front_.columns != next.columns || front_.rows != next.rows) {
    front_.Resize(next.columns, next.rows);
    valid_ = false;
  }
  if (!valid_) {
    out += "\x1b[0m\x1b[2J";
    penKnown_ = false;
    atKnown_ = false;
    cursorShown_ = true;  // unknown: hidden before drawing
    // What the clear left: blanks in the default colours.
    for (Cell& cell : front_.cells) cell = Cell{0x20, 7, 0, false, false};
    pen_ = Pen{};
  }
  bool drawing = false;
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const int i = row * next.columns + column;
      const Cell& cell = next.cells[i];
      Cell& shown = front_.cells[i];
      // A blank shows only its background.
      const bool sameBlank = Printable(cell.ch) == ' ' && Printable(shown.ch) == ' ' &&
                             PenOf(cell).bg == PenOf(shown).bg;
      if (cell == shown || sameBlank) {
        shown = cell;
        continue;
      }
      if (!drawing && cursorShown_) {
        out += "\x1b[?25l";
        cursorShown_ = false;
      }
      drawing = true;
      MoveTo(next, row, column, out);
      SetPen(PenOf(cell), out);
      out.push_back(static_cast<char>(Printable(cell.ch)));
      shown = cell;
      // Autowrap is off: past the last column the cursor stays on it.
      if (++atColumn_ >= next.columns) atKnown_ = false;
    }
  }
  valid_ = true;
  const terminal::Cursor& want = next.cursor;
  if (!want.visible) {
    if (cursorShown_) out += "\x1b[?25l";
    cursorShown_ = false;
    return;
  }
  MoveTo(next, want.row, want.column, out);
  if (!cursorShown_) out += "\x1b[?25h";
  cursorShown_ = true;
}

}  // namespace pc::door
