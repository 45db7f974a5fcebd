// What the terminal composes of a display state, and when a refresh finds
// nothing new to compose.
#include <gtest/gtest.h>

#include <vector>

#include "pc/terminal/composer.h"
#include "tests/support/case_name.h"

namespace {

using pc::terminal::ColourMode;
using pc::terminal::Composer;
using pc::terminal::Cursor;
using pc::terminal::CursorOf;
using pc::terminal::Screen;

// The case gives column before row, but the expected Cursor holds visible, the block flag, row,
// column: column 3, row 4 becomes {true, false, 4, 3}.
struct CursorCase {
  const char* label;
  pc::CursorShapeLines shape;
  int column, row;
  Cursor cursor;
};

class TerminalCursor : public testing::TestWithParam<CursorCase> {};

TEST_P(TerminalCursor, FollowsTheBiosShapeAndPlace) {
  const CursorCase& c = GetParam();
  pc::display::State state;
  state.cursorShape = c.shape;
  state.cursorColumn = c.column;
  state.cursorRow = c.row;
  EXPECT_EQ(CursorOf(state), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TerminalCursor,
    testing::Values(CursorCase{"underline", {6, 7}, 3, 4, {true, false, 4, 3}},
                    CursorCase{"half block", {3, 7}, 0, 0, {true, true, 0, 0}},
                    CursorCase{"full block", {0, 7}, 79, 24, {true, true, 24, 79}},
                    CursorCase{"hidden by bit 5", {0x20, 0}, 0, 0, {false, true, 0, 0}},
                    CursorCase{"start below the end", {7, 6}, 0, 0, {false, false, 0, 0}},
                    CursorCase{"below the screen", {6, 7}, 0, 25, {false, false, 25, 0}}),
    [](const testing::TestParamInfo<CursorCase>& param) { return test_support::CaseName(param.param.label); });

// Characters and attributes are both 7 throughout. DAC entry n holds 3n, 3n + 1 and 3n + 2, modulo
// 64, which keeps each component within its six bits.
pc::display::State TextState() {
  pc::display::State state;
  state.page.fill(0x07);
  for (int i = 0; i < 768; ++i) state.dac[i] = static_cast<std::uint8_t>(i % 64);
  state.cursorShape = {6, 7};
  return state;
}

// Each Take that returns true also becomes the look that the next one is compared with, so the
// order of these steps matters.
TEST(Composer, TakesOnlyAStateThatShowsSomethingElse) {
  Composer composer(ColourMode::kTrueColour);
  pc::display::State state = TextState();
  EXPECT_TRUE(composer.Take(state)) << "the first look";
  EXPECT_FALSE(composer.Take(state));
  state.page[0] = 'A';
  EXPECT_TRUE(composer.Take(state));
  EXPECT_FALSE(composer.Take(state));
  composer.Forget();
  EXPECT_TRUE(composer.Take(state)) << "after the terminal's contents were lost";

  // Mode 13h: a DAC entry no pixel uses changes nothing on the terminal.
  std::vector<std::uint8_t> frame(pc::kFrameBytes, 1);
  state.mode = 0x13;
  // The state only points at `frame`: the later write to frame[5] reaches the composer without
  // setting this again.
  state.frame = frame.data();
  EXPECT_TRUE(composer.Take(state));
  // Flips the first component of entry 200, from 24 to 39, while all pixels are still colour 1.
  state.dac[3 * 200] ^= 0x3F;
  EXPECT_FALSE(composer.Take(state));
  frame[5] = 200;
  EXPECT_TRUE(composer.Take(state));
}

// Compose is given no state and draws the one last taken, so a Take comes before each Compose.
TEST(Composer, ComposesTextFramesAndANoticeForOtherModes) {
  Composer composer(ColourMode::kTrueColour);
  Screen screen;
  pc::display::State state = TextState();
  state.page[0] = 'A';
  state.cursorColumn = 5;
  composer.Take(state);
  composer.Compose(screen, 120, 40);
  EXPECT_EQ(screen.columns, 80) << "the text page keeps its 80 x 25 cells";
  EXPECT_EQ(screen.cells[0].ch, 'A');
  // Six-bit components are widened to eight bits: 21, 22, 23 become 0x55, 0x59, 0x5D, red in the
  // high byte.
  EXPECT_EQ(screen.cells[0].fg, 0x55595Du) << "colour 7: DAC entry 7, 21, 22, 23 in this DAC";
  EXPECT_TRUE(screen.cursor.visible);
  EXPECT_EQ(screen.cursor.column, 5);
  EXPECT_FALSE(composer.ComposedGraphics());

  std::vector<std::uint8_t> frame(pc::kFrameBytes, 1);
  state.mode = 0x13;
  state.frame = frame.data();
  composer.Take(state);
  composer.Compose(screen, 120, 40);
  EXPECT_EQ(screen.columns, 120) << "a frame takes the whole terminal";
  EXPECT_EQ(screen.rows, 40);
  EXPECT_TRUE(composer.ComposedGraphics());

  // Neither text nor mode 13h, so there is no frame to point at and the notice is composed on an
  // 80-column screen.
  state.mode = 0x04;
  state.frame = nullptr;
  composer.Take(state);
  composer.Compose(screen, 120, 40);
  EXPECT_EQ(screen.columns, 80);
  EXPECT_FALSE(screen.cursor.visible);
  // Centring ties this column to the notice's length, so rewording the notice can move the cell to
  // look at.
  EXPECT_EQ(screen.cells[12 * 80 + 8].ch, 'T') << "the notice, centred on row 12";
}

}  // namespace
