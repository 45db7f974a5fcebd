// Draws a terminal's screen as tmux gives it (capture-pane -p -e: UTF-8 text
// with SGR colours) as a PNG, each cell 8 x 16 pixels in the 8 x 16 font,
// half blocks as exact halves:
//   mvt_cell_picture COLUMNS ROWS OUT.png < capture
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/image/image.h"

namespace {

// xterm's colours: the 16 basic ones, the 6 x 6 x 6 cube and the greys.
std::uint32_t Indexed(int n) {
  static constexpr std::uint32_t kBasic[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                               0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (n < 16) return kBasic[n];
  if (n >= 232) {
    // The grey ramp climbs in steps of 10: 232 gives 8 in each channel and 255 gives 8 + 230 =
    // 238.
    const auto v = static_cast<std::uint32_t>(8 + 10 * (n - 232));
    return v << 16 | v << 8 | v;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  // The cube index is a three-digit number in base 6, red first. For 208, i is 192, the digits are
  // 5, 2 and 0, and the colour is 0xFF8700.
  const int i = n - 16;
  return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

// The defaults equal basic colours 7 and 0. Codes 0, 39 and 49 return to them through a new Pen,
// so changing them here changes all three resets.
struct Pen {
  std::uint32_t fg = 0xE5E5E5, bg = 0x000000;
};

// Applies one colour sequence to the pen, left to right. Codes without a branch are ignored:
// "1;31" only sets the foreground to 0xCD0000.
void Sgr(const std::string& params, Pen& pen) {
  std::vector<int> p;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = params.find(';', from);
    // An empty piece converts to 0, so a sequence without parameters acts as a full reset.
    p.push_back(std::atoi(params.substr(from, semi - from).c_str()));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      pen = Pen{};
    } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      std::uint32_t colour = 0;
      if (p[i + 1] == 2 && i + 4 < p.size()) {
        colour = static_cast<std::uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
        // Steps over the operands, or they would be read as codes of their own: in "38;5;31" the
        // 31 is a palette index, not red.
        i += 4;
      } else if (p[i + 1] == 5 && i + 2 < p.size()) {
        colour = Indexed(p[i + 2]);
        i += 2;
      }
      (v == 38 ? pen.fg : pen.bg) = colour;
    } else if (v >= 30 && v <= 37) {
      pen.fg = Indexed(v - 30);
    } else if (v >= 90 && v <= 97) {
      pen.fg = Indexed(v - 90 + 8);
    } else if (v >= 40 && v <= 47) {
      pen.bg = Indexed(v - 40);
    } else if (v >= 100 && v <= 107) {
      pen.bg = Indexed(v - 100 + 8);
    } else if (v == 39) {
      pen.fg = Pen{}.fg;
    } else if (v == 49) {
      pen.bg = Pen{}.bg;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int columns = argc == 4 ? std::atoi(argv[1]) : 0, rows = argc == 4 ? std::atoi(argv[2]) : 0;
  // Text that is not a number converts to 0 and ends here along with a wrong argument count. The
  // upper bound keeps the pixel count within int: 8000 x 16000 is 128,000,000.
  if (columns < 1 || rows < 1 || columns > 1000 || rows > 1000) {
    std::fprintf(stderr, "usage: mvt_cell_picture COLUMNS ROWS OUT.png < capture\n");
    return 2;
  }
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const int width = columns * pc::image::kCellWidth, height = rows * pc::image::kCellHeight;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0);
  Pen pen;
  int row = 0, column = 0;
  for (std::size_t i = 0; i < text.size() && row < rows;) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E)) ++end;
      // Only sequences ending in 'm' change the pen; others are stepped over without drawing. The
      // pen is kept across line ends, so a colour holds until a later sequence changes it.
      if (end < text.size() && text[end] == 'm') Sgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
      continue;
    }
    if (text[i] == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    const pc::cp437::Utf8Char c = pc::cp437::DecodeUtf8(std::string_view(text).substr(i));
    // Moves on by at least one byte, since a decoded length of 0 would otherwise repeat this
    // position forever.
    i += c.length == 0 ? 1 : c.length;
    // Characters past the right edge are consumed but not drawn; colour sequences among them still
    // count.
    if (column >= columns) continue;
    const int ch = c.code == U'\u2580' ? -1 : pc::cp437::FromUnicode(c.code);
    const std::uint8_t* glyph = pc::image::Glyph(static_cast<std::uint8_t>(ch < 0 ? '?' : ch));
    for (int y = 0; y < pc::image::kCellHeight; ++y) {
      for (int x = 0; x < pc::image::kCellWidth; ++x) {
        // The upper half block is computed, not taken from the font: pixel rows 0 to 7 get the
        // foreground, 8 to 15 the background. In a font row, bit 7 is the leftmost pixel.
        const bool on = ch == -1 ? y < pc::image::kCellHeight / 2 : ((glyph[y] >> (7 - x)) & 1) != 0;
        // With 80 columns the width is 640, so pixel (4, 3) of the cell at row 1, column 2 lands
        // at 19 x 640 + 20 = 12180.
        pixels[static_cast<std::size_t>((row * pc::image::kCellHeight + y) * width + column * pc::image::kCellWidth +
                                        x)] = 0xFF000000u | (on ? pen.fg : pen.bg);
      }
    }
    ++column;
  }
  if (!pc::image::WritePng(argv[3],
                           pc::image::ToPicture(pixels.data(), width, height, static_cast<std::size_t>(width)))) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
