/*
 * Runs the one-line field editor with scripted keys and checks the text, the key that ended it,
 * the cursor and the screen. EditOnce makes a single EditLine call on the machine as it stands,
 * while the fixture's Edit first starts a new headless machine with its own keys. Tests that
 * prepare the screen or chain two fields therefore start the machine themselves and call EditOnce.
 * InsertMode is shared by successive edits, so the fixture sets it before and after each test.
 */
#include "textui/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "tests/textui/screen.h"
#include "textui/direct_output.h"

namespace textui {
namespace {

using textui_test::AllAttrs;
using textui_test::TextAt;

constexpr int kColumn = 10;
constexpr int kRow = 5;

// endKey is a string because some keys come back as two characters, a zero and a scan code.
struct Edited {
  std::string value;
  std::string endKey;
  int cursorColumn = 0;
};

Edited EditOnce(std::string initial, int maxLen, bool navigate = true, int column = kColumn) {
  pc::ShortString<> value(initial);
  // 99 lies outside the 80 columns, so a cursor column that EditLine failed to set would show up
  // in the checks.
  std::uint8_t cursorColumn = 99;
  pc::ShortString<2> endKey;
  EditLine(value, cursorColumn, static_cast<std::uint8_t>(column), kRow, static_cast<std::uint8_t>(maxLen), endKey,
           navigate);
  return {value.str(), endKey.str(), cursorColumn};
}

class LineEditor : public ::testing::Test {
 protected:
  // The Ins key flips this global and the editor leaves it flipped, so each test starts from
  // insert mode whatever ran before it.
  void SetUp() override { InsertMode = true; }
  void TearDown() override { InsertMode = true; }

  static Edited Edit(std::string_view keys, std::string initial = "", int maxLen = 12, bool navigate = true) {
    pc::headless::Start(keys);
    DetectAdapter();
    return EditOnce(std::move(initial), maxLen, navigate);
  }
};

struct EditCase {
  const char* name;
  const char* keys;
  int maxLen;
  std::string value;
  // Counted from 1 within the field: position 1 is column kColumn, hence the minus one in the
  // checks.
  int position;  // of the cursor on return
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
class EditTable : public LineEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTable, GivesTheTextAndLeavesTheCursor) {
  const EditCase& c = GetParam();
  const Edited e = Edit(c.keys, "", c.maxLen);
  EXPECT_EQ(e.value, c.value);
  EXPECT_EQ(e.endKey, "\r");
  EXPECT_EQ(e.cursorColumn, kColumn + c.position - 1);
  EXPECT_EQ(pc::console::WhereX(), kColumn + c.position - 1);
  EXPECT_EQ(pc::console::WhereY(), kRow);
}
// At the last position the cursor stays and typing replaces: ABCD in three places gives ABD.
// Inserting X at the start of a full ABC pushes out the C. Ctrl-W inside AB takes the rest of the
// word and the blank after it, leaving ACD EF. Trailing blanks are cut from the value but not from
// the cursor: six typed characters leave it at position 7. Ctrl-Right stops on the second of two
// blanks first, and on the word only the next time.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditTable,
    ::testing::Values(
        EditCase{"EnterAtOnce", "<Enter>", 12, "", 1},
        EditCase{"InsertAtHome", "AB<Home>X<Enter>", 12, "XAB", 2},
        EditCase{"InsertIntoFullFieldDropsTheLast", "ABC<Home>X<Enter>", 3, "XAB", 2},
        EditCase{"TypingOnTheLastPositionReplacesIt", "ABCD<Enter>", 3, "ABD", 3},
        EditCase{"BackspaceOnFirstPosition", "<Backspace>A<Enter>", 12, "A", 2},
        EditCase{"BackspaceInside", "ABC<Left><Backspace><Enter>", 12, "AC", 2},
        EditCase{"LeftOnFirstPosition", "<Left>A<Enter>", 12, "A", 2},
        EditCase{"RightOnLastPosition", "ABC<Right><Right>X<Enter>", 3, "ABX", 3},
        EditCase{"DelAtTheCursor", "ABC<Home><Del><Enter>", 12, "BC", 1},
        EditCase{"CtrlEToTheEnd", "ABCD<Home><Right><x05><Enter>", 12, "A", 2},
        EditCase{"CtrlWOnABlank", "AB CD<Home><Right><Right><x17><Enter>", 12, "AB", 3},
        EditCase{"CtrlWInsideAWord", "AB CD EF<Home><Right><x17><Enter>", 12, "ACD EF", 2},
        EditCase{"TrailingBlanksGoLeadingStay", " A B  <Enter>", 12, " A B", 7},
        EditCase{"CtrlLeftToTheFirstWord", "ABC DEF<Left><Left><Ctrl-Left><Enter>", 12, "ABC DEF", 1},
        EditCase{"CtrlLeftToThePreviousWord", "AB CD EF<Left><Ctrl-Left><Enter>", 12, "AB CD EF", 4},
        EditCase{"CtrlLeftLandsOnALeadingBlank", " AB<Ctrl-Left><Enter>", 12, " AB", 1},
        EditCase{"CtrlRightToTheSecondBlank", "ABC  DEF<Home><Ctrl-Right><Enter>", 12, "ABC  DEF", 5},
        EditCase{"CtrlRightTwiceToTheWord", "ABC  DEF<Home><Ctrl-Right><Ctrl-Right><Enter>", 12, "ABC  DEF", 6},
        EditCase{"CtrlRightWithoutABlankBeforeTheLast", "ABC<Home><Ctrl-Right><Enter>", 4, "ABC", 1},
        EditCase{"CtrlRightOnTheLastPosition", "AB<Ctrl-Right><Enter>", 3, "AB", 3},
        EditCase{"EndAfterTheText", "AB CD<Home><End><Enter>", 12, "AB CD", 6},
        EditCase{"UpperHalfAndDeleteCharacterAreTyped", "<xE1><x7F><Enter>", 12, "\xE1\x7F", 3},
        EditCase{"FFIsNotTyped", "A<xFF>B<Enter>", 12, "AB", 3}),
    [](const auto& test) { return std::string(test.param.name); });

// Ins leaves insert mode, so X replaces A instead of pushing it right, and the mode is still off
// after the edit has ended.
TEST_F(LineEditor, OverwriteTypesOver) {
  const Edited e = Edit("<Ins>AB<Home>X<Enter>");
  EXPECT_EQ(e.value, "XB");
  EXPECT_FALSE(InsertMode);
}

struct EndCase {
  const char* name;
  const char* keys;
  std::string endKey;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
class EndKeyTable : public LineEditor, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndKeyTable, KeepsTheTextAndTellsTheKey) {
  const Edited e = Edit(GetParam().keys);
  EXPECT_EQ(e.value, "AB");
  EXPECT_EQ(e.endKey, GetParam().endKey);
}
// PgUp, PgDn and F10 come back as the bare scan code read as a letter: I, Q and D. F1, F2, Up and
// Down keep a leading zero. Those strings are built from a character list, because one made from a
// literal would end at the zero and be empty.
INSTANTIATE_TEST_SUITE_P(Keys, EndKeyTable,
                         ::testing::Values(EndCase{"Enter", "AB<Enter>", "\r"}, EndCase{"Tab", "AB<Tab>", "\t"},
                                           EndCase{"CtrlA", "AB<x01>", "\x01"}, EndCase{"PgUp", "AB<PgUp>", "I"},
                                           EndCase{"PgDn", "AB<PgDn>", "Q"}, EndCase{"F10", "AB<F10>", "D"},
                                           EndCase{"F1", "AB<F1>", std::string{'\0', '\x3B'}},
                                           EndCase{"F2", "AB<s3C>", std::string{'\0', '\x3C'}},
                                           EndCase{"Up", "AB<Up>", std::string{'\0', '\x48'}},
                                           EndCase{"Down", "AB<Down>", std::string{'\0', '\x50'}}),
                         [](const auto& test) { return std::string(test.param.name); });

// With navigate false the arrows neither end the edit nor add a character: B still follows A, and
// only Enter ends it.
TEST_F(LineEditor, UpAndDownDoNothingWithoutNavigate) {
  const Edited e = Edit("A<Up>B<Down><Enter>", "", 12, false);
  EXPECT_EQ(e.value, "AB");
  EXPECT_EQ(e.endKey, "\r");
}

TEST_F(LineEditor, EmptyFieldShowsABlackBarAndTheCursorOnItsStart) {
  pc::headless::Start("<Enter>");
  DetectAdapter();
  PutText(1, kRow, 0x1F, std::string(30, '#'));
  pc::console::SetTextAttr(0x4E);
  EditOnce("", 12);
  // Fourteen cells from column 9 show the field and one cell on either side; the number signs
  // there prove that only the twelve cells of the field were cleared.
  EXPECT_EQ(TextAt(kColumn - 1, kRow, 14), "#" + std::string(12, ' ') + "#");
  EXPECT_TRUE(AllAttrs(kColumn, kRow, 12, 0x0F));
  EXPECT_EQ(pc::console::WhereX(), kColumn);
  EXPECT_EQ(pc::CursorShape().start, 3);
  EXPECT_EQ(pc::CursorShape().end, 7);
  EXPECT_EQ(pc::console::TextAttr(), 0x4E);  // the console colours are not the editor's
}

TEST_F(LineEditor, EntryTextStartsWithTheCursorAfterIt) {
  pc::headless::Start("<Enter>");
  const Edited e = EditOnce("Hi", 12);
  EXPECT_EQ(TextAt(kColumn, kRow, 3), "Hi ");
  // Two characters from column 10 put the cursor on column 12, the first free place.
  EXPECT_EQ(e.cursorColumn, kColumn + 2);
}

// Typing goes on after the entry text, so the screen shows QXY. Esc returns the value from before
// the edit but does not redraw the field, so a caller that wants the old text on the screen has to
// draw it.
TEST_F(LineEditor, EscGivesBackTheEntryValueWhileTheScreenKeepsTheTypedText) {
  const Edited e = Edit("XY<Esc>", "Q");
  EXPECT_EQ(e.value, "Q");
  EXPECT_EQ(e.endKey, "\x1B");
  EXPECT_EQ(TextAt(kColumn, kRow, 4), "QXY ");
}

TEST_F(LineEditor, InsertModeCarriesToTheNextField) {
  // One script feeds both fields: the first EditOnce uses the keys up to the first Enter, the
  // second the rest. Edit would not do here, as it starts the machine again.
  pc::headless::Start("<Ins>A<Enter>B<Enter>");
  EditOnce("", 12);
  EXPECT_FALSE(InsertMode);
  EditOnce("", 12);
  EXPECT_EQ(pc::CursorShape().start, 6);  // the underline of overwrite mode
  EXPECT_EQ(pc::CursorShape().end, 7);
  EXPECT_FALSE(pc::CursorShape().hidden());
}

TEST_F(LineEditor, InsTwiceGivesBackTheHalfBlock) {
  Edit("<Ins><Ins>A<Enter>");
  EXPECT_TRUE(InsertMode);
  EXPECT_EQ(pc::CursorShape().start, 3);
}

// The ending key decides the attribute left behind: 0x7F after Up and 0x07 after Down, whereas an
// edit ended by Enter keeps the console's own.
TEST_F(LineEditor, UpLeavesTheConsoleInWhiteOnLightGrey) {
  Edit("<Up>");
  EXPECT_EQ(pc::console::TextAttr(), 0x7F);
  Edit("<Down>");
  EXPECT_EQ(pc::console::TextAttr(), 0x07);
}

class PulledBackField : public LineEditor, public ::testing::WithParamInterface<int> {};

// Three places from column 79 or 80 would pass the right edge, so the field moves left to 80 - 3 +
// 1 = 78.
TEST_P(PulledBackField, IsDrawnFromColumnSeventyEight) {
  pc::headless::Start("<Enter>");
  PutText(70, 3, 0x1F, std::string(11, '#'));
  pc::ShortString<> value;
  std::uint8_t cursorColumn = 0;
  pc::ShortString<2> endKey;
  EditLine(value, cursorColumn, static_cast<std::uint8_t>(GetParam()), 3, 3, endKey, true);
  // Column 77 keeps its number sign, so the field was moved left no further than needed.
  EXPECT_EQ(TextAt(77, 3, 4), "#   ");
  EXPECT_TRUE(AllAttrs(78, 3, 3, 0x0F));
  EXPECT_TRUE(AllAttrs(1, 4, 2, 0x07));  // nothing ran over to the next row
}
INSTANTIATE_TEST_SUITE_P(StartColumns, PulledBackField, ::testing::Values(79, 80),
                         [](const auto& test) { return "Column" + std::to_string(test.param); });

}  // namespace
}  // namespace textui
