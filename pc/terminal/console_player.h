// The terminal's bytes played on a console that keeps escape sequences as
// text instead of acting on them (Wine's, whose buffer has no virtual-
// terminal processing though it takes the flag): the few sequences the
// screen's encoder and the terminal's entry and exit write, turned into
// cells, colours and a cursor for the console's own cell functions. Free of
// the Windows headers, so that it is tested on every host.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pc::terminal {

// One cell as the console holds it: a UTF-16 character and an attribute
// (bits 0-3 the text colour, 4-7 the background, blue 1, green 2, red 4,
// bright 8; 8000h underlined).
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attribute = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

class ConsolePlayer {
 public:
  // A window of columns x rows, blank.
  ConsolePlayer(int columns, int rows);

  // Plays the bytes: CUP (H), CUF (C), SGR (m: 0, 4, 24, 5, 25, 30-37,
  // 40-47, 90-97, 100-107, 38/48;5;n and 38/48;2;r;g;b, the colours beyond
  // the 16 as the nearest of them), ED 2 (J), the cursor shown or hidden
  // (?25h/l), the alternate screen (?1049h/l: a blank window either way), the
  // cursor's shape (n SP q), CR, LF and UTF-8 text; anything else is passed
  // over. A sequence cut between calls goes on in the next.
  void Play(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const std::vector<ConsoleCell>& cells() const { return cells_; }
  // The rows changed since the last TakeChanged (first, last; first > last
  // when none), which then forgets them.
  void TakeChanged(int& first, int& last);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool cursorBlock() const { return cursorBlock_; }

 private:
  void Sequence(char final);
  void Graphics();
  void Put(char32_t c);
  void Clear();
  int Param(std::size_t k, int otherwise) const;

  int columns_, rows_;
  std::vector<ConsoleCell> cells_;
  int firstChanged_ = 0, lastChanged_;
  int row_ = 0, column_ = 0;
  int fg_ = 7, bg_ = 0;  // console colour numbers
  bool underline_ = false;
  bool cursorVisible_ = true, cursorBlock_ = false;
  enum class State { kText, kEsc, kCsi } state_ = State::kText;
  std::vector<int> params_;
  bool private_ = false;    // a ? after CSI
  bool intermediate_ = false;  // a blank before the final (DECSCUSR)
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
};

// The nearest of the console's 16 colours to 0xRRGGBB, as a console colour
// number (blue 1, green 2, red 4, bright 8).
int NearestConsoleColour(std::uint32_t rgb);

}  // namespace pc::terminal
