// The screen as board clients draw it (ANSI-BBS): code page 437 bytes, the
// sixteen colours by SGR 0, 1, 5, 30-37 and 40-47 alone, absolute cursor
// positions and forward moves, the cursor shown and hidden with ?25. Only
// the cells that changed are sent.
#pragma once

#include <cstdint>
#include <string>

#include "pc/terminal/screen.h"

namespace pc::door {

// What a client is sent at the start (autowrap off, so that the last cell
// never scrolls, a blank screen) and at the end (colours, autowrap and the
// cursor as a board expects them).
inline constexpr char kBegin[] = "\x1b[?7l\x1b[0m\x1b[2J\x1b[H";
inline constexpr char kEnd[] = "\x1b[0m\x1b[?7h\x1b[?25h";

// The byte sent for a code page 437 character: the character itself, or for
// the few that are control codes to a client (00h-1Fh, 7Fh) the nearest
// printable one.
std::uint8_t Printable(std::uint8_t ch);

// Keeps what the client shows and writes the difference to a new screen of
// 80 x 25 cells whose colours are the sixteen ANSI colours (0-15).
class AnsiEncoder {
 public:
  // The client's contents are unknown: the next Encode draws every cell.
  void Invalidate() { valid_ = false; }
  void Encode(const terminal::Screen& next, std::string& out);

 private:
  struct Pen {
    int fg = 7, bg = 0;
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  static Pen PenOf(const terminal::Cell& cell);
  void SetPen(const Pen& pen, std::string& out);
  void MoveTo(const terminal::Screen& next, int row, int column, std::string& out);

  bool valid_ = false;
  terminal::Screen front_;
  bool penKnown_ = false;
  Pen pen_;
  bool atKnown_ = false;
  int atRow_ = 0, atColumn_ = 0;
  bool cursorShown_ = true;
};

}  // namespace pc::door
