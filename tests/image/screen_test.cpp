// Pictures of the machine's screen as it stands: mode, frame, text page,
// DAC and cursor read from the machine itself.
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/image/image.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

std::array<std::uint8_t, 3> PixelAt(const pc::image::Picture& p, int x, int y) {
  const std::size_t i = 3 * (static_cast<std::size_t>(y) * p.width + x);
  return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
}

TEST(RenderScreen, ShowsTheModeThirteenFrameThroughTheDac) {
  pc::headless::Start();
  pc::SetVideoMode(0x13);
  pc::Poke(pc::kGraphicsSegment, 0, 5);
  pc::Poke(pc::kGraphicsSegment, 63999, 200);
  pc::Out(pc::kDacWriteIndex, 5);
  for (int v : {63, 0, 0}) pc::Out(pc::kDacData, static_cast<std::uint8_t>(v));
  pc::Out(pc::kDacWriteIndex, 200);
  for (int v : {0, 21, 42}) pc::Out(pc::kDacData, static_cast<std::uint8_t>(v));
  const pc::image::Picture p = pc::image::RenderScreen();
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 200);
  EXPECT_EQ(PixelAt(p, 0, 0), (std::array<std::uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(PixelAt(p, 319, 199), (std::array<std::uint8_t, 3>{0, 85, 170}));
}

TEST(RenderScreen, ShowsTheTextPageWithTheModeDefaultsAndTheCursor) {
  pc::headless::Start();
  pc::SetVideoMode(0x03);
  pc::console::TextBackground(1);
  pc::console::TextColor(14);
  pc::console::ClrScr();
  pc::console::Write("\xDB");
  const pc::image::Picture p = pc::image::RenderScreen(0);  // frame 0: the cursor in its visible phase
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 400);
  // The EGA colours of the text mode's DAC: yellow (colour 14 -> entry 3Eh), blue.
  EXPECT_EQ(PixelAt(p, 3, 8), (std::array<std::uint8_t, 3>{255, 255, 85}));
  EXPECT_EQ(PixelAt(p, 12, 3), (std::array<std::uint8_t, 3>{0, 0, 170}));
  // The underline cursor after the block, in the cell's foreground.
  EXPECT_EQ(PixelAt(p, 12, 13), (std::array<std::uint8_t, 3>{255, 255, 85}));
  EXPECT_EQ(PixelAt(p, 12, 14), (std::array<std::uint8_t, 3>{255, 255, 85}));
  EXPECT_EQ(PixelAt(p, 12, 15), (std::array<std::uint8_t, 3>{0, 0, 170}));
  const pc::image::Picture off = pc::image::RenderScreen(pc::image::kCursorBlinkFrames);
  EXPECT_EQ(PixelAt(off, 12, 13), (std::array<std::uint8_t, 3>{0, 0, 170})) << "the cursor's off phase";
}

}  // namespace
