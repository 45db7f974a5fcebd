// Mode 13h in character cells, read back through a real terminal state
// machine and held against the frame it was composed from.
#include "pc/terminal/picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/terminal/virtual_terminal.h"

namespace {

using pc::terminal::ColourMode;
using pc::terminal::Encoder;
using pc::terminal::FitFrame;
using pc::terminal::FrameComposer;
using pc::terminal::Screen;
using terminal_test::VirtualTerminal;

constexpr int kWidth = 320, kHeight = 200;

struct Frame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, 0);
  std::array<std::uint8_t, 768> dac{};
  void Entry(int i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    dac[3 * i] = r;
    dac[3 * i + 1] = g;
    dac[3 * i + 2] = b;
  }
  void Fill(int x0, int y0, int x1, int y1, std::uint8_t entry) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) pixels[y * kWidth + x] = entry;
    }
  }
};

double Linear(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int Encoded(double l) {
  const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
}
int Widen(int v) { return (v << 2) | (v >> 4); }

// What a pixel of a picture `width` x `pixelRows` shows of the frame: the
// average in linear light of the area it covers, or the frame pixel under
// its centre where it is no larger than one.
std::array<int, 3> Reference(const Frame& f, int width, int pixelRows, int x, int y) {
  const double sx = double(kWidth) / width, sy = double(kHeight) / pixelRows;
  auto range = [](double from, double to, double step, int length, int& first, int& last) {
    if (step <= 1) {
      first = last = std::min(length - 1, static_cast<int>((from + to) / 2));
    } else {
      first = static_cast<int>(from);
      last = std::min(length - 1, static_cast<int>(std::ceil(to - 1e-9)) - 1);
    }
  };
  int x0, x1, y0, y1;
  range(x * sx, (x + 1) * sx, sx, kWidth, x0, x1);
  range(y * sy, (y + 1) * sy, sy, kHeight, y0, y1);
  std::array<double, 3> sum{};
  double total = 0;
  for (int py = y0; py <= y1; ++py) {
    const double wy = sy <= 1 ? 1 : std::min((y + 1) * sy, py + 1.0) - std::max(y * sy, double(py));
    for (int px = x0; px <= x1; ++px) {
      const double wx = sx <= 1 ? 1 : std::min((x + 1) * sx, px + 1.0) - std::max(x * sx, double(px));
      const std::uint8_t e = f.pixels[py * kWidth + px];
      for (int k = 0; k < 3; ++k) sum[k] += wx * wy * Linear(Widen(f.dac[3 * e + k] & 63));
      total += wx * wy;
    }
  }
  return {Encoded(sum[0] / total), Encoded(sum[1] / total), Encoded(sum[2] / total)};
}

struct Shown {
  VirtualTerminal term;
  ColourMode mode;
  int columns, rows;
  Shown(ColourMode m, int c, int r) : term(r, c), mode(m), columns(c), rows(r) {}

  // A half of a picture cell as the terminal holds it: 0xRRGGBB in 24-bit
  // colour, else the palette index; in 16 colours, where the half shows two
  // colours (a shade, a left half block), kMixed.
  static constexpr std::uint32_t kMixed = 0xFFFFFFFF;
  std::uint32_t Half(int column, int pixelRow) const {
    const auto fit = FitFrame(columns, rows);
    const auto cell = term.At(fit.top + pixelRow / 2, fit.left + column);
    const bool upper = pixelRow % 2 == 0;
    if (mode == ColourMode::kTrueColour) return upper ? cell.fg : cell.bg;
    const auto fg = static_cast<std::uint32_t>(cell.fgIndex), bg = static_cast<std::uint32_t>(cell.bgIndex);
    if (mode == ColourMode::kBasic16 && cell.ch != U'\u2580') {
      if (cell.ch == U' ' || fg == bg) return bg;
      if (cell.ch == U'\u2588') return fg;
      return kMixed;
    }
    return upper ? fg : bg;
  }
  std::uint32_t Black() const { return pc::terminal::ColourOf(mode, 0, 0, 0); }
  bool Lit(int column, int pixelRow) const {
    const std::uint32_t half = Half(column, pixelRow);
    if (half != kMixed) return half != Black();
    const auto fit = FitFrame(columns, rows);
    const auto cell = term.At(fit.top + pixelRow / 2, fit.left + column);
    return cell.fgIndex != 0 || cell.bgIndex != 0;
  }
};

// Composes, encodes and feeds; returns the bytes written.
std::string Show(FrameComposer& composer, Encoder& encoder, Screen& screen, Shown& shown, const Frame& f) {
  composer.Compose(screen, f.pixels.data(), f.dac.data(), shown.columns, shown.rows);
  std::string out;
  encoder.Encode(screen, out);
  shown.term.Feed(out);
  return out;
}

struct Size {
  const char* name;
  int columns, rows;
};
constexpr Size kSizes[] = {{"full size", 320, 120}, {"80 x 25", 80, 25}, {"160 x 50", 160, 50}};
constexpr ColourMode kModes[] = {ColourMode::kTrueColour, ColourMode::kPalette256, ColourMode::kBasic16};

// What a scene draws and what must be seen of it wherever it is shown: the
// picture's pixels that must be lit and those that must stay black, as
// predicates on (x, y) of the frame that the pixel's centre falls on.
struct Scene {
  const char* name;
  std::function<void(Frame&)> draw;
  std::function<bool(int, int)> lit;    // frame pixels whose picture pixel must be lit
  std::function<bool(int, int)> black;  // and those whose picture pixel must be black
};

std::vector<Scene> Scenes() {
  return {
      // An equaliser column: one pixel wide, 60 high.
      {"one-pixel column", [](Frame& f) { f.Entry(40, 63, 0, 0), f.Fill(161, 70, 162, 130, 40); },
       [](int x, int y) { return x == 161 && y >= 75 && y < 125; },
       [](int x, int y) { return std::abs(x - 161) > 12 || y < 60 || y >= 140; }},
      // A copper bar: six rows across the whole width.
      {"six-row bar", [](Frame& f) { f.Entry(60, 63, 63, 0), f.Fill(0, 100, 320, 106, 60); },
       [](int, int y) { return y >= 101 && y < 105; }, [](int, int y) { return y < 92 || y >= 114; }},
      // The scroller's band: 32 rows of glyph strokes two pixels wide.
      {"scroller band",
       [](Frame& f) {
         f.Entry(10, 0, 63, 0);
         for (int x = 0; x < 320; x += 8) f.Fill(x, 8, x + 2, 40, 10);
       },
       [](int x, int y) { return x % 8 < 2 && y >= 12 && y < 36; }, [](int, int y) { return y >= 52; }},
  };
}

class PictureTest : public ::testing::TestWithParam<std::tuple<Size, ColourMode>> {};

TEST_P(PictureTest, ShowsEachSceneAsTheFrameHasIt) {
  const auto [size, mode] = GetParam();
  for (const Scene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    Frame f;
    scene.draw(f);
    FrameComposer composer(mode);
    Encoder encoder(mode);
    Screen screen;
    Shown shown(mode, size.columns, size.rows);
    Show(composer, encoder, screen, shown, f);
    const auto fit = FitFrame(size.columns, size.rows);
    if (fit.width < kWidth) {
      ASSERT_NEAR(fit.width * 3.0 / (fit.pixelRows * 4.0), 1.0, 0.03);  // the monitor's shape
    }
    for (int y = 0; y < fit.pixelRows; ++y) {
      for (int x = 0; x < fit.width; ++x) {
        SCOPED_TRACE(testing::Message() << "picture pixel " << x << "," << y);
        const auto cell = shown.term.At(fit.top + y / 2, fit.left + x);
        if (mode != ColourMode::kBasic16) {
          ASSERT_EQ(cell.ch, U'\u2580');
        }
        const std::array<int, 3> want = Reference(f, fit.width, fit.pixelRows, x, y);
        if (mode == ColourMode::kTrueColour) {
          const std::uint32_t got = shown.Half(x, y);
          for (int k = 0; k < 3; ++k) ASSERT_NEAR(int(got >> (16 - 8 * k) & 0xFF), want[k], 1) << "component " << k;
        }
        // The frame pixel under the centre of this picture pixel.
        const int fx = static_cast<int>((x + 0.5) * kWidth / fit.width);
        const int fy = static_cast<int>((y + 0.5) * kHeight / fit.pixelRows);
        if (fit.width == kWidth && scene.lit(fx, fy)) {
          ASSERT_TRUE(shown.Lit(x, y));
        }
        if (scene.black(fx, fy)) {
          ASSERT_FALSE(shown.Lit(x, y));
        }
      }
    }
    // Whatever the scale, what was drawn is seen (and, by the black pixels
    // above, only where it was drawn).
    bool seen = false;
    for (int y = 0; y < fit.pixelRows; ++y) {
      for (int x = 0; x < fit.width; ++x) seen = seen || shown.Lit(x, y);
    }
    EXPECT_TRUE(seen);
  }
}

// A fade changes the DAC alone: the cells of the recoloured entry are
// written again and nothing else.
TEST_P(PictureTest, ADacChangeRecoloursItsCells) {
  const auto [size, mode] = GetParam();
  Frame f;
  f.Entry(7, 42, 42, 42);
  f.Entry(9, 0, 0, 42);
  f.Fill(0, 0, 160, 200, 7);
  f.Fill(160, 0, 320, 200, 9);
  FrameComposer composer(mode);
  Encoder encoder(mode);
  Screen screen;
  Shown shown(mode, size.columns, size.rows);
  Show(composer, encoder, screen, shown, f);
  const auto fit = FitFrame(size.columns, size.rows);
  const std::uint32_t blueBefore = shown.Half(fit.width - 1, 0);
  f.Entry(7, 63, 0, 0);
  const std::string out = Show(composer, encoder, screen, shown, f);
  const std::uint32_t red = mode == ColourMode::kTrueColour ? 0xFF0000u : pc::terminal::ColourOf(mode, 63, 0, 0);
  EXPECT_EQ(shown.Half(0, 0), red);
  EXPECT_EQ(shown.Half(fit.width / 4, fit.pixelRows - 1), red);
  EXPECT_EQ(shown.Half(fit.width - 1, fit.pixelRows - 1), blueBefore);
  // Only the left half's cells were written: far less than the whole picture.
  EXPECT_LT(out.size(), static_cast<std::size_t>(fit.width * fit.pixelRows / 2 / 2 * 8));
  // Once more with nothing changed: nothing to write.
  EXPECT_EQ(Show(composer, encoder, screen, shown, f), "");
}

INSTANTIATE_TEST_SUITE_P(SizesAndColours, PictureTest,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::ValuesIn(kModes)),
                         [](const auto& param) {
                           const Size s = std::get<0>(param.param);
                           const ColourMode m = std::get<1>(param.param);
                           return std::to_string(s.columns) + "x" + std::to_string(s.rows) +
                                  (m == ColourMode::kTrueColour   ? "_truecolour"
                                   : m == ColourMode::kPalette256 ? "_256"
                                                                  : "_16");
                         });

TEST(FitFrame, KeepsTheMonitorsShape) {
  struct Case {
    int columns, rows;
    pc::terminal::Fit fit;
  };
  const Case cases[] = {
      {80, 25, {7, 0, 66, 50}},      // rows decide: 50 pixel rows, 66 columns
      {160, 50, {13, 0, 133, 100}},  //
      {200, 25, {67, 0, 66, 50}},    // a wide terminal: centred across
      {80, 60, {0, 15, 80, 60}},     // a tall one: columns decide, centred down
      {320, 100, {0, 0, 320, 200}},  // pixel for pixel
      {320, 120, {0, 0, 320, 240}},  // pixel for pixel, rows repeated to 4:3
      {400, 150, {40, 15, 320, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    EXPECT_EQ(FitFrame(c.columns, c.rows), c.fit);
  }
}

}  // namespace

// In the 16 basic colours the cells are shaded: what a terminal shows of
// them, in linear light, where the basic colours are the CGA's.
namespace shading {

constexpr std::uint32_t kBasic[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                      0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                      0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// The share of a cell a character's foreground covers.
double Coverage(std::uint8_t ch) {
  switch (ch) {
    case 0x20: return 0;
    case 0xB0: return 0.25;
    case 0xB1: return 0.5;
    case 0xB2: return 0.75;
    case 0xDB: return 1;
    case 0xDC: case 0xDD: case 0xDE: case 0xDF: return 0.5;
    default: ADD_FAILURE() << "character " << int(ch) << " in a 16-colour picture"; return 0;
  }
}

// A cell's light as the eye takes it from a distance, red + green + blue.
double CellLight(const pc::terminal::Cell& cell) {
  const double f = Coverage(cell.ch);
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    sum += f * Linear(int(kBasic[cell.fg] >> (16 - 8 * k) & 0xFF)) +
           (1 - f) * Linear(int(kBasic[cell.bg] >> (16 - 8 * k) & 0xFF));
  }
  return sum;
}

const Size kShadedSizes[] = {{"80 x 25", 80, 25}, {"160 x 50", 160, 50}, {"full size", 320, 120}};

Screen Compose(const Frame& f, const Size& size) {
  FrameComposer composer(ColourMode::kBasic16);
  Screen screen;
  composer.Compose(screen, f.pixels.data(), f.dac.data(), size.columns, size.rows);
  return screen;
}

TEST(Shading, AFlatBasicColourIsPlainCells) {
  for (int ansi = 0; ansi < 16; ++ansi) {
    Frame f;
    const std::uint32_t rgb = kBasic[ansi];
    f.Entry(5, std::uint8_t((rgb >> 16) / 4), std::uint8_t((rgb >> 8 & 0xFF) / 4), std::uint8_t((rgb & 0xFF) / 4));
    f.Fill(0, 0, kWidth, kHeight, 5);
    for (const Size& size : kShadedSizes) {
      SCOPED_TRACE(testing::Message() << "colour " << ansi << " at " << size.name);
      const Screen screen = Compose(f, size);
      const auto fit = FitFrame(size.columns, size.rows);
      for (int row = fit.top; row < fit.top + fit.pixelRows / 2; ++row) {
        for (int column = fit.left; column < fit.left + fit.width; ++column) {
          const pc::terminal::Cell& cell = screen.cells[row * size.columns + column];
          ASSERT_EQ(cell.ch, 0x20) << "at " << column << "," << row;
          ASSERT_EQ(cell.bg, std::uint32_t(ansi)) << "at " << column << "," << row;
        }
      }
    }
  }
}

// A ramp across the frame from black: entry x * 64 / 320 at column x, the
// entries' colours `ramp(i)` for i = 0..63.
struct Ramp {
  const char* name;
  std::function<std::array<std::uint8_t, 3>(int)> ramp;
};
const Ramp kRamps[] = {
    {"grey", [](int i) { return std::array<std::uint8_t, 3>{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)}; }},
    {"blue to CGA blue", [](int i) { return std::array<std::uint8_t, 3>{0, 0, std::uint8_t(i * 42 / 63)}; }},
    {"red to CGA red", [](int i) { return std::array<std::uint8_t, 3>{std::uint8_t(i * 42 / 63), 0, 0}; }},
    {"to yellow", [](int i) { return std::array<std::uint8_t, 3>{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i / 3)}; }},
};

Frame RampFrame(const Ramp& r) {
  Frame f;
  for (int i = 0; i < 64; ++i) {
    const auto c = r.ramp(i);
    f.Entry(i, c[0], c[1], c[2]);
  }
  for (int x = 0; x < kWidth; ++x) f.Fill(x, 0, x + 1, kHeight, std::uint8_t(x * 64 / kWidth));
  return f;
}

// Over blocks of 4 x 4 cells (the dither's whole matrix), a ramp's light
// rises from block to block, by small steps, as the frame's does.
TEST(Shading, ARampShowsARisingLightBySmallSteps) {
  for (const Ramp& r : kRamps) {
    const Frame f = RampFrame(r);
    const auto top = r.ramp(63);
    const double full = Linear(Widen(top[0])) + Linear(Widen(top[1])) + Linear(Widen(top[2]));
    for (const Size& size : kShadedSizes) {
      SCOPED_TRACE(testing::Message() << r.name << " at " << size.name);
      const Screen screen = Compose(f, size);
      const auto fit = FitFrame(size.columns, size.rows);
      const int firstRow = (fit.top + 3) / 4 * 4, firstColumn = (fit.left + 3) / 4 * 4;
      double before = -1;
      int blocks = 0;
      for (int column = firstColumn; column + 4 <= fit.left + fit.width; column += 4) {
        double light = 0, frameLight = 0;
        int cells = 0;
        for (int row = firstRow; row + 4 <= fit.top + fit.pixelRows / 2; row += 4) {
          for (int j = 0; j < 16; ++j) {
            light += CellLight(screen.cells[(row + j / 4) * size.columns + column + j % 4]);
            ++cells;
          }
        }
        // The frame's light over the same columns.
        const int x0 = (column - fit.left) * kWidth / fit.width, x1 = (column + 4 - fit.left) * kWidth / fit.width;
        for (int x = x0; x < x1; ++x) {
          const auto c = r.ramp(x * 64 / kWidth);
          frameLight += (Linear(Widen(c[0])) + Linear(Widen(c[1])) + Linear(Widen(c[2]))) / (x1 - x0);
        }
        light /= cells;
        SCOPED_TRACE(testing::Message() << "block at column " << column);
        EXPECT_GE(light, before - 0.005 * full);
        if (before >= 0) {
          EXPECT_LE(light - before, 0.2 * full);
        }
        EXPECT_NEAR(light, frameLight, 0.15 * full);
        before = light;
        ++blocks;
      }
      EXPECT_GE(blocks, 8);
    }
  }
}

// A scene of the loader's kinds at once: a ramp, a bar, strokes.
Frame Mixed() {
  Frame f = RampFrame(kRamps[3]);
  f.Entry(70, 0, 63, 0);
  for (int x = 0; x < 320; x += 8) f.Fill(x, 8, x + 2, 40, 70);
  f.Entry(71, 50, 10, 40);
  f.Fill(0, 120, 320, 126, 71);
  return f;
}

TEST(Shading, TheSameFrameGivesTheSameCells) {
  const Frame a = Mixed(), b = RampFrame(kRamps[0]);
  for (const Size& size : kShadedSizes) {
    SCOPED_TRACE(size.name);
    FrameComposer composer(ColourMode::kBasic16);
    Encoder encoder(ColourMode::kBasic16);
    Screen screen;
    Shown shown(ColourMode::kBasic16, size.columns, size.rows);
    Show(composer, encoder, screen, shown, a);
    const Screen first = screen;
    // The next frame, unchanged: not a cell rewritten, so nothing shimmers.
    EXPECT_EQ(Show(composer, encoder, screen, shown, a), "");
    Show(composer, encoder, screen, shown, b);
    Show(composer, encoder, screen, shown, a);
    EXPECT_TRUE(screen.cells == first.cells);
  }
}

// What is written in 16 colours is only what a terminal of 16 colours
// takes: SGR 0, 30-37, 40-47, 90-97 and 100-107, and the characters of
// shading.
TEST(Shading, WritesOnlyTheBasicColoursAndShadingCharacters) {
  for (const Size& size : kShadedSizes) {
    SCOPED_TRACE(size.name);
    Frame f = Mixed();
    FrameComposer composer(ColourMode::kBasic16);
    Encoder encoder(ColourMode::kBasic16);
    Screen screen;
    std::string out;
    composer.Compose(screen, f.pixels.data(), f.dac.data(), size.columns, size.rows);
    encoder.Encode(screen, out);
    f.Entry(70, 63, 20, 0);  // a DAC change: the cells redrawn in part
    composer.Compose(screen, f.pixels.data(), f.dac.data(), size.columns, size.rows);
    encoder.Encode(screen, out);
    std::u32string text;
    for (std::size_t i = 0; i < out.size();) {
      if (out[i] == '\x1b') {
        ASSERT_LT(i + 1, out.size());
        ASSERT_EQ(out[i + 1], '[');
        std::size_t end = i + 2;
        while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
        ASSERT_LT(end, out.size());
        const std::string params = out.substr(i + 2, end - i - 2);
        if (out[end] == 'm') {
          std::size_t at = 0;
          while (at <= params.size()) {
            const std::size_t next = std::min(params.find(';', at), params.size());
            const int p = std::stoi(params.substr(at, next - at));
            EXPECT_TRUE(p == 0 || (p >= 30 && p <= 37) || (p >= 40 && p <= 47) || (p >= 90 && p <= 97) ||
                        (p >= 100 && p <= 107))
                << "SGR " << params;
            at = next + 1;
          }
        } else {
          // Cursor moves, the clear, the cursor hidden.
          EXPECT_NE(std::string("HCJl").find(out[end]), std::string::npos) << "CSI " << params << out[end];
        }
        i = end + 1;
        continue;
      }
      const auto c = static_cast<unsigned char>(out[i]);
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      char32_t ch = c;
      int length = 1;
      if (c >= 0xE0) ch = c & 0x0F, length = 3;
      else if (c >= 0xC0) ch = c & 0x1F, length = 2;
      for (int k = 1; k < length; ++k) ch = ch << 6 | (static_cast<unsigned char>(out[i + k]) & 0x3F);
      i += static_cast<std::size_t>(length);
      text.push_back(ch);
    }
    for (char32_t ch : text) {
      EXPECT_NE(std::u32string(U" \u2591\u2592\u2593\u2588\u2580\u2584\u258C\u2590").find(ch), std::u32string::npos)
          << "U+" << std::hex << unsigned(ch);
    }
    EXPECT_FALSE(text.empty());
  }
}

}  // namespace shading

// The 24-bit and 256-colour pictures are as they were before the 16 colours
// were shaded: the bytes written for a scene and a DAC change after it, by
// their FNV-1a hash.
TEST(Picture, TwentyFourBitAnd256ColourBytesAreUnchanged) {
  struct Case {
    ColourMode mode;
    Size size;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {ColourMode::kTrueColour, {"80 x 25", 80, 25}, 0x576d51172c7e675dull},
      {ColourMode::kTrueColour, {"160 x 50", 160, 50}, 0x3b338458e69bb79aull},
      {ColourMode::kTrueColour, {"full size", 320, 120}, 0x1e802c49401619dull},
      {ColourMode::kPalette256, {"80 x 25", 80, 25}, 0xd5e2111e944c1666ull},
      {ColourMode::kPalette256, {"160 x 50", 160, 50}, 0x698765d3655d66e1ull},
      {ColourMode::kPalette256, {"full size", 320, 120}, 0x3d0ffc17180104b6ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.name << (c.mode == ColourMode::kTrueColour ? " 24-bit" : " 256"));
    Frame f = shading::Mixed();
    FrameComposer composer(c.mode);
    Encoder encoder(c.mode);
    Screen screen;
    std::string out;
    composer.Compose(screen, f.pixels.data(), f.dac.data(), c.size.columns, c.size.rows);
    encoder.Encode(screen, out);
    f.Entry(70, 63, 20, 0);
    composer.Compose(screen, f.pixels.data(), f.dac.data(), c.size.columns, c.size.rows);
    encoder.Encode(screen, out);
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : out) {
      hash ^= static_cast<unsigned char>(ch);
      hash *= 1099511628211ull;
    }
    EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;
  }
}
