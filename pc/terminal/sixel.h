// Mode 13h as a sixel image: a picture of palette indexes and the 256-entry
// DAC into the one DCS sequence a sixel terminal draws, written compactly
// because every byte crosses the line (SSH, a slow pty) on every refresh.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc::terminal {

// What the terminal's colour registers hold, as far as we told it: for each
// register the 6-bit DAC entry last sent (r << 12 | g << 6 | b), or -1.
// Only of use where the terminal keeps its registers from one image to the
// next; elsewhere every image defines its colours afresh.
struct SixelRegisters {
  SixelRegisters() { sent.fill(-1); }
  std::array<std::int32_t, 256> sent;
};

// The sixel sequence of a `width` x `height` picture of palette indexes (row
// by row), each index its own colour register, the `dac`'s 768 6-bit bytes
// their colours. Without `registers` every colour the picture uses is
// defined; with them, only those the terminal does not hold yet, and
// `registers` then says what it holds.
std::string SixelImage(const std::uint8_t* pixels, int width, int height, const std::uint8_t* dac,
                       SixelRegisters* registers = nullptr);

}  // namespace pc::terminal
