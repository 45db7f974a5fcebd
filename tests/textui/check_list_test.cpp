/*
 * Drives the check list and the phone number field with scripted keys on a headless machine, and
 * checks what they return and what they draw. Tests of the result start the machine, run the
 * control and look at the final state. Tests of the drawing start a recording instead, and
 * KeyReads then gives the screen as it was at each key read. The small output helpers WritePadded
 * and ShowDigit are checked at the end by the cells they write and how far they move the cursor.
 */
#include "textui/check_list.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pc/console.h"
#include "pc/headless/headless.h"
#include "tests/textui/screen.h"
#include "textui/direct_output.h"

namespace textui {
namespace {

using textui_test::AllAttrs;
using textui_test::KeyReads;
using textui_test::TextAt;

constexpr std::uint8_t kNormal = 0x70;     // black on light grey
constexpr std::uint8_t kHighlight = 0x4F;  // white on red

// Items count from 0, and item 0 stands on Row itself, so the three items fill rows 11 to 13.
// Ticks are left as CheckListData sets them, and the tables rely on their starting false.
CheckListData MusicSkills() {
  CheckListData data;
  data.Items[0] = std::string_view("Mods");
  data.Items[1] = std::string_view("S3Ms");
  data.Items[2] = std::string_view("Digitizing");
  data.Column = 8;
  data.Row = 11;
  data.NormFore = 0;
  data.NormBack = 7;
  data.HiFore = 15;
  data.HiBack = 4;
  data.Mark = '\xFE';
  data.Count = 3;
  return data;
}

// Only the first three ticks belong to items, as Count is 3.
std::array<bool, 3> TicksOf(const CheckListData& data) { return {data.Ticks[0], data.Ticks[1], data.Ticks[2]}; }

struct TickCase {
  const char* name;
  const char* keys;
  std::array<bool, 3> ticks;
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }
class CheckListTable : public ::testing::TestWithParam<TickCase> {};

TEST_P(CheckListTable, SpaceTicksTheHighlightedItem) {
  pc::headless::Start(GetParam().keys);
  CheckListData data = MusicSkills();
  // CheckList writes the ticks into data itself, so they are read from it afterwards.
  CheckList(data);
  EXPECT_EQ(TicksOf(data), GetParam().ticks);
}
// Space toggles, so a second one on the same item clears it. Esc ends the list as Enter does and
// does not undo: Down, Space, Esc leaves item 1 ticked.
INSTANTIATE_TEST_SUITE_P(
    Keys, CheckListTable,
    ::testing::Values(TickCase{"EnterAtOnce", "<Enter>", {false, false, false}},
                      TickCase{"FirstAndLast", "<Space><Down><Down><Space><Enter>", {true, false, true}},
                      TickCase{"SpaceTwiceUndoes", "<Down><Space><Space><Enter>", {false, false, false}},
                      TickCase{"NoWrapAtTheEnds", "<Up><Space><Down><Down><Down><Down><Space><Enter>",
                               {true, false, true}},
                      TickCase{"EscKeepsTheTicks", "<Down><Space><Esc>", {false, true, false}},
                      TickCase{"OtherKeysChangeNothing", "x<Left><Home><Tab><Enter>", {false, false, false}}),
    [](const auto& test) { return std::string(test.param.name); });

// The caller's ticks are the starting state: Space turns item 1 off, while item 2, which is never
// toggled, stays on.
TEST(CheckList, KeepsTicksSetByTheCaller) {
  pc::headless::Start("<Down><Space><Enter>");
  CheckListData data = MusicSkills();
  data.Ticks[1] = true;
  data.Ticks[2] = true;
  CheckList(data);
  EXPECT_EQ(TicksOf(data), (std::array<bool, 3>{false, false, true}));
}

TEST(CheckList, DrawsEveryItemWithItsBoxAndMovesTheHighlight) {
  textui_test::StartRecording("<Space><Down><Down><Up><Enter>");
  CheckListData data = MusicSkills();
  CheckList(data);
  const auto reads = KeyReads();
  // Five keys give five snapshots. Snapshot n shows the screen after n keys, so reads[3] follows
  // Space, Down, Down, and what Enter does is in none of them. The assertion guards the subscripts
  // below.
  ASSERT_EQ(reads.size(), 5U);
  // Before the first key: item 0 highlighted, nothing ticked.
  EXPECT_EQ(reads[0].Text(8, 11, 8), "( ) Mods");
  EXPECT_EQ(reads[0].Text(8, 13, 14), "( ) Digitizing");
  EXPECT_EQ(reads[0].Attr(8, 11), kHighlight);
  // The bar covers box and text: four cells for the box and its blank plus four for the name reach
  // column 15. The longer name on row 13 reaches 8 + 14 - 1 = 21.
  EXPECT_EQ(reads[0].Attr(15, 11), kHighlight);
  EXPECT_EQ(reads[0].Attr(8, 12), kNormal);
  // After Space, Down, Down: item 0 ticked, item 2 highlighted.
  EXPECT_EQ(reads[1].Text(8, 11, 8), "(\xFE) Mods");
  EXPECT_EQ(reads[3].Attr(8, 11), kNormal);
  EXPECT_EQ(reads[3].Attr(8, 13), kHighlight);
  EXPECT_EQ(reads[3].Attr(21, 13), kHighlight);
  // After Up: item 1.
  EXPECT_EQ(reads[4].Attr(8, 12), kHighlight);
  EXPECT_EQ(reads[4].Attr(8, 13), kNormal);
}

TEST(CheckList, ReturnsWithNoItemHighlighted) {
  pc::headless::Start("<Down><Enter>");
  CheckListData data = MusicSkills();
  CheckList(data);
  // On return the bar has been painted over in the normal colours, including item 1, which was
  // highlighted when Enter came.
  for (int row = 11; row <= 13; ++row) EXPECT_TRUE(AllAttrs(8, row, 8, kNormal)) << "row " << row;
  EXPECT_EQ(pc::console::TextAttr(), kNormal);
  EXPECT_EQ(pc::console::WhereX(), 16);  // after "( ) S3Ms"
  EXPECT_EQ(pc::console::WhereY(), 12);
}

// PhoneField has no position parameters and starts at the console cursor, so the cursor has to be
// placed before the call.
pc::ShortString<> TypePhone(std::string_view keys) {
  pc::headless::Start(keys);
  pc::console::GotoXY(20, 8);
  return PhoneField('X');
}

struct PhoneCase {
  const char* name;
  const char* keys;
  const char* number;
};
void PrintTo(const PhoneCase& c, std::ostream* os) { *os << c.name; }
class PhoneTable : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(PhoneTable, ReturnsOnlyAFullNumber) { EXPECT_EQ(TypePhone(GetParam().keys), GetParam().number); }
// Enter counts only when ten digits are there. After the tenth the cursor stays on it, so an
// eleventh digit replaces it: 7 becomes 8. In the blank case the first place is still empty after
// 234567890, Enter is ignored, and nine Backspaces lead from the tenth place to the first, where 1
// completes the number. Scan code 35 hex equals the character 5 and is taken as that digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, PhoneTable,
    ::testing::Values(PhoneCase{"TenDigits", "5551234567<Enter>", "555-123-4567"},
                      PhoneCase{"EnterAfterNineIsIgnored", "555123456<Enter>7<Enter>", "555-123-4567"},
                      PhoneCase{"EleventhDigitReplacesTheTenth", "55512345678<Enter>", "555-123-4568"},
                      PhoneCase{"BackspaceThenTypeOver", "123<Backspace>94567890<Enter>", "129-456-7890"},
                      PhoneCase{"BlankMustBeTypedOver",
                                "<Space>234567890<Enter><Backspace><Backspace><Backspace><Backspace><Backspace>"
                                "<Backspace><Backspace><Backspace><Backspace>1<Enter>",
                                "123-456-7890"},
                      PhoneCase{"OtherKeysDoNothing", "12<Esc>ab<Left><Up><Tab>34567890<Enter>", "123-456-7890"},
                      PhoneCase{"ScanCodeOfAnExtendedKeyCountsAsTyped", "<s35>55123456<Enter>7<Enter>",
                                "555-123-4567"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PhoneField, ShowsFillersAndKeepsTheCursorOnTheNextDigit) {
  textui_test::StartRecording("123<Backspace>94<Backspace><Space><Backspace>4567890<Enter>");
  // The number signs and the attribute 0x1F, which differs from the console's 0x1E, make it
  // visible which cells the field writes and which it leaves alone.
  PutText(20, 8, 0x1F, std::string(12, '#'));
  pc::console::GotoXY(20, 8);
  pc::console::SetTextAttr(0x1E);
  EXPECT_EQ(PhoneField('X'), "129-456-7890");

  const auto reads = KeyReads();
  // The loop and the checks below go up to snapshot 8; the keys after it only complete the number
  // so that Enter is accepted.
  ASSERT_GE(reads.size(), 9U);
  struct Seen {
    std::size_t read;
    const char* cells;
    int x;
  };
  // The digits stand at columns 20 to 22, 24 to 26 and 28 to 31, with gaps at 23 and 27. So the
  // cursor jumps from the third digit at 22 to the fourth at 24, and Backspace jumps back over the
  // gap.
  for (const Seen& seen : {Seen{0, "XXX#XXX#XXXX", 20},     // the group gaps are never written
                           Seen{3, "123#XXX#XXXX", 24},     // after three digits: on the fourth
                           Seen{4, "123#XXX#XXXX", 22},     // Backspace: back on the third, which stays
                           Seen{5, "129#XXX#XXXX", 24},     // 9 replaces it
                           Seen{6, "129#4XX#XXXX", 25},
                           Seen{7, "129#4XX#XXXX", 24},
                           Seen{8, "129#XXX#XXXX", 25}}) {  // a blank shows the filler; the cursor moves on
    EXPECT_EQ(reads[seen.read].Text(20, 8, 12), seen.cells) << "key read " << seen.read;
    EXPECT_EQ(reads[seen.read].x, seen.x) << "key read " << seen.read;
    EXPECT_EQ(reads[seen.read].y, 8);
  }
  EXPECT_EQ(reads[8].Attr(20, 8), 0x1E);  // digits in the console colours
  // The gap keeps the attribute put there before the field was drawn.
  EXPECT_EQ(reads[8].Attr(23, 8), 0x1F);
  EXPECT_EQ(pc::console::TextAttr(), 0x1E);
}

TEST(PhoneField, WritePaddedFillsUpToTheWidth) {
  pc::headless::Start();
  pc::console::SetTextAttr(0x4E);
  pc::console::GotoXY(5, 5);
  // Three letters and seven blanks fill columns 5 to 14, in 0x0F and not in the console's 0x4E.
  // The cursor ends at 5 + 10 = 15, a cell that is not written.
  WritePadded("abc", 10);
  EXPECT_EQ(TextAt(5, 5, 11), "abc       \x20");
  EXPECT_TRUE(AllAttrs(5, 5, 10, 0x0F));
  EXPECT_EQ(textui_test::AttrAt(15, 5), 0x07);
  EXPECT_EQ(pc::console::WhereX(), 15);

  pc::console::GotoXY(5, 6);
  // The width is a minimum: twelve characters are written in full and the cursor ends at 5 + 12 =
  // 17.
  WritePadded("555-123-4567", 10);  // longer than the width: no blanks
  EXPECT_EQ(TextAt(5, 6, 12), "555-123-4567");
  EXPECT_EQ(pc::console::WhereX(), 17);
}

// Four calls fill four neighbouring cells, so each one moves the cursor by one, whether it shows
// the digit or the filler.
TEST(PhoneField, ShowDigitShowsTheFillerForAnythingButADigit) {
  pc::headless::Start();
  pc::console::GotoXY(1, 1);
  ShowDigit('7', 'X');
  ShowDigit('a', 'X');
  ShowDigit('\0', '_');
  ShowDigit(' ', 'X');
  EXPECT_EQ(TextAt(1, 1, 4), "7X_X");
}

}  // namespace
}  // namespace textui
