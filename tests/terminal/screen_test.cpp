// The output encoder, read back through a real terminal state machine.
#include "pc/terminal/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc/cp437.h"
#include "tests/terminal/virtual_terminal.h"

namespace {

using pc::terminal::ColourMode;
using pc::terminal::Encoder;
using pc::terminal::Screen;
using terminal_test::VirtualTerminal;

constexpr std::uint8_t kPaletteRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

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

std::uint32_t Expected(const std::array<std::uint8_t, 768>& dac, int colour) {
  const std::uint8_t* e = &dac[3 * kPaletteRegisters[colour]];
  auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>(v << 2 | v >> 4); };
  return widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]);
}

struct Page {
  std::array<std::uint8_t, 4000> bytes{};
  void Set(int row, int column, std::uint8_t ch, std::uint8_t attr) {
    bytes[2 * (row * 80 + column)] = ch;
    bytes[2 * (row * 80 + column) + 1] = attr;
  }
  std::uint8_t ch(int i) const { return bytes[2 * i]; }
  std::uint8_t attr(int i) const { return bytes[2 * i + 1]; }
};

// Every character of the code page and a spread of attributes.
Page ArtPage() {
  Page page;
  for (int i = 0; i < 2000; ++i) page.Set(i / 80, i % 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + 3));
  return page;
}

class EncoderTest : public ::testing::Test {
 protected:
  // Composes, encodes and feeds the result to the terminal; returns the bytes.
  std::string Show(const Page& page, bool blink = true) {
    pc::terminal::ComposeText(screen, page.bytes.data(), dac.data(), false, blink, encoder.mode());
    std::string out;
    encoder.Encode(screen, out);
    term.Feed(out);
    return out;
  }

  // Every cell of the terminal against the page and the DAC.
  void ExpectShows(const Page& page, bool blink = true) {
    for (int i = 0; i < 2000; ++i) {
      const auto cell = term.At(i / 80, i % 80);
      const std::uint8_t attr = page.attr(i);
      SCOPED_TRACE(testing::Message() << "cell " << i << " char " << int(page.ch(i)) << " attr " << int(attr));
      ASSERT_EQ(cell.ch, pc::cp437::ToUnicode(page.ch(i)));
      ASSERT_EQ(cell.fg, Expected(dac, attr & 15));
      ASSERT_EQ(cell.bg, Expected(dac, blink ? (attr >> 4) & 7 : attr >> 4));
      ASSERT_EQ(cell.blink, blink && (attr & 0x80) != 0);
    }
  }

  std::array<std::uint8_t, 768> dac = EgaDac();
  Encoder encoder{ColourMode::kTrueColour};
  Screen screen;
  VirtualTerminal term;
};

TEST_F(EncoderTest, EveryCharacterAndColourReadsBack) {
  const Page page = ArtPage();
  const std::string out = Show(page);
  ExpectShows(page);
  // No byte of the page reaches the terminal as a control character: the
  // only controls are the escape sequences and the line moves.
  for (char c : out) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n') << int(b);
  }
}

TEST_F(EncoderTest, BrightBackgroundsWhenBlinkIsOff) {
  const Page page = ArtPage();
  Show(page, false);
  ExpectShows(page, false);
}

// The monochrome page: underlined grey (01h) reads back underlined, and the
// cells after it not; a foreground of 0 (10h) shows nothing.
TEST_F(EncoderTest, MonochromeUnderlineReadsBackAndEnds) {
  Page page;
  for (int i = 0; i < 2000; ++i) page.Set(i / 80, i % 80, 'x', 0x07);
  page.Set(0, 1, 'u', 0x01);
  page.Set(0, 2, 'U', 0x09);
  page.Set(0, 3, 'b', 0x10);
  pc::terminal::ComposeText(screen, page.bytes.data(), dac.data(), true, true, encoder.mode());
  std::string out;
  encoder.Encode(screen, out);
  term.Feed(out);
  const std::uint32_t grey = Expected(dac, 7), white = Expected(dac, 15), black = Expected(dac, 0);
  EXPECT_FALSE(term.At(0, 0).underline);
  EXPECT_TRUE(term.At(0, 1).underline);
  EXPECT_EQ(term.At(0, 1).fg, grey);
  EXPECT_TRUE(term.At(0, 2).underline);
  EXPECT_EQ(term.At(0, 2).fg, white);
  EXPECT_FALSE(term.At(0, 3).underline);
  EXPECT_EQ(term.At(0, 3).fg, black);
  EXPECT_EQ(term.At(0, 3).bg, black);
  EXPECT_FALSE(term.At(0, 4).underline);
}

TEST_F(EncoderTest, NothingChangedWritesNothing) {
  const Page page = ArtPage();
  Show(page);
  EXPECT_EQ(Show(page), "");
}

TEST_F(EncoderTest, FadeStepsRedrawTheCellsOfEachEntry) {
  const Page page = ArtPage();
  Show(page);
  for (int level = 63; level >= 0; level -= 9) {
    for (int k = 0; k < 192; ++k) dac[k] = static_cast<std::uint8_t>(EgaDac()[k] * level / 63);
    Show(page);
    ExpectShows(page);
  }
}

TEST_F(EncoderTest, ChangingOneEntryLeavesCellsOfOtherEntriesAlone) {
  Page page;
  for (int i = 0; i < 2000; ++i) page.Set(i / 80, i % 80, 'a', i % 2 ? 0x1F : 0x07);
  Show(page);
  // A mark behind the encoder's back on a cell that uses neither entry 1 nor
  // 3Fh: it stays, because the encoder does not rewrite that cell.
  term.Feed("\x1b[1;1H\x1b[38;2;1;2;3mX");
  dac[3 * 1 + 2] = 20;  // blue darkens: background of the odd cells
  Show(page);
  EXPECT_EQ(term.At(0, 0).ch, U'X');
  for (int i = 1; i < 2000; i += 2) ASSERT_EQ(term.At(i / 80, i % 80).bg, 0x000051u) << i;
}

TEST_F(EncoderTest, SuccessiveScreensReadBack) {
  // Changes of every kind and spacing: single cells, runs, gaps of equal and
  // of different colours, whole rows, the last column.
  Page page = ArtPage();
  Show(page);
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 40; ++step) {
    const int changes = 1 + static_cast<int>(next() % 200);
    for (int k = 0; k < changes; ++k) {
      const int i = static_cast<int>(next() % 2000);
      const int run = 1 + static_cast<int>(next() % 6);
      const auto ch = static_cast<std::uint8_t>(next());
      const auto attr = static_cast<std::uint8_t>(next() % 3 == 0 ? next() : 0x1E);
      for (int j = i; j < i + run && j < 2000; ++j) page.Set(j / 80, j % 80, ch, attr);
    }
    Show(page);
    ExpectShows(page);
  }
}

TEST_F(EncoderTest, MarqueeStepWritesOnlyTheRow) {
  Page page;
  const std::string text = "  Scrolling along the bottom of the screen, one cell at a time...  ";
  for (int c = 0; c < 80; ++c) page.Set(24, c, static_cast<std::uint8_t>(text[c % text.size()]), 0x1E);
  Show(page);
  for (int c = 0; c < 80; ++c) page.Set(24, c, static_cast<std::uint8_t>(text[(c + 1) % text.size()]), 0x1E);
  const std::string out = Show(page);
  ExpectShows(page);
  EXPECT_LT(out.size(), 100u);
}

TEST_F(EncoderTest, CursorPlaceShapeAndVisibility) {
  const Page page = ArtPage();
  screen.cursor = {true, false, 5, 10};
  Show(page);
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(term.CursorPosition().row, 5);
  EXPECT_EQ(term.CursorPosition().col, 10);

  screen.cursor = {true, true, 24, 79};
  Show(page);
  EXPECT_EQ(term.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(term.CursorPosition().row, 24);
  EXPECT_EQ(term.CursorPosition().col, 79);

  screen.cursor.visible = false;
  Show(page);
  EXPECT_FALSE(term.cursorVisible());
}

TEST_F(EncoderTest, CursorComesBackAfterCellsAreDrawn) {
  Page page = ArtPage();
  screen.cursor = {true, false, 3, 3};
  Show(page);
  page.Set(20, 40, 'Z', 0x4F);
  Show(page);
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.CursorPosition().row, 3);
  EXPECT_EQ(term.CursorPosition().col, 3);
  EXPECT_EQ(term.At(20, 40).ch, U'Z');
}

// The default colours in the palettes that do not follow the DAC exactly.
TEST(ColourModes, DefaultColoursPickTheNearestPaletteEntries) {
  const auto dac = EgaDac();
  const int palette256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  const int basic16[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (const auto mode : {ColourMode::kPalette256, ColourMode::kBasic16}) {
    Page page;
    for (int i = 0; i < 16; ++i) page.Set(0, i, 'x', static_cast<std::uint8_t>(i | (i & 7) << 4));
    Screen screen;
    pc::terminal::ComposeText(screen, page.bytes.data(), dac.data(), false, true, mode);
    Encoder encoder(mode);
    std::string out;
    encoder.Encode(screen, out);
    VirtualTerminal term;
    term.Feed(out);
    const int* want = mode == ColourMode::kPalette256 ? palette256 : basic16;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(term.At(0, i).fgIndex, want[i]) << "colour " << i;
      EXPECT_EQ(term.At(0, i).bgIndex, want[i & 7]) << "colour " << i;
    }
  }
}

}  // namespace
