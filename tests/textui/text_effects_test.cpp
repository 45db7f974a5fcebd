/*
 * Runs FlashText and Marquee on the recorder and compares the text, attributes and wait length
 * found at each delay with the expected sequence. A scripted key that arrives after a chosen
 * number of delays ends the Marquee, which fixes how many views it shows. After the views come the
 * four delays of a closing FlashText, and the tests count both parts. Where only the final page
 * matters, the headless machine is started with the key in its script.
 */
#include "textui/text_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/headless/headless.h"
#include "tests/textui/screen.h"
#include "textui/direct_output.h"

namespace textui {
namespace {

using textui_test::AttrAt;
using textui_test::Delays;
using textui_test::TextAt;

// The parameter is passed on as FlashText's fadeOut argument.
class FlashTextTable : public ::testing::TestWithParam<bool> {};

TEST_P(FlashTextTable, FourColoursOneHundredMillisecondsApart) {
  const bool fadeOut = GetParam();
  textui_test::StartRecording();
  pc::console::SetTextAttr(0x1E);  // the background 1 stays throughout
  FlashText("Welcome", 20, 12, fadeOut);

  // Fading out goes from white through light and dark grey to black, and fading in takes the same
  // colours backwards.
  const std::vector<int> expected = fadeOut ? std::vector<int>{15, 7, 8, 0} : std::vector<int>{0, 8, 7, 15};
  const auto steps = Delays();
  ASSERT_EQ(steps.size(), 4U);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(steps[k].micros, 100000U);
    EXPECT_EQ(steps[k].Text(20, 12, 7), "Welcome");
    // Only the low four bits of the attribute change: the first write of a fade out is 0x10 | 15 =
    // 0x1F.
    for (int i = 0; i < 7; ++i) ASSERT_EQ(steps[k].Attr(20 + i, 12), 0x10 | expected[k]) << "write " << k;
  }
  EXPECT_EQ(pc::console::TextAttr(), 0x10 | expected.back());
  // The cursor ends just behind the seven letters, at 20 + 7 = 27.
  EXPECT_EQ(pc::console::WhereX(), 27);
  EXPECT_EQ(pc::console::WhereY(), 12);
}
INSTANTIATE_TEST_SUITE_P(Directions, FlashTextTable, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "FadeOut" : "FadeIn"; });

// The window's cells at each step of a Marquee that a key ends after `views` steps.
std::vector<std::string> MarqueeViews(int column, int row, int width, std::string_view text, std::size_t views,
                                      bool bounce = true) {
  // The key is pushed during delay number `views`, so the Marquee finds it after showing exactly
  // that many views.
  textui_test::StartRecording("x", views);
  Marquee(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), static_cast<std::int16_t>(width), text,
          175, bounce, false);
  std::vector<std::string> shown;
  const auto steps = Delays();
  EXPECT_EQ(steps.size(), views + 4);  // the views, then the vanishing FlashText
  // The second bound keeps the loop inside the list when the count check above has failed, since
  // EXPECT_EQ does not stop the function.
  for (std::size_t k = 0; k < views && k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].micros, 175000U);
    // The given column and row are the corner of the frame, so the window itself starts one cell
    // to the right and one below.
    shown.push_back(steps[k].Text(column + 1, row + 1, width));
  }
  return shown;
}

TEST(Marquee, ShortTextBouncesBetweenTheWindowEdges) {
  // pos runs 1 up to 9, down to 3, up to 9; the cells the text leaves keep its last character.
  const std::vector<std::string> expected = {
      "        ", "       A", "      AB", "     ABC", "    ABCC", "   ABCCC", "  ABCCCC",
      " ABCCCCC", "ABCCCCCC", " ABCCCCC", "  ABCCCC", "   ABCCC", "    ABCC", "     ABC",
      "      AB", "     ABC", "    ABCC", "   ABCCC", "  ABCCCC", " ABCCCCC", "ABCCCCCC"};
  // The 21 views are pos 1 to 9, then 8 down to 3, then 4 up to 9: 9 + 6 + 6.
  EXPECT_EQ(MarqueeViews(10, 4, 8, "ABC", expected.size()), expected);
}

TEST(Marquee, LongTextTurnsWhenTheWindowIsBlankAgain) {
  // pos runs between 1 and 5: the tail of the text never enters the window.
  const std::vector<std::string> expected = {"    ", "   A", "  AB", " ABC", "ABCD", " ABC", "  AB",
                                             "   A", "    ", "   A", "  AB", " ABC", "ABCD", " ABC"};
  EXPECT_EQ(MarqueeViews(1, 1, 4, "ABCDEFG", expected.size()), expected);
}

TEST(Marquee, WithoutBounceTheTextRunsThroughAndStartsOver) {
  const std::vector<std::string> expected = {"    ", "   A", "  AB", " AB ", "AB  ", "B   ",
                                             "    ", "   A", "  AB"};
  // One pass takes 4 + 2 = 6 views, the window's width plus the text's length, and the seventh is
  // the blank one again. Here the cells behind the text are cleared.
  EXPECT_EQ(MarqueeViews(1, 1, 4, "AB", expected.size(), false), expected);
}

TEST(Marquee, LastViewVanishesAndTheKeyStaysUnread) {
  textui_test::StartRecording("x", 3);
  pc::console::SetTextAttr(0x4E);
  Marquee(10, 4, 8, "ABC", 175, true, false);
  const auto steps = Delays();
  // Three views and four flash colours.
  ASSERT_EQ(steps.size(), 7U);
  const int flashColours[] = {15, 7, 8, 0};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& step = steps[3 + k];
    EXPECT_EQ(step.micros, 100000U);
    EXPECT_EQ(step.Text(11, 5, 8), "      AB");
    // The window starts at column 11 and the third view has its A in the seventh cell, hence
    // column 17.
    EXPECT_EQ(step.Attr(17, 5), flashColours[k]);  // on black
  }
  EXPECT_EQ(pc::console::TextAttr(), 0x00);
  // The Marquee only looks whether a key is there and leaves it in the buffer for the caller to
  // read.
  ASSERT_TRUE(pc::console::KeyPressed());
  EXPECT_EQ(pc::console::ReadKey(), 'x');
}

TEST(Marquee, AKeyAlreadyWaitingGivesOneBlankView) {
  pc::headless::Start("x");
  // Fills the window first, so that blanks there prove that the Marquee wrote its view.
  PutText(11, 5, 0x1F, "########");
  Marquee(10, 4, 8, "ABC", 175, true, false);
  EXPECT_EQ(TextAt(11, 5, 8), "        ");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AttrAt(11 + i, 5), 0x00);
  ASSERT_TRUE(pc::console::KeyPressed());
  EXPECT_EQ(pc::console::ReadKey(), 'x');
}

TEST(Marquee, FrameSurroundsTheWindow) {
  pc::headless::Start("x");
  Marquee(5, 2, 6, "Hi", 175, true, true);
  EXPECT_EQ(TextAt(5, 2, 8), "\xFE\xC4\xC4\xC4\xC4\xC4\xC4\xFE");
  EXPECT_EQ(TextAt(5, 3, 1), "\xB3");
  // The right border is at 5 + 6 + 1 = 12: the left border, six window cells, then the border
  // itself.
  EXPECT_EQ(TextAt(12, 3, 1), "\xB3");
  EXPECT_EQ(TextAt(5, 4, 8), "\xFE\xC4\xC4\xC4\xC4\xC4\xC4\xFE");
  EXPECT_EQ(AttrAt(5, 2), 0x07);  // the console colours of the start, background black
}

TEST(Marquee, WideWindowOnRowSixteenDoesNotScroll) {
  textui_test::StartRecording("x", 5);
  PutText(1, 1, 0x07, "top row");
  PutText(1, 15, 0x07, "row fifteen");
  // The window covers columns 2 to 80, so each view writes the last column of the row, where the
  // cursor moves on to the next line.
  Marquee(1, 15, 79, "Mind vs Time", 175, true, false);
  EXPECT_EQ(TextAt(1, 1, 7), "top row");
  EXPECT_EQ(TextAt(1, 15, 11), "row fifteen");
  EXPECT_EQ(TextAt(76, 16, 5), " Mind");  // the fifth view
  EXPECT_EQ(TextAt(1, 16, 1), " ");
  EXPECT_GT(pc::console::WhereY(), 16);
}

}  // namespace
}  // namespace textui
