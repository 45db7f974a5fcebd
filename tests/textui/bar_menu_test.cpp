/*
 * Runs the bar menu on a headless machine with scripted keys and checks the returned selection,
 * the colours and text on the screen, and the console state left behind. RoleMenu starts the
 * machine and opens the menu, then HighlightedRole reads the bar back from the same screen, so it
 * must follow a RoleMenu call. The later tests check the item lists themselves through
 * LoadMenuItems, which fills the shared MenuItems and MenuCount. That state outlives a call, so a
 * test of leftovers has to load the lists in a set order.
 */
#include "textui/bar_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/headless/headless.h"
#include "tests/textui/screen.h"

namespace textui {
namespace {

using textui_test::AllAttrs;
using textui_test::TextAt;

constexpr std::uint8_t kRoleNormal = 0x70;  // black on light grey
constexpr std::uint8_t kHighlight = 0x4F;   // white on red

// The role menu as the main loop opens it: items on rows 8 to 15 from column 8.
std::int16_t RoleMenu(std::string_view keys, std::int16_t sel) {
  // The keys must be queued before BarMenu runs, since it returns only once the script reaches
  // Enter. BarMenu changes sel through a reference, so returning it gives the choice. Row 7 is the
  // row above the list: item n stands on row 7 + n.
  pc::headless::Start(keys);
  BarMenu(sel, 1, 8, 7, 0, 7, 15, 4);
  return sel;
}

// Gives the item whose whole 21 cells are in the highlight colour, or 0 when there is none. Two
// bars, or a row in mixed or other colours, give -1, so a bar that was not fully erased cannot
// pass as a valid choice.
int HighlightedRole() {
  int found = 0;
  for (int item = 1; item <= 8; ++item) {
    if (AllAttrs(8, 7 + item, 21, kHighlight)) {
      if (found != 0) return -1;
      found = item;
    } else if (!AllAttrs(8, 7 + item, 21, kRoleNormal)) {
      return -1;
    }
  }
  return found;
}

struct MoveCase {
  const char* name;
  const char* keys;
  std::int16_t sel, chosen;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
class BarMenuTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BarMenuTable, ReturnsTheItemUnderTheBar) {
  const MoveCase& c = GetParam();
  // This call must come first: it draws the screen that the next line reads.
  EXPECT_EQ(RoleMenu(c.keys, c.sel), c.chosen);
  EXPECT_EQ(HighlightedRole(), c.chosen);
}
// The letters are the scan codes of the arrows read as characters: H is up, P down, K left and M
// right. From item 1, PPPH goes 2, 3, 4 and back to 3. Left from 2 goes to 1, and a second Left
// wraps to 8. Small letters are ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, BarMenuTable,
    ::testing::Values(MoveCase{"EnterAtOnce", "<Enter>", 3, 3},
                      MoveCase{"Down", "<Down><Down><Enter>", 1, 3},
                      MoveCase{"UpWrapsToTheLast", "<Up><Enter>", 1, 8},
                      MoveCase{"DownWrapsToTheFirst", "<Down><Enter>", 8, 1},
                      MoveCase{"LeftIsUp", "<Left><Left><Enter>", 2, 8},
                      MoveCase{"RightIsDown", "<Right><Enter>", 8, 1},
                      MoveCase{"CapitalLettersAreArrows", "PPPH<Enter>", 1, 3},
                      MoveCase{"CapitalKAndM", "MMK<Enter>", 5, 6},
                      MoveCase{"OtherKeysAreIgnored", "<Esc><Home><End><PgUp><PgDn><Tab>hkmpx19 <F1><Enter>", 4, 4}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BarMenu, DrawsTheWholeListInItsColours) {
  RoleMenu("<Enter>", 1);
  EXPECT_EQ(TextAt(8, 8, 21), "    ANSi Artist      ");
  EXPECT_EQ(TextAt(8, 14, 21), "  Distribution Site  ");
  EXPECT_EQ(TextAt(8, 15, 21), "   Exit Generator    ");
  EXPECT_EQ(AllAttrs(8, 8, 21, kHighlight), true);
  EXPECT_EQ(AllAttrs(8, 15, 21, kRoleNormal), true);
  // The row under the eighth item stays blank, so the list ends at row 15.
  EXPECT_EQ(TextAt(8, 16, 21), std::string(21, ' '));
}

// Down from 4 chooses item 5 on row 7 + 5 = 12. Its 21 cells start at column 8, so the cursor ends
// at 8 + 21 = 29. The attribute keeps foreground 15 but has background 0, not the bar's 4.
TEST(BarMenu, LeavesTheHighlightColourOnBlackAndTheCursorAfterTheItem) {
  RoleMenu("<Down><Enter>", 4);
  EXPECT_EQ(pc::console::TextAttr(), 0x0F);
  EXPECT_EQ(pc::console::WhereX(), 29);
  EXPECT_EQ(pc::console::WhereY(), 12);
}

// The list hangs below row 11, so item 4 is on row 15 and the six items fill rows 12 to 17. The
// normal colours are 7 on 0 here, which gives 0x07.
TEST(BarMenu, HardwareQuestionOpensOnTheNumberChosenBefore) {
  pc::headless::Start("<Enter>");
  std::int16_t sel = 4;
  EXPECT_EQ(BarMenu(sel, 2, 48, 11, 7, 0, 15, 4), 4);
  EXPECT_EQ(sel, 4);
  EXPECT_EQ(TextAt(48, 15, 19), "       14.4k       ");
  EXPECT_TRUE(AllAttrs(48, 15, 19, kHighlight));
  for (const int row : {12, 13, 14, 16, 17}) EXPECT_TRUE(AllAttrs(48, row, 19, 0x07)) << "row " << row;
}

// Every item exactly as the lists hold it: the blanks are part of the items.
struct ListCase {
  std::int16_t kind;
  std::vector<std::string> items;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << "kind " << c.kind; }
class MenuListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(MenuListTable, LoadsPaddedItemsOfOneWidth) {
  const ListCase& c = GetParam();
  LoadMenuItems(c.kind);
  // An assertion that stops the test, because the loop runs to MenuCount and would read past
  // c.items if the menu had more entries.
  ASSERT_EQ(MenuCount, static_cast<std::int16_t>(c.items.size()));
  const std::size_t width = c.kind == 1 ? 21 : 19;
  for (int i = 1; i <= MenuCount; ++i) {
    const std::string& item = c.items[static_cast<std::size_t>(i - 1)];
    // MenuItems counts from 1 and c.items from 0, hence the two different subscripts.
    EXPECT_EQ(MenuItems[static_cast<std::size_t>(i)], item) << "item " << i;
    EXPECT_EQ(item.size(), width) << "item " << i;
  }
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, MenuListTable,
    ::testing::Values(
        ListCase{1,
                 {"    ANSi Artist      ", "   VGA/RIP Artist    ", "     Programmer      ", "      Musician       ",
                  "       Writer        ", "       Courier       ", "  Distribution Site  ", "   Exit Generator    "}},
        ListCase{2,
                 {"       2400        ", "       4800        ", "       9600        ", "       14.4k       ",
                  "       19.2k       ", "       28.8k       "}},
        ListCase{3,
                 {"     8088          ", "     80286         ", "     80386sx       ", "     80386dx       ",
                  "     80486sx       ", "     80486dx       "}},
        ListCase{4,
                 {"    Monochrome     ", "       CGA         ", "       EGA         ", "       VGA         ",
                  "      SVGA         ", "       XGA         "}},
        ListCase{5,
                 {"    PC Speaker     ", " Disney Sound Card ", "      Adlib        ", "   Sound Blaster   ",
                  " Sound Blaster PRO ", "       GUS         "}}),
    [](const auto& test) { return "Kind" + std::to_string(test.param.kind); });

// Kind 1 fills eight slots, then kind 5 overwrites the first six and sets the count to 6. Kinds 0
// and 6 change nothing, so slots 7 and 8 still hold the role names although they lie beyond
// MenuCount.
TEST(MenuItems, UnknownKindKeepsTheLastListAndShorterListsKeepTheSlotsAbove) {
  LoadMenuItems(1);
  LoadMenuItems(5);
  LoadMenuItems(0);
  LoadMenuItems(6);
  EXPECT_EQ(MenuCount, 6);
  EXPECT_EQ(MenuItems[2], " Disney Sound Card ");
  EXPECT_EQ(MenuItems[7], "  Distribution Site  ");
  EXPECT_EQ(MenuItems[8], "   Exit Generator    ");
}

}  // namespace
}  // namespace textui
