// Mode 13h in pixels: where the sixel image and the kitty area go on the
// terminal, what a refresh sends (the image read back through the test
// decoder, placed by its cursor move), what it leaves out when little or
// nothing changed, and how kitty's frames take each other's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/display.h"
#include "pc/memory.h"
#include "pc/terminal/kitty.h"
#include "pc/terminal/pixels.h"
#include "pc/terminal/sixel_fit.h"
#include "tests/terminal/sixel_decoder.h"

namespace {

using pc::terminal::CellArea;
using pc::terminal::CellPixels;
using pc::terminal::PictureMode;
using pc::terminal::PixelPicture;

struct SixelPlaceCase {
  int columns, rows;
  CellPixels cell;
  int largestWidth, largestHeight;
  int factor, left, top;
};

// The xterm of the tests (6 x 13 cells) at 80 x 25 and 110 x 40; the last
// row kept free (37 rows of 13 would hold 480 only with it); the terminal's
// largest image; a cell of unknown size (taken as 8 x 16); too small.
const SixelPlaceCase kSixelPlaces[] = {
    {80, 25, {6, 13}, 0, 0, 1, 13, 2},        {110, 40, {6, 13}, 0, 0, 2, 1, 1}, {110, 37, {6, 13}, 0, 0, 1, 28, 8},
    {110, 40, {6, 13}, 1000, 400, 1, 28, 10}, {120, 40, {0, 0}, 0, 0, 2, 20, 4}, {80, 25, {8, 8}, 0, 0, 0, 0, 0},
};

TEST(PixelPlaces, SixelIsTheLargestWholeMultipleCentredInWholeCells) {
  for (const SixelPlaceCase& c : kSixelPlaces) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " cells of " << c.cell.width << " x "
                                    << c.cell.height << ", largest " << c.largestWidth << " x " << c.largestHeight);
    const pc::terminal::SixelPlace place =
        pc::terminal::PlaceSixel(c.columns, c.rows, c.cell, c.largestWidth, c.largestHeight);
    EXPECT_EQ(place.fit.factor, c.factor);
    if (c.factor == 0) continue;
    EXPECT_EQ(place.left, c.left);
    EXPECT_EQ(place.top, c.top);
    // Within the cells, the last row free.
    const CellPixels cell = c.cell.width > 0 ? c.cell : CellPixels{8, 16};
    EXPECT_LE(place.left * cell.width + place.fit.width, c.columns * cell.width);
    EXPECT_LE(place.top * cell.height + place.fit.height, (c.rows - 1) * cell.height);
  }
}

TEST(PixelPlaces, KittyAreaIsFourByThreeInPixels) {
  struct Case {
    int columns, rows;
    CellPixels cell;
    CellArea area;
  };
  const Case cases[] = {
      {80, 25, {8, 16}, {7, 0, 66, 25}},
      {80, 25, {0, 0}, {7, 0, 66, 25}},
      {200, 40, {6, 13}, {42, 0, 115, 40}},
      {80, 60, {10, 10}, {0, 0, 80, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    const CellArea area = pc::terminal::PlaceKitty(c.columns, c.rows, c.cell);
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.columns, c.area.columns);
    EXPECT_EQ(area.rows, c.area.rows);
  }
}

// A mode-13h state over a frame and DAC the test keeps.
struct Frame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(pc::kFrameBytes);
  pc::display::State state;
  Frame() {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<std::uint8_t>((x / 40 + y) % 200);
    for (int n = 0; n < 256; ++n) {
      state.dac[3 * n] = static_cast<std::uint8_t>(n & 63);
      state.dac[3 * n + 1] = static_cast<std::uint8_t>(n >> 2);
      state.dac[3 * n + 2] = static_cast<std::uint8_t>(63 - (n & 63));
    }
    state.mode = 0x13;
    state.frame = pixels.data();
  }
};

// The one sixel image in `out`, and the cell (1-based) the cursor was moved to before it.
struct Sent {
  int row = 0, column = 0;
  terminal_test::SixelPicture picture;
};
Sent SixelSent(const std::string& out) {
  Sent sent;
  const std::size_t dcs = out.find("\x1bP");
  EXPECT_NE(dcs, std::string::npos);
  EXPECT_EQ(out.find("\x1bP", dcs + 1), std::string::npos) << "more than one image";
  const std::size_t move = out.rfind("\x1b[", dcs);
  EXPECT_EQ(std::sscanf(out.c_str() + move, "\x1b[%d;%dH", &sent.row, &sent.column), 2);
  sent.picture = terminal_test::DecodeSixel(std::string_view(out).substr(dcs));
  return sent;
}

// The percent a colour register is given for a 6-bit DAC level.
int Percent(int level) { return (level * 100 + 31) / 63; }

// Output rows [first, end) of the frame as the 2x image shows it: each pixel
// in a register defined as its DAC entry's colour.
void ExpectRows(const Sent& sent, const Frame& frame, int first, int end) {
  const std::vector<std::uint8_t> scaled = pc::terminal::ScaleFrame(frame.pixels.data(), 2);
  ASSERT_EQ(sent.picture.width, 640);
  ASSERT_EQ(sent.picture.height, end - first);
  for (int y = first; y < end; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int reg = sent.picture.pixels[(y - first) * 640 + x];
      ASSERT_TRUE(sent.picture.defined.count(reg)) << "at " << x << ", " << y;
      const std::uint8_t* entry = frame.state.dac.data() + 3 * scaled[y * 640 + x];
      ASSERT_EQ(sent.picture.defined.at(reg),
                (std::vector<int>{Percent(entry[0]), Percent(entry[1]), Percent(entry[2])}))
          << "at " << x << ", " << y;
    }
  }
}

TEST(PixelPicture, SixelSendsTheFrameThenOnlyTheCellRowsThatChanged) {
  Frame frame;
  PixelPicture picture;
  picture.Layout(PictureMode::kSixel, 110, 40, {6, 13}, 0, 0);
  ASSERT_TRUE(picture.Fits());
  ASSERT_TRUE(picture.Take(frame.state));
  std::string out;
  picture.Encode(out);
  EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0;40m\x1b[2J", 0), 0u) << "the first picture clears the screen";
  Sent sent = SixelSent(out);
  EXPECT_EQ(sent.row, 2);
  EXPECT_EQ(sent.column, 2);
  ExpectRows(sent, frame, 0, 480);
  // The used colours defined, in percent.
  EXPECT_EQ(sent.picture.defined.at(199),
            (std::vector<int>{(7 * 100 + 31) / 63, (49 * 100 + 31) / 63, (56 * 100 + 31) / 63}));

  // Nothing changed: nothing to send.
  EXPECT_FALSE(picture.Take(frame.state));

  // Frame row 100 is output rows 240..242, in cell row 18 (234..246) of the image.
  frame.pixels[100 * 320 + 5] = 255;
  ASSERT_TRUE(picture.Take(frame.state));
  out.clear();
  picture.Encode(out);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  sent = SixelSent(out);
  EXPECT_EQ(sent.row, 2 + 18);
  EXPECT_EQ(sent.column, 2);
  ExpectRows(sent, frame, 234, 247);

  // A colour used on rows 0 and 193..199 only: the image from the first cell
  // row to the last.
  frame.state.dac[0] ^= 1;
  ASSERT_TRUE(picture.Take(frame.state));
  out.clear();
  picture.Encode(out);
  sent = SixelSent(out);
  EXPECT_EQ(sent.row, 2);
  ExpectRows(sent, frame, 0, 480);

  // Forgotten (a resize, a resume): cleared and drawn whole again.
  picture.Forget();
  ASSERT_TRUE(picture.Take(frame.state));
  out.clear();
  picture.Encode(out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  ExpectRows(SixelSent(out), frame, 0, 480);
}

// Entries of one colour (the bars of a palette-animated frame, black at the
// time) are drawn in one register, defined once.
TEST(PixelPicture, SixelDrawsEntriesOfOneColourInOneRegister) {
  Frame frame;
  for (const int n : {1, 2, 3, 150}) {
    frame.state.dac[3 * n] = frame.state.dac[3 * n + 1] = frame.state.dac[3 * n + 2] = 0;
  }
  frame.state.dac[0] = frame.state.dac[1] = frame.state.dac[2] = 0;
  PixelPicture picture;
  picture.Layout(PictureMode::kSixel, 110, 40, {6, 13}, 0, 0);
  ASSERT_TRUE(picture.Take(frame.state));
  std::string out;
  picture.Encode(out);
  const Sent sent = SixelSent(out);
  ExpectRows(sent, frame, 0, 480);
  for (const int n : {1, 2, 3, 150}) EXPECT_FALSE(sent.picture.defined.count(n)) << n;
  EXPECT_TRUE(sent.picture.defined.count(0));
}

TEST(PixelPicture, SixelLeavesTooSmallACellAreaToTheCells) {
  PixelPicture picture;
  picture.Layout(PictureMode::kSixel, 80, 25, {4, 8}, 0, 0);
  EXPECT_FALSE(picture.Fits());
  picture.Layout(PictureMode::kCells, 200, 60, {6, 13}, 0, 0);
  EXPECT_FALSE(picture.Fits());
  picture.Layout(PictureMode::kKitty, 80, 25, {4, 8}, 0, 0);
  EXPECT_TRUE(picture.Fits());
}

TEST(PixelPicture, KittyFramesAlternateIdsAndDeleteTheOneBefore) {
  using pc::terminal::KittyDelete;
  using pc::terminal::kKittyImages;
  Frame frame;
  PixelPicture picture;
  picture.Layout(PictureMode::kKitty, 80, 25, {8, 16}, 0, 0);
  std::string out;
  ASSERT_TRUE(picture.Take(frame.state));
  picture.Encode(out);
  // Whatever an earlier run left deleted, the screen cleared, then the frame.
  EXPECT_EQ(out.rfind(KittyDelete(kKittyImages[0]) + KittyDelete(kKittyImages[1]), 0), 0u);
  EXPECT_NE(out.find("\x1b[1;8H\x1b_Ga=T,f=24,o=z,s=320,v=200,i=7311,p=1,c=66,r=25,"), std::string::npos)
      << out.substr(0, 200);
  for (const std::uint32_t id : {kKittyImages[1], kKittyImages[0], kKittyImages[1]}) {
    frame.pixels[7] ^= 1;
    ASSERT_TRUE(picture.Take(frame.state));
    out.clear();
    picture.Encode(out);
    const std::size_t placed = out.find(",i=" + std::to_string(id) + ",");
    const std::size_t deleted = out.find(KittyDelete(id == kKittyImages[0] ? kKittyImages[1] : kKittyImages[0]));
    ASSERT_NE(placed, std::string::npos);
    ASSERT_NE(deleted, std::string::npos);
    EXPECT_LT(placed, deleted) << "the old frame is deleted only once the new one is placed";
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  }
  EXPECT_FALSE(picture.Take(frame.state));
  // Back to cells: both deleted.
  out.clear();
  picture.Remove(out);
  EXPECT_EQ(out, KittyDelete(kKittyImages[0]) + KittyDelete(kKittyImages[1]));
}

// What the way out writes (from a signal handler too) is what removes the
// images the encoder placed.
TEST(PixelPicture, RemovalOnTheWayOut) {
  using pc::terminal::KittyDelete;
  using pc::terminal::kKittyImages;
  EXPECT_EQ(std::string(pc::terminal::PixelRemoval(PictureMode::kKitty)),
            KittyDelete(kKittyImages[0]) + KittyDelete(kKittyImages[1]) + "\x1b[0m\x1b[2J");
  EXPECT_EQ(std::string(pc::terminal::PixelRemoval(PictureMode::kSixel)), "\x1b[0m\x1b[2J");
  EXPECT_EQ(std::string(pc::terminal::PixelRemoval(PictureMode::kCells)), "");
}

}  // namespace
