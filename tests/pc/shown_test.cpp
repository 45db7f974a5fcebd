// What a backend draws again for a new look at the display: rows whose
// bytes changed, rows in a recoloured entry, everything after a change of
// layout; and a text screen whole whenever it shows something else.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "pc/shown.h"

namespace pc::display {
void PrintTo(const Rows& rows, std::ostream* out) { *out << rows.first << ".." << rows.end; }
}  // namespace pc::display

namespace {

using pc::display::Change;
using pc::display::Rows;
using pc::display::Shown;

constexpr int kWidth = pc::kFrameWidth;

// A mode-13h frame of colour 1 with rows 10..12 in colour 7 and one pixel of
// colour 9 in row 150, over a DAC of distinct entries.
struct Look {
  std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(pc::kFrameBytes, 1);
  std::array<std::uint8_t, 768> dac{};

  Look() {
    for (int y = 10; y < 13; ++y) std::fill_n(frame.begin() + y * kWidth, kWidth, 7);
    frame[150 * kWidth + 33] = 9;
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  }
  void Recolour(int entry) { dac[entry * 3] ^= 0x3F; }
  // The display state of this look, its frame a view of `frame`.
  pc::display::State State() const {
    pc::display::State state;
    state.mode = 0x13;
    state.dac = dac;
    state.frame = frame.data();
    return state;
  }
};

TEST(Shown, DrawsAgainOnlyTheRowsThatShowSomethingElse) {
  struct Case {
    const char* what;
    std::function<void(Look&)> change;
    bool layoutChanged;
    bool whole;
    std::vector<Rows> rows;
  } cases[] = {
      {"nothing changed", [](Look&) {}, false, false, {}},
      {"a byte", [](Look& l) { l.frame[40 * kWidth + 319] = 2; }, false, false, {{40, 41}}},
      {"bytes of adjacent rows and another",
       [](Look& l) {
         l.frame[20 * kWidth] = 2;
         l.frame[21 * kWidth + 5] = 2;
         l.frame[199 * kWidth + 7] = 2;
       },
       false,
       false,
       {{20, 22}, {199, 200}}},
      {"a byte set to what it was", [](Look& l) { l.frame[40 * kWidth] = 1; }, false, false, {}},
      {"the DAC entry of a colour in use", [](Look& l) { l.Recolour(7); }, false, false, {{10, 13}}},
      {"the DAC entry of a colour of one pixel", [](Look& l) { l.Recolour(9); }, false, false, {{150, 151}}},
      {"the DAC entry of a colour not in use", [](Look& l) { l.Recolour(200); }, false, false, {}},
      {"a byte and a colour in use",
       [](Look& l) {
         l.frame[13 * kWidth] = 2;
         l.Recolour(7);
       },
       false,
       false,
       {{10, 14}}},
      {"the window's layout", [](Look&) {}, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Look look;
    Shown cache;
    Change update;
    cache.Take(look.State(), false, update);
    EXPECT_TRUE(update.whole) << "the first picture is drawn whole";
    c.change(look);
    cache.Take(look.State(), c.layoutChanged, update);
    EXPECT_EQ(update.whole, c.whole);
    EXPECT_EQ(update.rows, c.rows);
    // What is shown from now on is the new look, drawn or not.
    EXPECT_TRUE(std::equal(look.frame.begin(), look.frame.end(), cache.Frame()));
    EXPECT_TRUE(std::equal(look.dac.begin(), look.dac.end(), cache.Dac()));
  }
}

TEST(Shown, ARecolouredEntryNotInUseIsDrawnOnceARowTakesIt) {
  Look look;
  Shown cache;
  Change update;
  cache.Take(look.State(), false, update);
  look.Recolour(200);
  cache.Take(look.State(), false, update);
  look.frame[60 * kWidth] = 200;
  cache.Take(look.State(), false, update);
  EXPECT_EQ(update.rows, (std::vector<Rows>{{60, 61}}));
  // The row now uses entry 200: its next change of colour draws it again.
  look.Recolour(200);
  cache.Take(look.State(), false, update);
  EXPECT_EQ(update.rows, (std::vector<Rows>{{60, 61}}));
  EXPECT_FALSE(update.whole);
}

pc::display::State TextLook() {
  pc::display::State state;
  state.page.fill(0x07);
  for (int i = 0; i < 768; ++i) state.dac[i] = static_cast<std::uint8_t>(i % 64);
  state.cursorColumn = 3;
  state.cursorRow = 4;
  state.cursorShape = {6, 7};
  return state;
}

TEST(Shown, DrawsATextScreenWholeWhenItShowsSomethingElse) {
  constexpr std::uint64_t kCursorTurn = pc::display::kCursorBlinkFrames;
  struct Case {
    const char* what;
    std::function<void(pc::display::State&)> change;
    std::uint64_t frame;  // the first look is at frame 0
    bool layoutChanged;
    bool whole;
  } cases[] = {
      {"nothing changed", [](pc::display::State&) {}, 0, false, false},
      {"a later frame in the same phases", [](pc::display::State&) {}, kCursorTurn - 1, false, false},
      {"the cursor's phase turned", [](pc::display::State&) {}, kCursorTurn, false, true},
      {"blinking text's phase turned", [](pc::display::State&) {}, pc::display::kTextBlinkFrames, false, true},
      {"a character", [](pc::display::State& s) { s.page[2 * 81] = 'A'; }, 0, false, true},
      {"an attribute", [](pc::display::State& s) { s.page[2 * 81 + 1] = 0x1E; }, 0, false, true},
      {"the cursor moved", [](pc::display::State& s) { s.cursorColumn = 4; }, 0, false, true},
      {"the cursor's shape",
       [](pc::display::State& s) {
         s.cursorShape = {0x20, 0};
       },
       0, false, true},
      {"a DAC entry", [](pc::display::State& s) { s.dac[3 * 200] ^= 0x3F; }, 0, false, true},
      {"blink turned off", [](pc::display::State& s) { s.blink = false; }, 0, false, true},
      {"the mode", [](pc::display::State& s) { s.mode = 7; }, 0, false, true},
      {"the window's layout", [](pc::display::State&) {}, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::display::State look = TextLook();
    Shown cache;
    Change update;
    cache.Take(look, false, update);
    EXPECT_TRUE(update.whole) << "the first picture is drawn whole";
    c.change(look);
    look.PhasesAt(c.frame);
    cache.Take(look, c.layoutChanged, update);
    EXPECT_EQ(update.whole, c.whole);
    EXPECT_TRUE(update.rows.empty());
    // What is shown: the new look where it was drawn, else the one before.
    const pc::display::State& shown = cache.Now();
    const std::uint64_t shownFrame = c.whole ? c.frame : 0;
    EXPECT_TRUE(std::equal(look.page.begin(), look.page.end(), shown.page.begin()));
    EXPECT_EQ(shown.cursorColumn, look.cursorColumn);
    EXPECT_EQ(shown.cursorVisible, pc::display::CursorVisibleAt(shownFrame));
    EXPECT_EQ(shown.blinkVisible, pc::display::BlinkVisibleAt(shownFrame));
    EXPECT_EQ(shown.monochrome(), look.monochrome());
  }
}

// A change between the two kinds of picture is drawn whole, even where the
// DAC stayed as it was.
TEST(Shown, DrawsWholeBetweenTextAndModeThirteen) {
  pc::display::State text = TextLook();
  Shown cache;
  Change update;
  cache.Take(text, false, update);
  Look sameDac;
  sameDac.dac = text.dac;
  cache.Take(sameDac.State(), false, update);
  EXPECT_TRUE(update.whole);
  EXPECT_TRUE(cache.Graphics());
  cache.Take(text, false, update);
  EXPECT_TRUE(update.whole);
  EXPECT_FALSE(cache.Graphics());
  cache.Take(text, false, update);
  EXPECT_FALSE(update.Any());
}

}  // namespace
