// The notice of a terminal too small for the screen, read back as shown.
#include <gtest/gtest.h>

#include <string>

#include "pc/terminal/size_notice.h"
#include "tests/terminal/virtual_terminal.h"

namespace {

// Feeds the notice for several terminal sizes to a virtual terminal and checks where its two lines
// land. Row reads one screen row back with one char per cell, so a position found in the string is
// also the column.
std::string Row(const terminal_test::VirtualTerminal& term, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) text += static_cast<char>(term.At(row, column).ch);
  return text;
}

TEST(SizeNotice, CentresItsLinesAndShortensThemToFit) {
  struct Case {
    int columns, rows;
    const char* first;
    const char* second;
  } cases[] = {
      {79, 25, "Please make the terminal at least 80 x 25; it is 79 x 25 now.", "Ctrl-C ends the program."},
      {30, 10, "80x25 please, now 30 x 10", "Ctrl-C ends the program."},
      {12, 4, "80x25 please", "Ctrl-C ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    terminal_test::VirtualTerminal term(c.rows, c.columns);
    term.Feed(pc::terminal::SizeNotice(c.columns, c.rows));
    // With 25 rows the lines belong on rows 11 and 12, counted from 0.
    for (const auto& [row, line] : {std::pair{c.rows / 2 - 1, std::string(c.first)}, {c.rows / 2, std::string(c.second)}}) {
      const std::string shown = Row(term, row, c.columns);
      const std::size_t at = shown.find(line);
      ASSERT_NE(at, std::string::npos) << shown;
      // An odd remainder leaves the extra blank on the right: 24 characters in 79 columns start at
      // column 27.
      EXPECT_EQ(at, (c.columns - line.size()) / 2);
    }
  }
}

}  // namespace
