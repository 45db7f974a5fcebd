/*
 * Checks the emulated video BIOS and adapter memory by making a call or a poke and reading the
 * result back from the text page, the graphics frame, the DAC or the registers. The machine is
 * global state shared by all the tests, so each one begins with a headless start, from the fixture
 * or in its own body.
 */
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

class Bios : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
};

TEST_F(Bios, TextModeLoadsTheEgaColoursAndClearsThePage) {
  // A mark in the first cell, so that the blank read back below shows the mode set cleared the
  // page.
  pc::ColourTextPage()[0] = 'X';
  pc::SetVideoMode(3);
  EXPECT_EQ(pc::VideoMode(), 3);
  EXPECT_EQ(pc::ColourTextPage()[0], ' ');
  EXPECT_EQ(pc::ColourTextPage()[1], 0x07);
  const std::uint8_t* dac = pc::Dac();
  struct Case {
    int entry, r, g, b;
  };
  // Bits 0 to 2 of an entry add 42 to blue, green and red, bits 3 to 5 add 21 to the same three:
  // 0x14 has bits 2 and 4, so red 42 and green 21, a brown.
  for (Case c : {Case{0, 0, 0, 0}, {1, 0, 0, 42}, {7, 42, 42, 42}, {0x14, 42, 21, 0}, {0x38, 21, 21, 21},
                 {0x3F, 63, 63, 63}}) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(dac[c.entry * 3], c.r);
    EXPECT_EQ(dac[c.entry * 3 + 1], c.g);
    EXPECT_EQ(dac[c.entry * 3 + 2], c.b);
  }
}

TEST_F(Bios, Mode13ClearsTheFrameAndLoadsTheDefaultPalette) {
  // Offset 63999 is the last pixel of 320 x 200, so a clear that stops short is caught.
  pc::GraphicsFrame()[63999] = 9;
  pc::SetVideoMode(0x13);
  EXPECT_EQ(pc::VideoMode(), 0x13);
  EXPECT_EQ(pc::GraphicsFrame()[63999], 0);
  const std::uint8_t* dac = pc::Dac();
  EXPECT_EQ(dac[15 * 3], 63);     // white
  EXPECT_EQ(dac[31 * 3], 63);     // the last grey
  EXPECT_EQ(dac[32 * 3 + 2], 63); // the colour rings start at blue
  EXPECT_EQ(dac[255 * 3], 0);
}

TEST_F(Bios, AdapterProbesAnswerAsAVga) {
  pc::Registers r;
  r.ax = 0x1C00;
  r.cx = 0x0007;
  // AL goes in as 0 here and in the next call, so the expected value can only come from the
  // handler.
  pc::Int10(r);
  EXPECT_EQ(r.al(), 0x1C);
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0032;
  pc::Int10(r);
  EXPECT_EQ(r.al(), 0x12);
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  // A filler that the call must overwrite with its answer in CX.
  r.cx = 0xFFFF;
  pc::Int10(r);
  EXPECT_NE(r.cx, 0xFFFF);
}

TEST_F(Bios, CursorShapeIsKeptAndHiddenByBit5) {
  pc::SetCursorShape(0x20, 0x20);
  EXPECT_TRUE(pc::CursorShape().hidden());
  pc::SetCursorShape(3, 7);
  EXPECT_FALSE(pc::CursorShape().hidden());
  EXPECT_EQ(pc::CursorShape().start, 3);
}

TEST(Memory, SixteenBitOffsetsStayInsideTheirSegment) {
  pc::headless::Start();
  // The low byte 34h lands at FFFFh and the high byte 12h wraps to offset 0 of the same segment.
  pc::PokeWord(pc::kColourTextSegment, 0xFFFF, 0x1234);
  EXPECT_EQ(pc::Peek(pc::kColourTextSegment, 0xFFFF), 0x34);
  EXPECT_EQ(pc::Peek(pc::kColourTextSegment, 0x0000), 0x12);
  // B000h:8000h is the colour page, as on the real adapter.
  pc::Poke(pc::kMonoTextSegment, 0x8000, 'M');
  EXPECT_EQ(pc::ColourTextPage()[0], 'M');
  pc::Poke(pc::kGraphicsSegment, 0xFFFF, 1);
  EXPECT_EQ(pc::Segment(pc::kGraphicsSegment)[0xFFFF], 1);
}

// A new machine starts with the memory clear, however the last one wrote it:
// the text mode it starts in clears only the text pages.
TEST(Memory, ANewMachineStartsWithTheFrameClear) {
  pc::headless::Start();
  pc::Poke(pc::kGraphicsSegment, 0x1234, 7);
  // F9FFh is 63999, the frame's last pixel.
  pc::Segment(pc::kGraphicsSegment)[0xF9FF] = 8;
  pc::headless::Start();
  EXPECT_EQ(pc::Peek(pc::kGraphicsSegment, 0x1234), 0);
  EXPECT_EQ(pc::Peek(pc::kGraphicsSegment, 0xF9FF), 0);
}

}  // namespace
