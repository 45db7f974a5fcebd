// The conversion of the frame and the text page into pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "pc/display.h"
#include "pc/image/image.h"

namespace {

using pc::image::Colours;
using pc::image::TextScreen;

// A DAC in which every entry differs from every other in its first 64.
std::array<std::uint8_t, 768> DistinctDac() {
  // All values stay within the DAC's six bits. Entry 70, for example, is red 70 & 63 = 6, green 63
  // - 6 = 57 and blue 70 >> 2 = 17. Red repeats after 64 entries, but blue has moved on by 16
  // then.
  std::array<std::uint8_t, 768> dac{};
  for (int i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<std::uint8_t>(i & 63);
    dac[3 * i + 1] = static_cast<std::uint8_t>(63 - (i & 63));
    dac[3 * i + 2] = static_cast<std::uint8_t>(i >> 2);
  }
  return dac;
}

std::uint32_t Rgb(int r, int g, int b) {
  // The top byte is full opacity, followed by red, green and blue: Rgb(0, 130, 0) is 0xFF008200.
  return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

TEST(DacColours, ExpandsSixBitIntensitiesToFullRange) {
  std::array<std::uint8_t, 768> dac{};
  // The index is three times the entry plus 0, 1 or 2 for red, green or blue.
  dac[3 * 1 + 0] = 63;
  dac[3 * 2 + 1] = 32;
  dac[3 * 3 + 0] = 63, dac[3 * 3 + 1] = 63, dac[3 * 3 + 2] = 63;
  dac[3 * 4 + 2] = 1;
  const Colours c = pc::image::DacColours(dac.data());
  EXPECT_EQ(c[0], Rgb(0, 0, 0));
  EXPECT_EQ(c[1], Rgb(255, 0, 0));
  // Four times the value alone would stop at 252, so the low bits are filled as well: 32 gives 128
  // + 2 = 130, 63 gives 252 + 3 = 255, and 1 gives just 4.
  EXPECT_EQ(c[2], Rgb(0, 130, 0));
  EXPECT_EQ(c[3], Rgb(255, 255, 255));
  EXPECT_EQ(c[4], Rgb(0, 0, 4));
}

TEST(DrawFrame, MapsEveryPixelThroughTheDac) {
  const auto dac = DistinctDac();
  const Colours colours = pc::image::DacColours(dac.data());
  std::vector<std::uint8_t> frame(64000);
  // Each row starts 320 * 7 + 1 = 2241 further on, which is 193 modulo 256. That is odd, so no two
  // of the 200 rows start with the same value and a swapped row is noticed.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  const std::size_t pitch = 400;  // wider than the frame: the rows must land at the pitch
  // The filler has 0x12 in its top byte where the colours have 0xFF, so an untouched pixel cannot
  // pass for a drawn one.
  std::vector<std::uint32_t> out(pitch * 200, 0x12345678u);
  pc::image::DrawFrame(frame.data(), colours, out.data(), pitch);
  for (int y : {0, 1, 99, 199}) {
    for (int x : {0, 1, 160, 319}) {
      EXPECT_EQ(out[y * pitch + x], colours[frame[y * 320 + x]]) << x << "," << y;
    }
    // Column 320 is the first of the 80 spare pixels in each row and must keep the filler.
    EXPECT_EQ(out[y * pitch + 320], 0x12345678u) << "row " << y << " wrote past its end";
  }
}

TEST(AttributePalette, IsTheVgaDefault) {
  // A text colour is not its DAC entry: colour 6 uses 0x14, and the bright colours 8 to 15 use
  // 0x38 to 0x3F.
  const int expected[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(pc::display::kAttributePalette[colour], expected[colour]) << colour;
  }
}

TEST(Font, HasTheCodePage437Glyphs) {
  const std::uint8_t letterA[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                    0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(pc::image::Glyph('A')[row], letterA[row]) << "A, row " << row;
    EXPECT_EQ(pc::image::Glyph(0xDB)[row], 0xFF) << "full block, row " << row;
    EXPECT_EQ(pc::image::Glyph(0xDF)[row], row < 7 ? 0xFF : 0x00) << "upper half block, row " << row;
    // Even lines are 0x11 and odd ones 0x44, so the dots of neighbouring lines are staggered.
    EXPECT_EQ(pc::image::Glyph(0xB0)[row], row % 2 ? 0x44 : 0x11) << "light shade, row " << row;
    EXPECT_EQ(pc::image::Glyph(' ')[row], 0x00) << "blank, row " << row;
  }
  // The control range has its pictures: the smiling face is not blank.
  int lit = 0;
  // Counts the lines with at least one lit pixel.
  for (int row = 0; row < 16; ++row) lit += pc::image::Glyph(0x01)[row] != 0;
  EXPECT_GT(lit, 5);
}

TEST(CursorScanLines, StretchesColourCardShapesToTheSixteenLineCell) {
  struct Case {
    std::uint8_t start, end;
    int first, last;  // last < first: no cursor
  } cases[] = {
      {6, 7, 13, 14},   // the underline cursor of a mode set
      {0, 7, 0, 14},    // block
      {13, 14, 13, 14}, // already in 16-line terms
      {0, 15, 0, 15},
      {2, 31, 2, 15},   // end past the cell
      {0x20, 0, 0, -1}, // bit 5: hidden
      {0x26, 7, 0, -1},
      {7, 6, 0, -1},    // start past end shows nothing on a VGA
  };
  // The end line tells the two scales apart: 0 to 7 is a shape for an 8-line cell and grows to 0
  // to 14, while 0 to 15 already fits and stays. An end past the cell is cut to 15 and leaves the
  // start alone, as 2, 31 shows.
  for (const Case& c : cases) {
    const auto lines = pc::image::CursorScanLines({c.start, c.end});
    // For a hidden cursor only emptiness is promised; the 0 and -1 in the table are a mark for
    // this test, not expected values.
    if (c.last < c.first) {
      EXPECT_TRUE(lines.empty()) << int(c.start) << "," << int(c.end);
    } else {
      EXPECT_EQ(lines.first, c.first) << int(c.start) << "," << int(c.end);
      EXPECT_EQ(lines.last, c.last) << int(c.start) << "," << int(c.end);
    }
  }
}

// A text page with a few chosen cells, drawn into 640 x 400 pixels.
class DrawTextTest : public ::testing::Test {
 protected:
  // The colours are computed from dac_, which works because dac_ is declared before colours_:
  // members are initialised in the order of their declaration.
  DrawTextTest() : dac_(DistinctDac()), colours_(pc::image::DacColours(dac_.data())) {
    for (int i = 0; i < 2000; ++i) page_[2 * i] = ' ', page_[2 * i + 1] = 0x07;
    // The screen points into the fixture's own arrays, so cells changed by Put are seen by the
    // next Draw.
    screen_.page = page_.data();
    screen_.dac = dac_.data();
    // Bit 5 of the start line hides the cursor, so it cannot cover pixels in tests that are not
    // about it.
    screen_.cursorShape = {0x20, 0};
  }
  // Columns and rows count from 0: the last cell, 79 and 24, is at byte 3998.
  void Put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    page_[2 * (row * 80 + column)] = ch;
    page_[2 * (row * 80 + column) + 1] = attr;
  }
  void Draw() { pc::image::DrawText(screen_, pixels_.data(), 640); }
  std::uint32_t At(int column, int row, int x, int line) const {
    // A cell is 8 pixels wide and 16 lines high. The last pixel of the last cell is 399 * 640 +
    // 639 = 255999, the end of the 640 x 400 picture.
    return pixels_[(row * 16 + line) * 640 + column * 8 + x];
  }
  // The colour that attribute colour c shows.
  std::uint32_t Attr(int c) const { return colours_[pc::display::kAttributePalette[c & 15]]; }

  std::array<std::uint8_t, 768> dac_;
  Colours colours_;
  std::array<std::uint8_t, 4000> page_{};
  TextScreen screen_;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(640 * 400);
};

TEST_F(DrawTextTest, ColoursGoThroughTheAttributePaletteAndTheDac) {
  for (int c = 0; c < 16; ++c) {
    Put(c, 0, 0xDB, static_cast<std::uint8_t>(c));       // foreground c
    Put(c, 1, ' ', static_cast<std::uint8_t>(c << 4 | 15));  // background c (blink off: bright ones too)
  }
  screen_.blinkEnabled = false;
  Draw();
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(At(c, 0, 3, 8), Attr(c)) << "foreground " << c;
    EXPECT_EQ(At(c, 1, 3, 8), Attr(c)) << "background " << c;
  }
  // Attr uses the same palette table as the expectations above; these two lines tie it to fixed
  // DAC entries.
  EXPECT_EQ(Attr(6), colours_[0x14]);
  EXPECT_EQ(Attr(12), colours_[0x3C]);
}

TEST_F(DrawTextTest, DrawsTheGlyphInForegroundOverBackground) {
  Put(79, 24, 'A', 0x1E);  // yellow on blue, the last cell
  Draw();
  const std::uint8_t* glyph = pc::image::Glyph('A');
  for (int line = 0; line < 16; ++line) {
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a glyph byte is the leftmost pixel.
      const bool lit = (glyph[line] >> (7 - x)) & 1;
      ASSERT_EQ(At(79, 24, x, line), lit ? Attr(14) : Attr(1)) << x << "," << line;
    }
  }
}

TEST_F(DrawTextTest, BlinkingTextVanishesInTheOffPhase) {
  Put(0, 0, 0xDB, 0x9C);  // blinking bright red on blue
  Put(1, 0, 0xDB, 0x1C);  // the same without blink
  screen_.blinkVisible = true;
  Draw();
  // 0x9C is the blink bit, background 1 and text colour 12. The cell is a full block, so any of
  // its pixels shows the text colour.
  EXPECT_EQ(At(0, 0, 0, 0), Attr(12));
  screen_.blinkVisible = false;
  Draw();
  EXPECT_EQ(At(0, 0, 0, 0), Attr(1)) << "blinking text shows its background";
  EXPECT_EQ(At(1, 0, 0, 0), Attr(12)) << "other text stays";
}

TEST_F(DrawTextTest, WithoutBlinkBitSevenBrightensTheBackground) {
  Put(0, 0, ' ', 0x9C);
  screen_.blinkEnabled = false;
  screen_.blinkVisible = false;
  Draw();
  // The same byte read without blinking has a four-bit background, 9; with blinking on, bit 7
  // leaves it and 1 remains.
  EXPECT_EQ(At(0, 0, 0, 0), Attr(9));
  screen_.blinkEnabled = true;
  Draw();
  EXPECT_EQ(At(0, 0, 0, 0), Attr(1));
}

TEST_F(DrawTextTest, TheCursorCoversItsScanLinesInTheCellForeground) {
  // The cell is blank, so text colour 14 can come only from the cursor; the rest shows background
  // 4.
  Put(5, 3, ' ', 0x4E);
  screen_.cursorColumn = 5;
  screen_.cursorRow = 3;
  screen_.cursorShape = {6, 7};
  Draw();
  for (int line = 0; line < 16; ++line) {
    const std::uint32_t expected = (line == 13 || line == 14) ? Attr(14) : Attr(4);
    EXPECT_EQ(At(5, 3, 0, line), expected) << line;
    // The first and last pixel of a line show that the cursor spans the full width.
    EXPECT_EQ(At(5, 3, 7, line), expected) << line;
  }
  EXPECT_EQ(At(6, 3, 0, 13), Attr(0)) << "only its own cell";
  screen_.cursorVisible = false;
  Draw();
  EXPECT_EQ(At(5, 3, 0, 13), Attr(4)) << "hidden in its off phase";
  screen_.cursorVisible = true;
  screen_.cursorShape = {0x20, 0};
  Draw();
  EXPECT_EQ(At(5, 3, 0, 13), Attr(4)) << "hidden by its shape";
}

TEST_F(DrawTextTest, MonochromeAttributes) {
  screen_.monochrome = true;
  Put(0, 0, 0xDB, 0x07);  // normal
  Put(1, 0, 0xDB, 0x0F);  // bright
  Put(2, 0, ' ', 0x70);   // reverse
  Put(3, 0, 0xDB, 0x00);  // invisible
  Put(4, 0, ' ', 0x01);   // underlined
  Draw();
  EXPECT_EQ(At(0, 0, 0, 0), Attr(7));
  EXPECT_EQ(At(1, 0, 0, 0), Attr(15));
  EXPECT_EQ(At(2, 0, 0, 0), Attr(7));
  EXPECT_EQ(At(3, 0, 0, 0), Attr(0));
  EXPECT_EQ(At(4, 0, 0, 14), Attr(7));
  EXPECT_EQ(At(4, 0, 0, 8), Attr(0));
}

TEST(ToPicture, SplitsPixelsIntoRgbBytes) {
  // The rows are three pixels apart but two wide: the zero at the end of each is padding and must
  // not appear among the 2 * 2 * 3 = 12 bytes.
  const std::uint32_t pixels[] = {Rgb(1, 2, 3), Rgb(4, 5, 6), 0, Rgb(7, 8, 9), Rgb(10, 11, 12), 0};
  const pc::image::Picture p = pc::image::ToPicture(pixels, 2, 2, 3);
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.rgb, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
