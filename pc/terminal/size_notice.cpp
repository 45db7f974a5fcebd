/*
 * Builds the whole notice as one string, choosing each line's wording by the width alone.
 */
#include "pc/terminal/size_notice.h"

#include <algorithm>

namespace pc::terminal {

std::string SizeNotice(int columns, int rows) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  const std::string lines[2][2] = {
      {"Please make the terminal at least 80 x 25; it is " + size + " now.", "80x25 please, now " + size},
      {"Ctrl-C ends the program.", "Ctrl-C ends"},
  };
  // Attributes are reset before the clear, as many terminals erase with the current background
  // colour.
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  for (int k = 0; k < 2; ++k) {
    std::string line = lines[k][0];
    if (static_cast<int>(line.size()) > columns) line = lines[k][1];
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
    // Terminal rows count from 1: with 1 row, 1 / 2 + 0 is 0, raised to 1.
    const int row = std::clamp(rows / 2 + k, 1, rows);
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string((columns - static_cast<int>(line.size())) / 2 + 1);
    out += "H" + line;
  }
  return out;
}

}  // namespace pc::terminal
