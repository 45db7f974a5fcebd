/*
 * Checks the basic VGA calls for pixels, video modes, palette access and retrace waiting by
 * looking directly at the emulated frame memory, DAC and clock. The fixture starts the headless
 * machine again before each test, so no mode or palette carries over from one to the next.
 */
#include "vga/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

class VgaPrimitives : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
};

TEST_F(VgaPrimitives, PutPixelStoresAtTheSixteenBitOffset) {
  struct Case {
    std::uint16_t x, y;
    std::size_t offset;
  };
  const Case cases[] = {
      {0, 0, 0},
      {319, 199, 63999},
      {5, 1, 325},
      {0, 205, 64},  // 205 x 320 passes 64 KiB and wraps inside the segment
  };
  pc::SetVideoMode(vga::kGraphicsMode);
  for (const Case& c : cases) {
    // Clears the whole segment, so that the count below finds only the pixel just written.
    std::memset(pc::GraphicsFrame(), 0, pc::kSegmentBytes);
    vga::PutPixel(c.x, c.y, 42);
    const std::uint8_t* frame = pc::GraphicsFrame();
    EXPECT_EQ(frame[c.offset], 42) << c.x << "," << c.y;
    EXPECT_EQ(std::count(frame, frame + pc::kSegmentBytes, 42), 1) << c.x << "," << c.y;
  }
}

TEST_F(VgaPrimitives, SetTextModeReturnsToTheModeFoundAtStart) {
  for (const std::uint8_t start : {std::uint8_t{3}, std::uint8_t{7}}) {
    pc::SetVideoMode(start);
    // This call notes the current mode in SavedVideoMode, which SetTextMode then returns to, so
    // the two must run in this order.
    vga::SetGraphicsMode();
    EXPECT_EQ(pc::VideoMode(), vga::kGraphicsMode);
    EXPECT_EQ(vga::SavedVideoMode, start);
    vga::SetTextMode();
    EXPECT_EQ(pc::VideoMode(), start);
  }
}

TEST_F(VgaPrimitives, SetDacEntryChangesOneRegister) {
  const std::uint8_t* dac = pc::Dac();
  const std::vector<std::uint8_t> before(dac, dac + vga::kPaletteBytes);
  vga::SetDacEntry(5, 63, 0, 0);
  for (std::size_t i = 0; i < vga::kPaletteBytes; ++i) {
    // Entry 5 covers bytes 15 to 17: byte 15 is red and becomes 63, the other two become 0.
    const bool red5 = i / 3 == 5;
    EXPECT_EQ(dac[i], red5 ? (i == 15 ? 63 : 0) : before[i]) << i;
  }
}

TEST_F(VgaPrimitives, GetPaletteThenSetPaletteLeavesTheDacUnchanged) {
  for (int e = 0; e < 256; ++e) {
    // All components stay within 0 to 63; entry 10 gets 10, 70 % 64 = 6 and 53.
    vga::SetDacEntry(static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e % 64),
                     static_cast<std::uint8_t>((e * 7) % 64), static_cast<std::uint8_t>(63 - e % 64));
  }
  const std::vector<std::uint8_t> before(pc::Dac(), pc::Dac() + vga::kPaletteBytes);
  vga::Palette palette{};
  // The last two arguments are the first and last entry, both included, so this reads all 256.
  vga::GetPalette(palette, 0, 255);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), palette.begin()));
  vga::SetPalette(palette);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::Dac()));
}

TEST_F(VgaPrimitives, GetPaletteOfARangeFillsThePaletteFromItsStart) {
  vga::SetDacEntry(10, 1, 2, 3);
  vga::SetDacEntry(11, 4, 5, 6);
  vga::Palette palette{};
  // 99 is above any DAC value, so an untouched byte can be told from one that was read.
  palette.fill(99);
  vga::GetPalette(palette, 10, 11);
  EXPECT_EQ(std::vector<std::uint8_t>(palette.begin(), palette.begin() + 7),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 99}));
}

TEST_F(VgaPrimitives, WaitRetraceDuringARetraceWaitsForTheNextOne) {
  vga::WaitRetrace();
  const std::uint64_t frame = pc::clock::FrameAt(pc::clock::Now());
  EXPECT_LT(pc::clock::Now() - pc::clock::FrameStart(frame), pc::clock::kRetraceMicros);
  vga::WaitRetrace();  // still inside the retrace just seen
  // If the second wait returned at once, a loop drawing one picture per retrace could run several
  // times in the same frame.
  EXPECT_EQ(pc::clock::FrameAt(pc::clock::Now()), frame + 1);
}

}  // namespace
