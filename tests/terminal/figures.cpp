// Prints the bytes one refresh takes for a fade step over a full screen of
// art and for a one-cell marquee step, in each colour mode.
#include <cstdio>
#include <string>

#include "pc/terminal/screen.h"

namespace {

using pc::terminal::ColourMode;

struct Machine {
  std::uint8_t page[4000] = {};
  std::uint8_t dac[768] = {};
};

void EgaColours(Machine& m, int level) {
  for (int i = 0; i < 64; ++i) {
    m.dac[3 * i + 0] = static_cast<std::uint8_t>((((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21) * level / 63);
    m.dac[3 * i + 1] = static_cast<std::uint8_t>((((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21) * level / 63);
    m.dac[3 * i + 2] = static_cast<std::uint8_t>(((i & 1) * 42 + ((i >> 3) & 1) * 21) * level / 63);
  }
}

// Art-like: shaded blocks and lines, colour changes every few cells.
void Art(Machine& m) {
  static const std::uint8_t kShades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xC4, 0x20};
  for (int i = 0; i < 2000; ++i) {
    const int row = i / 80, column = i % 80;
    m.page[2 * i] = kShades[(column / 3 + row) % 8];
    m.page[2 * i + 1] = static_cast<std::uint8_t>((1 + (column / 5 + row) % 15) | ((row / 5) % 8) << 4);
  }
}

std::size_t Step(pc::terminal::Encoder& encoder, const Machine& m) {
  pc::terminal::Screen screen;
  pc::terminal::ComposeColourText(screen, m.page, m.dac, true, encoder.mode());
  std::string out;
  encoder.Encode(screen, out);
  return out.size();
}

}  // namespace

int main() {
  const struct {
    ColourMode mode;
    const char* name;
  } modes[] = {{ColourMode::kTrueColour, "truecolor"}, {ColourMode::kPalette256, "256"}, {ColourMode::kBasic16, "16"}};
  std::printf("%-10s %12s %14s %14s %14s\n", "mode", "first frame", "fade 63->62", "fade 32->31", "marquee step");
  for (const auto& mode : modes) {
    pc::terminal::Encoder encoder(mode.mode);
    Machine m;
    Art(m);
    EgaColours(m, 63);
    const std::size_t first = Step(encoder, m);
    EgaColours(m, 62);
    const std::size_t fadeHigh = Step(encoder, m);
    EgaColours(m, 32);
    Step(encoder, m);
    EgaColours(m, 31);
    const std::size_t fadeLow = Step(encoder, m);
    // A row of text shifted one cell to the left over the art.
    EgaColours(m, 63);
    const std::string text = "   Greetings to every scener who still reads the bottom line...   ";
    for (int c = 0; c < 80; ++c) {
      m.page[2 * (24 * 80 + c)] = static_cast<std::uint8_t>(text[c % text.size()]);
      m.page[2 * (24 * 80 + c) + 1] = 0x1E;
    }
    Step(encoder, m);
    for (int c = 0; c < 80; ++c) m.page[2 * (24 * 80 + c)] = static_cast<std::uint8_t>(text[(c + 1) % text.size()]);
    const std::size_t marquee = Step(encoder, m);
    std::printf("%-10s %12zu %14zu %14zu %14zu\n", mode.name, first, fadeHigh, fadeLow, marquee);
  }
  return 0;
}
