// How far a picture in the 16 basic colours is from the frame it shows, in
// linear light: the frame (NAME.frame, NAME.dac, as the headless machine
// writes them) as the terminal backend composes it for a terminal of
// COLUMNS x ROWS cells, against the same frame in nearest colours (each half
// of an upper half block the basic colour nearest to it, as the backend drew
// 16 colours before it shaded them) and against cells another program wrote
// (its ANSI output for the picture's area of cells, one line a row):
//   mvt_terminal_error COLUMNS ROWS NAME.frame NAME.dac [LABEL=FILE.ans ...] [--pictures PREFIX]
// Each set of cells is drawn as the terminal is taken to show it (8 x 16
// pixels a cell, the shades through the 8 x 16 font, the block elements by
// their geometry, the basic colours as the CGA's) and held against the frame
// averaged over the same area, twice: at half a cell across and down (the
// finest detail a half block draws), and over every 2 x 2 cells (the shade
// the eye takes from a dither's texture). Prints the picture's area in cells
// and, for each set, the mean distance in linear RGB (components 0 to 1):
//   area COLUMNS ROWS
//   LABEL HALF_CELL_ERROR BLOCK_ERROR
// With --pictures, each set of cells is also drawn as PREFIX-LABEL.png.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/snapshot_file.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/image/image.h"
#include "pc/terminal/light.h"
#include "pc/terminal/picture.h"

namespace {

using pc::terminal::Linear;
using pc::image::kCellHeight;
using pc::image::kCellWidth;

struct ShownCell {
  char32_t ch = U' ';
  int fg = 7, bg = 0;  // basic colours, ANSI order
};

// Whether pixel x, y (of 8 x 16) of a character is foreground.
bool On(char32_t ch, int x, int y) {
  const int fromBottom = kCellHeight - 1 - y;
  if (ch >= U'\u2581' && ch <= U'\u2588') return fromBottom < static_cast<int>(ch - U'\u2580') * kCellHeight / 8;  // lower eighths
  if (ch >= U'\u2589' && ch <= U'\u258F') return x < static_cast<int>(U'\u2590' - ch) * kCellWidth / 8;           // left eighths
  const bool left = x < kCellWidth / 2, upper = y < kCellHeight / 2;
  switch (ch) {
    case U'\u2580': return upper;
    case U'\u2590': return !left;
    case U'\u2594': return y < kCellHeight / 8;
    case U'\u2595': return x >= kCellWidth * 7 / 8;
    case U'\u2596': return left && !upper;
    case U'\u2597': return !left && !upper;
    case U'\u2598': return left && upper;
    case U'\u2599': return !(upper && !left);
    case U'\u259A': return left == upper;
    case U'\u259B': return !(!upper && !left);
    case U'\u259C': return !(!upper && left);
    case U'\u259D': return !left && upper;
    case U'\u259E': return left != upper;
    case U'\u259F': return !(upper && left);
    default: break;
  }
  const int code = pc::cp437::FromUnicode(ch);
  if (code < 0) {
    std::fprintf(stderr, "mvt_terminal_error: no drawing for U+%04X\n", static_cast<unsigned>(ch));
    std::exit(1);
  }
  return ((pc::image::Glyph(static_cast<std::uint8_t>(code))[y] >> (7 - x)) & 1) != 0;
}

// Cells from the ANSI text of a program's output (SGR in the basic colours,
// reverse video, UTF-8), `columns` x `rows` of them from its first line.
std::vector<ShownCell> ParseAnsi(const std::string& text, int columns, int rows) {
  std::vector<ShownCell> cells(static_cast<std::size_t>(columns * rows));
  int fg = 7, bg = 0, row = 0, column = 0;
  bool reverse = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end < text.size() && text[end] == 'm') {
        const std::string params = text.substr(i + 2, end - i - 2);
        std::size_t at = 0;
        do {
          const std::size_t next = params.find(';', at);
          const int p = std::atoi(params.substr(at, next - at).c_str());
          if (p == 0) fg = 7, bg = 0, reverse = false;
          else if (p == 7) reverse = true;
          else if (p == 27) reverse = false;
          else if (p >= 30 && p <= 37) fg = p - 30;
          else if (p >= 90 && p <= 97) fg = p - 82;
          else if (p == 39) fg = 7;
          else if (p >= 40 && p <= 47) bg = p - 40;
          else if (p >= 100 && p <= 107) bg = p - 92;
          else if (p == 49) bg = 0;
          at = next == std::string::npos ? next : next + 1;
        } while (at != std::string::npos);
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    if (c < 0x20) {
      ++i;
      continue;
    }
    char32_t ch = c;
    int length = 1;
    if (c >= 0xF0) ch = c & 0x07, length = 4;
    else if (c >= 0xE0) ch = c & 0x0F, length = 3;
    else if (c >= 0xC0) ch = c & 0x1F, length = 2;
    for (int k = 1; k < length && i + k < text.size(); ++k) ch = ch << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    if (row < rows && column < columns) {
      cells[static_cast<std::size_t>(row * columns + column)] = reverse ? ShownCell{ch, bg, fg} : ShownCell{ch, fg, bg};
    }
    ++column;
  }
  return cells;
}

// The picture's area of a composed screen as cells.
std::vector<ShownCell> FromScreen(const pc::terminal::Screen& screen, const pc::terminal::Fit& fit, bool nearest) {
  std::vector<ShownCell> cells;
  for (int row = 0; row < fit.pixelRows / 2; ++row) {
    for (int x = 0; x < fit.width; ++x) {
      const pc::terminal::Cell& cell = screen.cells[static_cast<std::size_t>((fit.top + row) * screen.columns + fit.left + x)];
      const auto basic = [&](std::uint32_t colour) {
        if (!nearest) return static_cast<int>(colour);
        return static_cast<int>(pc::terminal::ColourOf(pc::terminal::ColourMode::kBasic16, (colour >> 18) & 63,
                                                       (colour >> 10) & 63, (colour >> 2) & 63));
      };
      cells.push_back({pc::cp437::ToUnicode(cell.ch), basic(cell.fg), basic(cell.bg)});
    }
  }
  return cells;
}

// A picture of 2 columns x 2 rows a cell, in linear light.
struct Quarters {
  int width = 0, height = 0;
  std::vector<Linear> at;
  Linear& operator()(int x, int y) { return at[static_cast<std::size_t>(y * width + x)]; }
};

Quarters Shown(const std::vector<ShownCell>& cells, int columns, int rows, std::vector<std::uint32_t>* pixels) {
  const auto& light = pc::terminal::Light();
  std::array<Linear, 16> palette{};
  for (int i = 0; i < 16; ++i) {
    const pc::display::Rgb c = pc::terminal::BasicColour(i);
    palette[static_cast<std::size_t>(i)] = {light.linear[c.r], light.linear[c.g], light.linear[c.b]};
  }
  Quarters q{2 * columns, 2 * rows, std::vector<Linear>(static_cast<std::size_t>(4 * columns * rows))};
  if (pixels) pixels->assign(static_cast<std::size_t>(columns * kCellWidth * rows * kCellHeight), 0);
  const float share = 4.0f / (kCellWidth * kCellHeight);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const ShownCell& cell = cells[static_cast<std::size_t>(row * columns + column)];
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          const int colour = On(cell.ch, x, y) ? cell.fg : cell.bg;
          Linear& sum = q(2 * column + (2 * x >= kCellWidth), 2 * row + (2 * y >= kCellHeight));
          for (int k = 0; k < 3; ++k) sum[k] += share * palette[static_cast<std::size_t>(colour)][k];
          if (pixels) {
            const pc::display::Rgb c = pc::terminal::BasicColour(colour);
            (*pixels)[static_cast<std::size_t>((row * kCellHeight + y) * columns * kCellWidth + column * kCellWidth + x)] =
                0xFF000000u | static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
          }
        }
      }
    }
  }
  return q;
}

// The frame averaged in linear light over each quarter's area.
Quarters Reference(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& dac, int width, int height) {
  const auto& light = pc::terminal::Light();
  Quarters q{width, height, std::vector<Linear>(static_cast<std::size_t>(width * height))};
  const double sx = 320.0 / width, sy = 200.0 / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      std::array<double, 3> sum{};
      for (int py = static_cast<int>(y0); py < std::min(200.0, std::ceil(y1)); ++py) {
        const double wy = std::min(y1, py + 1.0) - std::max(y0, static_cast<double>(py));
        for (int px = static_cast<int>(x0); px < std::min(320.0, std::ceil(x1)); ++px) {
          const double wx = std::min(x1, px + 1.0) - std::max(x0, static_cast<double>(px));
          const pc::display::Rgb c = pc::display::DacColour(dac.data(), frame[static_cast<std::size_t>(py * 320 + px)]);
          sum[0] += wx * wy * light.linear[c.r];
          sum[1] += wx * wy * light.linear[c.g];
          sum[2] += wx * wy * light.linear[c.b];
        }
      }
      for (int k = 0; k < 3; ++k) q(x, y)[k] = static_cast<float>(sum[k] / (sx * sy));
    }
  }
  return q;
}

// The mean distance between the two pictures averaged over windows of
// `size` x `size` of their pixels, every window that fits.
double MeanError(Quarters& a, Quarters& b, int size) {
  double total = 0;
  int count = 0;
  for (int y = 0; y + size <= a.height; ++y) {
    for (int x = 0; x + size <= a.width; ++x) {
      std::array<double, 3> d{};
      for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
          for (int k = 0; k < 3; ++k) d[k] += a(x + i, y + j)[k] - b(x + i, y + j)[k];
        }
      }
      total += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (size * size);
      ++count;
    }
  }
  return total / count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: mvt_terminal_error COLUMNS ROWS NAME.frame NAME.dac [LABEL=FILE.ans ...] [--pictures PREFIX]\n");
    return 2;
  }
  const int columns = std::atoi(argv[1]), rows = std::atoi(argv[2]);
  const auto frame = ReadSnapshotFile(argv[3], 64000);
  const auto dac = ReadSnapshotFile(argv[4], 768);
  const pc::terminal::Fit fit = pc::terminal::FitFrame(columns, rows);
  const int width = fit.width, height = fit.pixelRows / 2;

  std::vector<std::pair<std::string, std::vector<ShownCell>>> sets;
  pc::terminal::Screen screen;
  pc::terminal::FrameComposer(pc::terminal::ColourMode::kTrueColour).Compose(screen, frame.data(), dac.data(), columns, rows);
  sets.emplace_back("nearest", FromScreen(screen, fit, true));
  pc::terminal::FrameComposer(pc::terminal::ColourMode::kBasic16).Compose(screen, frame.data(), dac.data(), columns, rows);
  sets.emplace_back("shaded", FromScreen(screen, fit, false));
  std::string pictures;
  for (int i = 5; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pictures" && i + 1 < argc) {
      pictures = argv[++i];
      continue;
    }
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "mvt_terminal_error: %s is not LABEL=FILE\n", arg.c_str());
      return 2;
    }
    std::ifstream in(arg.substr(equals + 1), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sets.emplace_back(arg.substr(0, equals), ParseAnsi(text, width, height));
  }
  Quarters reference = Reference(frame, dac, 2 * width, 2 * height);
  std::printf("area %d %d\n", width, height);
  for (auto& [label, cells] : sets) {
    std::vector<std::uint32_t> pixels;
    Quarters shown = Shown(cells, width, height, pictures.empty() ? nullptr : &pixels);
    std::printf("%s %.5f %.5f\n", label.c_str(), MeanError(shown, reference, 1), MeanError(shown, reference, 4));
    if (!pictures.empty()) {
      const int w = width * kCellWidth, h = height * kCellHeight;
      const std::string path = pictures + "-" + label + ".png";
      if (!pc::image::WritePng(path.c_str(), pc::image::ToPicture(pixels.data(), w, h, static_cast<std::size_t>(w)))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
