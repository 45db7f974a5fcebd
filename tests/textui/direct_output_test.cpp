/*
 * Checks the routines that store text and attributes straight into the text page, and the helpers
 * for attributes, centring and clearing built around them. The fixture starts the headless machine
 * and then calls DetectAdapter, which sets the shared TextPage and RetraceSync that the writes
 * depend on. A test that changes the video mode has to detect again before it writes. Tests then
 * read cells back, often including the neighbours of the run, to show where a write stops.
 * PutAtCursor is the one that also moves the console cursor.
 */
#include "textui/direct_output.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"
#include "tests/textui/screen.h"

namespace textui {
namespace {

using textui_test::AllAttrs;
using textui_test::AttrAt;
using textui_test::PageCopy;
using textui_test::TextAt;

class DirectOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::Start();
    DetectAdapter();
  }
  // RetraceSync is a global that one test turns on, so it is put back here and does not leak into
  // later tests.
  void TearDown() override { RetraceSync = false; }
};

struct AttrCase {
  std::uint8_t fore, back, attr;
};
class MakeAttrTable : public ::testing::TestWithParam<AttrCase> {};

TEST_P(MakeAttrTable, PutsBackgroundAboveForegroundUnmasked) {
  EXPECT_EQ(MakeAttr(GetParam().fore, GetParam().back), GetParam().attr);
}
// The attribute is background times 16 plus foreground, cut to 8 bits: 9 and 14 give 0x9E,
// foreground 17 on 0 gives 0x11, and background 16 gives 0x100, which is cut to 0x00.
INSTANTIATE_TEST_SUITE_P(Examples, MakeAttrTable,
                         ::testing::Values(AttrCase{15, 1, 0x1F}, AttrCase{0, 7, 0x70},
                                           AttrCase{14, 9, 0x9E},   // background 9 sets the blink bit
                                           AttrCase{17, 0, 0x11},   // a foreground above 15 runs into the background
                                           AttrCase{0, 16, 0x00}),  // kept to 8 bits
                         [](const auto& test) {
                           return "Fore" + std::to_string(test.param.fore) + "Back" + std::to_string(test.param.back);
                         });

TEST_F(DirectOutput, AVgaInColourModeWritesTheColourPageWithoutWaiting) {
  EXPECT_TRUE(IsEgaOrVga());
  EXPECT_EQ(TextPage, pc::kColourTextSegment);
  EXPECT_FALSE(RetraceSync);
}

TEST_F(DirectOutput, ModeSevenWritesTheMonochromePage) {
  pc::SetVideoMode(7);
  // Detect again after the mode change, since TextPage still points at the colour page chosen in
  // SetUp.
  DetectAdapter();
  EXPECT_EQ(TextPage, pc::kMonoTextSegment);
  EXPECT_FALSE(RetraceSync);
  // Copied after the mode change, so the comparison below covers PutText alone.
  const auto colourBefore = PageCopy();
  PutText(1, 1, 0x07, "mono");
  EXPECT_EQ(textui_test::TextOf(pc::MonoTextPage(), 1, 1, 4), "mono");
  EXPECT_EQ(PageCopy(), colourBefore);
}

TEST_F(DirectOutput, EmptyTextStoresNothing) {
  const auto before = PageCopy();
  PutText(1, 1, 0x1F, "");
  EXPECT_EQ(PageCopy(), before);
}

// Of 100 characters, 80 are stored. The other 20 would run on to row 3, so exactly 20 cells there
// are checked for blanks in the old colour.
TEST_F(DirectOutput, LongTextIsCutAtEightyCharacters) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  PutText(1, 2, 0x1F, text);
  EXPECT_EQ(TextAt(1, 2, 80), text.substr(0, 80));
  EXPECT_TRUE(AllAttrs(1, 2, 80, 0x1F));
  EXPECT_EQ(TextAt(1, 3, 20), std::string(20, ' '));
  EXPECT_TRUE(AllAttrs(1, 3, 20, 0x07));
}

// The page is one run of cells: columns 75 to 80 take six characters, and the other four go to
// columns 1 to 4 of the next row. The cells just before and just after keep 0x07.
TEST_F(DirectOutput, RunPastColumnEightyGoesOnAtTheNextRow) {
  PutText(75, 3, 0x4E, "0123456789");
  EXPECT_EQ(TextAt(75, 3, 6), "012345");
  EXPECT_EQ(TextAt(1, 4, 5), "6789 ");
  EXPECT_TRUE(AllAttrs(75, 3, 6, 0x4E));
  EXPECT_TRUE(AllAttrs(1, 4, 4, 0x4E));
  EXPECT_EQ(AttrAt(5, 4), 0x07);
  EXPECT_EQ(AttrAt(74, 3), 0x07);
}

TEST_F(DirectOutput, DirectWritesLeaveTheConsoleAlone) {
  pc::console::GotoXY(5, 6);
  pc::console::SetTextAttr(0x1E);
  PutText(1, 25, 0x70, std::string(80, '#'));  // the last cell of the screen: no scroll
  EXPECT_EQ(pc::console::WhereX(), 5);
  EXPECT_EQ(pc::console::WhereY(), 6);
  EXPECT_EQ(pc::console::TextAttr(), 0x1E);
  // A scroll would have moved the number signs up to this row.
  EXPECT_EQ(TextAt(1, 24, 80), std::string(80, ' '));
  EXPECT_EQ(TextAt(1, 25, 80), std::string(80, '#'));
}

TEST_F(DirectOutput, RetraceSyncStoresEveryCell) {
  // Set after SetUp, because DetectAdapter has turned it off for this adapter. Waiting for the
  // retrace must not change what is stored.
  RetraceSync = true;
  PutText(10, 10, 0x2F, "snow");
  EXPECT_EQ(TextAt(10, 10, 4), "snow");
  EXPECT_TRUE(AllAttrs(10, 10, 4, 0x2F));
}

// stored and endColumn are separate because text can be written in full while the cursor stays
// where it was.
struct CursorCase {
  int column, row;
  std::string text;
  int stored;  // cells written
  int endColumn;
};
// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PutAtCursorTable : public DirectOutput, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(PutAtCursorTable, WritesWhiteOnBlackAndMovesRightInsideTheWindow) {
  const CursorCase& c = GetParam();
  pc::console::GotoXY(c.column, c.row);
  PutAtCursor(c.text);
  EXPECT_EQ(TextAt(c.column, c.row, c.stored), c.text.substr(0, static_cast<std::size_t>(c.stored)));
  EXPECT_TRUE(AllAttrs(c.column, c.row, c.stored, 0x0F));
  EXPECT_EQ(pc::console::WhereX(), c.endColumn);
  EXPECT_EQ(pc::console::WhereY(), c.row);
}
// The cursor moves only if its new column is at most 80: 78 + 2 = 80 moves, 78 + 3 = 81 does not,
// though the three cells are stored. The 90 letters are cut to 80 and also leave the cursor at its
// start.
INSTANTIATE_TEST_SUITE_P(
    Cursor, PutAtCursorTable,
    ::testing::Values(CursorCase{10, 5, "abc", 3, 13},
                      CursorCase{78, 5, "ab", 2, 80},
                      CursorCase{78, 5, "abc", 3, 78},  // would end past column 80: the cursor stays
                      CursorCase{1, 7, std::string(90, 'z'), 80, 1},
                      CursorCase{40, 9, "", 0, 40}),
    [](const auto& test) {
      // Column and length together make the name, since two cases share column 78 and GoogleTest
      // needs unique names.
      return "At" + std::to_string(test.param.column) + "Length" + std::to_string(test.param.text.size());
    });

TEST_F(DirectOutput, ClearRowFillsTheWholeRowWithoutScrolling) {
  PutText(1, 24, 0x07, "row 24");
  PutText(1, 25, 0x07, "row 25");
  pc::console::GotoXY(3, 4);
  // Foreground 15 on background 1 gives 0x1F. Row 25 includes the last cell of the screen, and row
  // 24 is checked to show that filling it moved nothing up.
  ClearRow(25, 15, 1);
  EXPECT_EQ(TextAt(1, 25, 80), std::string(80, ' '));
  EXPECT_TRUE(AllAttrs(1, 25, 80, 0x1F));
  EXPECT_EQ(TextAt(1, 24, 6), "row 24");
  EXPECT_EQ(pc::console::WhereX(), 3);
  EXPECT_EQ(pc::console::WhereY(), 4);
}

TEST_F(DirectOutput, RepeatCharGivesCountCopies) {
  EXPECT_EQ(RepeatChar(0, '-'), "");
  EXPECT_EQ(RepeatChar(3, '-'), "---");
  EXPECT_EQ(RepeatChar(80, ' ').size(), 80U);
}

struct CentredCase {
  int length, startColumn;
};
class PutCenteredTable : public DirectOutput, public ::testing::WithParamInterface<CentredCase> {};

// The start is 40 less half the length, rounded down: both 10 and 11 give 35, and 79 gives 40 - 39
// = 1.
TEST_P(PutCenteredTable, StartsAtFortyLessHalfTheLength) {
  const std::string text(static_cast<std::size_t>(GetParam().length), '*');
  PutCentered(12, 14, 1, text);
  const int start = GetParam().startColumn;
  EXPECT_EQ(TextAt(start, 12, GetParam().length), text);
  EXPECT_TRUE(AllAttrs(start, 12, GetParam().length, 0x1E));
  // Text that starts in column 1 has no cell to its left to check.
  if (start > 1) {
    EXPECT_EQ(TextAt(start - 1, 12, 1), " ");
  }
  const int after = start + GetParam().length;
  if (after <= 80) {
    EXPECT_EQ(TextAt(after, 12, 1), " ");
  }
}
INSTANTIATE_TEST_SUITE_P(Columns, PutCenteredTable,
                         ::testing::Values(CentredCase{10, 35}, CentredCase{11, 35}, CentredCase{79, 1},
                                           CentredCase{1, 40}, CentredCase{36, 22}),
                         [](const auto& test) { return "Length" + std::to_string(test.param.length); });

}  // namespace
}  // namespace textui
