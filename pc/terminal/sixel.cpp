// The sixel image: raster attributes, the colour registers the picture
// needs, then bands of six rows, each a pass per colour present in it, with
// runs of one sixel written as a count.
#include "pc/terminal/sixel.h"

#include <vector>

namespace pc::terminal {
namespace {

void Number(std::string& out, int value) { out += std::to_string(value); }

// A 6-bit DAC level in the percent a colour register takes, rounded.
int Percent(int level) { return (level * 100 + 31) / 63; }

// Sixel `c` `count` times: as a repeat where that is shorter.
void Run(std::string& out, char c, int count) {
  if (count > 3) {
    out += '!';
    Number(out, count);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

}  // namespace

std::string SixelImage(const std::uint8_t* pixels, int width, int height, const std::uint8_t* dac,
                       SixelRegisters* registers) {
  std::string out;
  out.reserve(static_cast<std::size_t>(width) * height / 4 + 64);
  // P2 = 1: what the image does not paint stays as it was, so the terminal
  // does not clear the area first; every pixel is painted anyway.
  out += "\x1bP;1q\"1;1;";
  Number(out, width);
  out += ';';
  Number(out, height);

  std::array<bool, 256> used{};
  for (int i = 0; i < width * height; ++i) used[pixels[i]] = true;
  for (int n = 0; n < 256; ++n) {
    if (!used[n]) continue;
    const std::uint8_t* entry = dac + 3 * n;
    const std::int32_t colour = (entry[0] & 63) << 12 | (entry[1] & 63) << 6 | (entry[2] & 63);
    if (registers) {
      if (registers->sent[n] == colour) continue;
      registers->sent[n] = colour;
    }
    out += '#';
    Number(out, n);
    out += ";2;";
    Number(out, Percent(entry[0] & 63));
    out += ';';
    Number(out, Percent(entry[1] & 63));
    out += ';';
    Number(out, Percent(entry[2] & 63));
  }

  // For the band at hand: each colour's six bits at every x, and the span of
  // x where the colour has any; only those spans are cleared afterwards.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(256) * width, 0);
  std::array<int, 256> first{}, last{};
  for (int top = 0; top < height; top += 6) {
    first.fill(width);
    last.fill(-1);
    const int rows = height - top < 6 ? height - top : 6;
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* line = pixels + static_cast<std::size_t>(top + row) * width;
      for (int x = 0; x < width; ++x) {
        const int c = line[x];
        bits[static_cast<std::size_t>(c) * width + x] |= static_cast<std::uint8_t>(1 << row);
        if (x < first[c]) first[c] = x;
        if (x > last[c]) last[c] = x;
      }
    }
    if (top > 0) out += '-';
    bool pass_before = false;
    for (int c = 0; c < 256; ++c) {
      if (last[c] < 0) continue;
      if (pass_before) out += '$';
      pass_before = true;
      out += '#';
      Number(out, c);
      std::uint8_t* colour_bits = bits.data() + static_cast<std::size_t>(c) * width;
      // Up to the colour's first x nothing is painted; after its last the
      // pass ends, the rest of the band untouched.
      Run(out, '?', first[c]);
      char run_char = 0;
      int run_length = 0;
      for (int x = first[c]; x <= last[c]; ++x) {
        const char sixel = static_cast<char>('?' + colour_bits[x]);
        colour_bits[x] = 0;
        if (sixel == run_char) {
          ++run_length;
          continue;
        }
        Run(out, run_char, run_length);
        run_char = sixel;
        run_length = 1;
      }
      Run(out, run_char, run_length);
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace pc::terminal
