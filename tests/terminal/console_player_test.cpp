// The terminal's bytes played into a console's cells, for a console that
// shows escape sequences instead of acting on them: the encoder's output of
// every character and a spread of colours in each colour mode must give the
// cells and attributes a PC shows, and the cursor must follow.
#include "pc/terminal/console_player.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc/cp437.h"
#include "pc/terminal/screen.h"
#include "pc/terminal/tty.h"

namespace {

using pc::terminal::ColourMode;
using pc::terminal::ConsolePlayer;

// The DAC as a text mode set leaves it: entries 0..63 the 64 EGA colours.
std::array<std::uint8_t, 768> EgaDac() {
  std::array<std::uint8_t, 768> dac{};
  for (int i = 0; i < 64; ++i) {
    dac[3 * i + 0] = static_cast<std::uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    dac[3 * i + 1] = static_cast<std::uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    dac[3 * i + 2] = static_cast<std::uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
  }
  return dac;
}

class PlayedModes : public testing::TestWithParam<ColourMode> {};

// The PC's attribute order (blue 1, green 2, red 4, bright 8) is the
// console's: a text page in the default colours comes out attribute for
// attribute, whichever colours the encoder wrote.
TEST_P(PlayedModes, EveryCharacterAndAttributeOfAPage) {
  std::array<std::uint8_t, 4000> page{};
  for (int i = 0; i < 2000; ++i) {
    page[2 * i] = static_cast<std::uint8_t>(i);
    page[2 * i + 1] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  const std::array<std::uint8_t, 768> dac = EgaDac();
  pc::terminal::Screen screen;
  pc::terminal::ComposeText(screen, page.data(), dac.data(), false, true, GetParam());
  pc::terminal::Encoder encoder(GetParam());
  std::string out(pc::terminal::tty::kEnterBytes);
  encoder.Encode(screen, out);

  ConsolePlayer player(80, 25);
  player.Play(out);
  for (int i = 0; i < 2000; ++i) {
    const std::uint8_t attribute = page[2 * i + 1];
    SCOPED_TRACE(testing::Message() << "cell " << i << " attribute " << int(attribute));
    const pc::terminal::ConsoleCell& cell = player.cells()[static_cast<std::size_t>(i)];
    ASSERT_EQ(static_cast<char32_t>(cell.ch), pc::cp437::ToUnicode(static_cast<std::uint8_t>(i)));
    ASSERT_EQ(cell.attribute, attribute & 0x7F) << "blinking cells keep their colours, unblinking";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayedModes,
                         testing::Values(ColourMode::kTrueColour, ColourMode::kPalette256, ColourMode::kBasic16),
                         [](const testing::TestParamInfo<ColourMode>& param) {
                           return std::string(param.param == ColourMode::kTrueColour   ? "TrueColour"
                                              : param.param == ColourMode::kPalette256 ? "Palette256"
                                                                                       : "Basic16");
                         });

TEST(ConsolePlayer, CursorPlaceShapeAndVisibility) {
  ConsolePlayer player(80, 25);
  player.Play("\x1b[?25l\x1b[5;10H");
  EXPECT_FALSE(player.cursorVisible());
  EXPECT_EQ(player.cursorRow(), 4);
  EXPECT_EQ(player.cursorColumn(), 9);
  player.Play("\x1b[3Cab\x1b[C\x1b[1 q\x1b[?25h");
  EXPECT_EQ(player.cursorColumn(), 9 + 3 + 2 + 1);
  EXPECT_TRUE(player.cursorVisible());
  EXPECT_TRUE(player.cursorBlock());
  player.Play("\x1b[3 q\r\n");
  EXPECT_FALSE(player.cursorBlock());
  EXPECT_EQ(player.cursorRow(), 5);
  EXPECT_EQ(player.cursorColumn(), 0);
  player.Play("\x1b[99;200H");
  EXPECT_EQ(player.cursorRow(), 24) << "kept within the window";
  EXPECT_EQ(player.cursorColumn(), 79);
}

TEST(ConsolePlayer, ASequenceOrCharacterCutBetweenWritesGoesOn) {
  ConsolePlayer player(80, 25);
  const std::string bytes = "\x1b[2;3H\x1b[38;2;255;255;85;48;5;1m\xE2\x96\x80x";  // upper half block
  for (char b : bytes) player.Play(std::string(1, b));
  const pc::terminal::ConsoleCell& block = player.cells()[80 + 2];
  EXPECT_EQ(block.ch, u'\u2580');
  EXPECT_EQ(block.attribute, 0x4E) << "yellow on red";
  EXPECT_EQ(player.cells()[80 + 3].ch, u'x');
}

TEST(ConsolePlayer, ClearsInTheBackgroundAndLeavesWhatItDoesNotShow) {
  ConsolePlayer player(4, 2);
  int first = 0, last = 0;
  player.TakeChanged(first, last);
  player.Play("\x18\x1b>\x1b[?7l\x1b[0 q\x1b[44m\x1b[2J");
  player.TakeChanged(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  for (const auto& cell : player.cells()) EXPECT_EQ(cell, (pc::terminal::ConsoleCell{u' ', 0x17}));
  player.Play("\x1b[2;4Hz\x1b[0m");
  player.TakeChanged(first, last);
  EXPECT_EQ(first, 1) << "only the row written to";
  EXPECT_EQ(last, 1);
  player.TakeChanged(first, last);
  EXPECT_GT(first, last) << "nothing since";
}

TEST(ConsolePlayer, NearestConsoleColours) {
  EXPECT_EQ(pc::terminal::NearestConsoleColour(0x000000), 0);
  EXPECT_EQ(pc::terminal::NearestConsoleColour(0xAA5500), 6) << "brown";
  EXPECT_EQ(pc::terminal::NearestConsoleColour(0x5555FF), 9);
  EXPECT_EQ(pc::terminal::NearestConsoleColour(0xFFFFFF), 15);
  EXPECT_EQ(pc::terminal::NearestConsoleColour(0x100000), 0) << "a fade's step towards black";
}

}  // namespace
