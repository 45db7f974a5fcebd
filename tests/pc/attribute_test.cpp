// Text attributes decoded once for every mode, and the pictures that show
// them agreeing: the PNG, the .ans snapshot and the terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pc/bios.h"
#include "pc/display.h"
#include "pc/headless/headless.h"
#include "pc/image/image.h"
#include "pc/memory.h"
#include "pc/terminal/screen.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace {

using pc::display::CellLook;

struct AttributeCase {
  const char* label;
  std::uint8_t attr;
  bool monochrome, blink;
  CellLook look;
};

class DecodeAttribute : public testing::TestWithParam<AttributeCase> {};

TEST_P(DecodeAttribute, GivesTheLookTheMonitorShows) {
  const AttributeCase& c = GetParam();
  EXPECT_EQ(pc::display::DecodeAttribute(c.attr, c.monochrome, c.blink), c.look);
}

INSTANTIATE_TEST_SUITE_P(
    ColourAndMonochrome, DecodeAttribute,
    testing::Values(
        // Colour: foreground in the low nibble, background in the high one.
        AttributeCase{"colour grey on black", 0x07, false, true, {7, 0, false, false}},
        AttributeCase{"colour yellow on blue", 0x1E, false, true, {14, 1, false, false}},
        AttributeCase{"colour blue is blue", 0x01, false, true, {1, 0, false, false}},
        AttributeCase{"colour bit 7 blinks", 0x8C, false, true, {12, 0, true, false}},
        AttributeCase{"colour bit 7 brightens without blink", 0x8C, false, false, {12, 8, false, false}},
        AttributeCase{"colour white on white bright", 0xFF, false, false, {15, 15, false, false}},
        AttributeCase{"colour black on black", 0x00, false, true, {0, 0, false, false}},
        // Monochrome: grey, bright, underlined, reverse or nothing.
        AttributeCase{"mono normal", 0x07, true, true, {7, 0, false, false}},
        AttributeCase{"mono bright", 0x0F, true, true, {15, 0, false, false}},
        AttributeCase{"mono underlined", 0x01, true, true, {7, 0, false, true}},
        AttributeCase{"mono bright underlined", 0x09, true, true, {15, 0, false, true}},
        AttributeCase{"mono other foregrounds are grey", 0x02, true, true, {7, 0, false, false}},
        AttributeCase{"mono reverse", 0x70, true, true, {0, 7, false, false}},
        AttributeCase{"mono reverse bright bit", 0x78, true, true, {0, 7, false, false}},
        AttributeCase{"mono blinking reverse", 0xF0, true, true, {0, 7, true, false}},
        AttributeCase{"mono blank", 0x00, true, true, {0, 0, false, false}},
        AttributeCase{"mono foreground 0 on 1 blank", 0x10, true, true, {0, 0, false, false}},
        AttributeCase{"mono foreground 0 bright on 1 blank", 0x18, true, true, {0, 0, false, false}},
        AttributeCase{"mono 7Fh bright grey", 0x7F, true, true, {15, 0, false, false}},
        AttributeCase{"mono blinking bright", 0x8F, true, true, {15, 0, true, false}},
        AttributeCase{"mono bit 7 without blink", 0x87, true, false, {7, 0, false, false}}),
    [](const testing::TestParamInfo<AttributeCase>& param) { return test_support::CaseName(param.param.label); });

// Mode 7 with a full block in attributes 01h, 10h and 18h in the first three
// cells and a blank in 01h after them: each backend's picture of them.
class MonochromePictures : public testing::Test {
 protected:
  void SetUp() override {
    pc::headless::Start();
    pc::SetVideoMode(0x07);
    for (int k = 0; k < 3; ++k) {
      pc::Poke(pc::kMonoTextSegment, static_cast<std::uint16_t>(2 * k), 0xDB);
      pc::Poke(pc::kMonoTextSegment, static_cast<std::uint16_t>(2 * k + 1), kAttributes[k]);
    }
    pc::Poke(pc::kMonoTextSegment, 6, 0x20);
    pc::Poke(pc::kMonoTextSegment, 7, 0x01);
  }
  static constexpr std::uint8_t kAttributes[3] = {0x01, 0x10, 0x18};
};

std::array<std::uint8_t, 3> PixelAt(const pc::image::Picture& p, int x, int y) {
  const std::size_t i = 3 * (static_cast<std::size_t>(y) * p.width + x);
  return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
}

TEST_F(MonochromePictures, ThePngTheAnsAndTheTerminalAgree) {
  using Rgb = std::array<std::uint8_t, 3>;
  const Rgb grey{170, 170, 170}, black{0, 0, 0};

  // The PNG: 01h a grey block, its underline grey too; 10h and 18h nothing.
  const pc::image::Picture png = pc::image::RenderScreen(pc::image::kCursorBlinkFrames);  // cursor off
  EXPECT_EQ(PixelAt(png, 3, 4), grey);
  EXPECT_EQ(PixelAt(png, 24 + 3, 4), black) << "the blank's glyph";
  EXPECT_EQ(PixelAt(png, 24 + 3, 14), grey) << "the blank's underline";
  for (int x : {8 + 3, 16 + 3}) EXPECT_EQ(PixelAt(png, x, 4), black) << "x " << x;

  // The .ans snapshot: the same colours, 01h underlined.
  const test_support::TempDir dir;
  pc::headless::WriteSnapshot(dir.path().string(), "mono");
  std::ifstream in(dir.path() / "mono.ans", std::ios::binary);
  const std::string ans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ans.rfind("\x1b[0;4;38;2;170;170;170;48;2;0;0;0m\xE2\x96\x88"
                      "\x1b[0;38;2;0;0;0;48;2;0;0;0m\xE2\x96\x88"
                      "\x1b[0;38;2;0;0;0;48;2;0;0;0m\xE2\x96\x88",
                      0),
            0u)
      << ans.substr(0, 120);

  // The terminal: a grey underlined block, then two blank cells.
  const pc::display::State state = pc::display::Now();
  const auto mode = pc::terminal::ColourMode::kTrueColour;
  pc::terminal::Screen screen;
  pc::terminal::ComposeText(screen, state.page.data(), state.dac.data(), true, state.blink, mode);
  EXPECT_EQ(screen.cells[0].fg, 0xAAAAAAu);
  EXPECT_EQ(screen.cells[0].bg, 0u);
  EXPECT_TRUE(screen.cells[0].underline);
  EXPECT_TRUE(screen.cells[3].underline);
  for (int k : {1, 2}) {
    EXPECT_EQ(screen.cells[k].fg, 0u) << "cell " << k;
    EXPECT_EQ(screen.cells[k].bg, 0u) << "cell " << k;
    EXPECT_FALSE(screen.cells[k].underline) << "cell " << k;
  }
}

}  // namespace
