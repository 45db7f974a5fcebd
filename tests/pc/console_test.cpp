#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace {

using namespace pc::console;

std::uint8_t CharAt(int column, int row) { return pc::ColourTextPage()[((row - 1) * 80 + column - 1) * 2]; }
std::uint8_t AttrAt(int column, int row) { return pc::ColourTextPage()[((row - 1) * 80 + column - 1) * 2 + 1]; }

class Console : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
};

TEST_F(Console, WritesWrapAtColumn80AndScrollPastTheBottomRow) {
  SetTextAttr(0x1E);
  GotoXY(79, 25);
  Write("ABC");
  // A and B fill columns 79 and 80 of row 25; C wraps onto a new bottom row
  // after the screen scrolled up by one.
  EXPECT_EQ(CharAt(79, 24), 'A');
  EXPECT_EQ(CharAt(80, 24), 'B');
  EXPECT_EQ(CharAt(1, 25), 'C');
  EXPECT_EQ(AttrAt(2, 25), 0x1E);  // the new row is blank in the console attribute
  EXPECT_EQ(CharAt(2, 25), ' ');
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 25);
}

TEST_F(Console, LineEndsMoveToTheNextRowAndScrollAtTheBottom) {
  GotoXY(10, 1);
  Write("one");
  GotoXY(1, 2);
  Write("two");
  GotoXY(5, 25);
  WriteLn();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 25);
  EXPECT_EQ(CharAt(1, 1), 't');  // row 2 moved up; row 1 left the screen
  EXPECT_EQ(CharAt(10, 1), ' ');
}

TEST_F(Console, MovesOutsideTheWindowAreIgnored) {
  GotoXY(10, 5);
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}}) {
    GotoXY(column, row);
    EXPECT_EQ(WhereX(), 10);
    EXPECT_EQ(WhereY(), 5);
  }
  GotoXY(80, 25);
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 25);
}

TEST_F(Console, ForegroundKeepsTheBackgroundAndDropsBlink) {
  SetTextAttr(0xF4);  // blink, light grey background, red
  TextColor(14);
  EXPECT_EQ(TextAttr(), 0x7E);
  TextBackground(1);
  EXPECT_EQ(TextAttr(), 0x1E);
  TextColor(15 + 128);  // colour + blink
  EXPECT_EQ(TextAttr(), 0x9F);
}

TEST_F(Console, ClearScreenUsesTheAttributeAndHomesTheCursor) {
  SetTextAttr(0x4F);
  GotoXY(30, 12);
  ClrScr();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  for (int row : {1, 25}) {
    EXPECT_EQ(CharAt(80, row), ' ');
    EXPECT_EQ(AttrAt(80, row), 0x4F);
  }
}

// What the latest write put on the screen, for a window that echoes it to the
// terminal when it closes: found again after wrapping and scrolling.
TEST_F(Console, LastWrittenTextFollowsTheWrapAndTheScroll) {
  const std::string line(49, 'x');
  const std::string screenful(80 * 25 + 10, 'y');
  struct Case {
    int column, row;
    const std::string& text;
    std::string expected;
  };
  const Case cases[] = {
      {1, 2, line, line},
      {60, 25, line, line},  // wraps onto a new bottom row
      {32, 25, line, line},  // fills the row to column 80, the cursor on a new row
      {1, 1, screenful, ""},  // its start has scrolled off the top
  };
  for (const Case& c : cases) {
    ClrScr();
    GotoXY(c.column, c.row);
    Write(c.text);
    EXPECT_EQ(pc::host::LastWrittenText(), c.expected) << c.column << "," << c.row;
  }
}

// A banner line, then, where it left the cursor, the credit line: a run of
// writes, each beginning where the one before it ended, echoed line by line.
TEST_F(Console, LastWrittenTextKeepsARunOfWritesLineByLine) {
  const std::string banner = "Player banner";
  struct Case {
    const char* what;
    void (*write)(const std::string& banner);
    std::string expected;
  };
  const Case cases[] = {
      {"banner, line end, credit", [](const std::string& b) { Write(b); WriteLn(); Write("credit"); },
       banner + "\ncredit"},
      {"two writes on one line", [](const std::string& b) { Write(b); Write(" credit"); }, banner + " credit"},
      {"a write elsewhere starts anew",
       [](const std::string& b) { Write(b); WriteLn(); GotoXY(5, 9); Write("credit"); }, "credit"},
      {"the banner wraps from column 70 of the bottom row",
       [](const std::string& b) { GotoXY(70, 25); Write(b); WriteLn(); Write("credit"); }, banner + "\ncredit"},
      {"the screen cleared and put back between them",
       [](const std::string& b) {
         Write(b);
         WriteLn();
         const int x = WhereX(), y = WhereY();
         std::uint8_t saved[pc::kTextPageBytes];
         std::memcpy(saved, pc::ColourTextPage(), sizeof saved);
         ClrScr();
         std::memcpy(pc::ColourTextPage(), saved, sizeof saved);
         GotoXY(x, y);
         Write("credit");
       },
       banner + "\ncredit"},
      {"the banner scrolled off the top",
       [](const std::string& b) { GotoXY(1, 25); Write(b + "\r\n" + std::string(26, '\n') + "credit"); }, "credit"},
  };
  for (const Case& c : cases) {
    ClrScr();
    GotoXY(1, 2);
    c.write(banner);
    EXPECT_EQ(pc::host::LastWrittenText(), c.expected) << c.what;
  }
}

TEST(ConsoleKeys, AnExtendedKeyArrivesAsZeroThenItsScanCodeWithTheKeyStillWaiting) {
  pc::headless::Start("<Up>a");
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code is pending
  EXPECT_EQ(ReadKey(), 0x48);
  EXPECT_EQ(ReadKey(), 'a');
}

TEST(ConsoleKeys, ReadingWaitsForAKeyThatBecomesWaitingLater) {
  pc::headless::Start("<@2s>x");
  EXPECT_FALSE(KeyPressed());
  Delay(1500);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(pc::CurrentBackend().Now(), 2000000u);
}

}  // namespace
