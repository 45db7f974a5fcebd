// The sharp scale: whole factors first, then one smooth step to the exact size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pc/image/scale.h"

namespace {

using pc::image::ScaleAxis;

struct Size {
  int from, to;
};
// The window's sizes of the frame's rows and columns and of the text page's,
// whole factors and others, and smaller than the source.
constexpr Size kSizes[] = {{200, 720}, {200, 480}, {200, 240}, {200, 960}, {320, 960}, {320, 1000},
                           {400, 720}, {400, 480}, {640, 960}, {200, 250}, {320, 321}, {640, 300}};

// How much of each source pixel the target shows, in target pixels, and how
// many target pixels show it alone.
struct Shown {
  std::vector<double> cover;
  std::vector<int> alone;
};
Shown ShownOf(const ScaleAxis& axis) {
  Shown shown{std::vector<double>(axis.from), std::vector<int>(axis.from)};
  for (const ScaleAxis::Tap& tap : axis.taps) {
    shown.cover[tap.index] += 1 - tap.weight / 256.0;
    if (tap.weight > 0) shown.cover[tap.index + 1] += tap.weight / 256.0;
    if (tap.weight == 0) ++shown.alone[tap.index];
  }
  return shown;
}

TEST(SharpAxis, ShowsEverySourcePixelEquallyLarge) {
  for (const Size& s : kSizes) {
    const ScaleAxis axis = pc::image::SharpAxis(s.from, s.to);
    ASSERT_EQ(axis.taps.size(), static_cast<std::size_t>(s.to)) << s.from << " to " << s.to;
    if (s.to < s.from) continue;
    // The whole-factor stage: every pixel the same number of times.
    EXPECT_EQ(axis.factor, s.to / s.from) << s.from << " to " << s.to;
    const Shown shown = ShownOf(axis);
    const double size = static_cast<double>(s.to) / s.from;
    for (int i = 0; i < s.from; ++i) {
      // Up to half a step of 1/256 off at each of its two mixed edges.
      EXPECT_NEAR(shown.cover[i], size, 1.0 / 256) << s.from << " to " << s.to << ", pixel " << i;
      EXPECT_GE(shown.alone[i], static_cast<int>(std::floor(size)) - 1) << s.from << " to " << s.to << ", pixel " << i;
      EXPECT_LE(shown.alone[i], static_cast<int>(std::ceil(size))) << s.from << " to " << s.to << ", pixel " << i;
    }
  }
}

TEST(SharpAxis, MixesNothingAtWholeFactors) {
  for (const Size& s : {Size{200, 600}, Size{320, 960}, Size{640, 640}, Size{200, 1600}}) {
    const ScaleAxis axis = pc::image::SharpAxis(s.from, s.to);
    for (int i = 0; i < s.to; ++i) {
      EXPECT_EQ(axis.taps[i].weight, 0) << s.from << " to " << s.to << ", pixel " << i;
      EXPECT_EQ(axis.taps[i].index, i / (s.to / s.from)) << s.from << " to " << s.to << ", pixel " << i;
    }
  }
}

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// A one-pixel line across a black picture stays one run of its own colour,
// with at most one mixed pixel on either side, at the exact size asked.
TEST(ScaleSharp, KeepsAOnePixelLineCrisp) {
  struct Case {
    int width, height, toWidth, toHeight;
  } cases[] = {{320, 200, 960, 720}, {320, 200, 640, 480}, {320, 200, 1000, 750}, {640, 400, 960, 720},
               {640, 400, 1280, 960}, {320, 200, 320, 240}};
  for (const Case& c : cases) {
    for (const int line : {0, 1, 57, c.height - 1}) {
      std::vector<std::uint32_t> src(static_cast<std::size_t>(c.width) * c.height, kBlack);
      for (int y = 0; y < c.height; ++y) src[static_cast<std::size_t>(y) * c.width + line] = kWhite;  // a column
      for (int x = 0; x < c.width; ++x) src[static_cast<std::size_t>(line) * c.width + x] = kWhite;   // and a row
      std::vector<std::uint32_t> out(static_cast<std::size_t>(c.toWidth) * c.toHeight, 0);
      pc::image::ScaleSharp(src.data(), c.width, c.height, c.width, out.data(), c.toWidth, c.toWidth, c.toHeight);
      const auto where = [&] { return std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight) +
                                      ", line " + std::to_string(line); };
      // Along the middle row (for the column) and the middle column (for the row).
      const auto check = [&](auto at, int count, int from) {
        int white = 0, mixed = 0, first = -1, last = -1;
        for (int i = 0; i < count; ++i) {
          const std::uint32_t p = at(i);
          ASSERT_EQ(p >> 24, 0xFFu) << where();
          if (p == kBlack) continue;
          if (first < 0) first = i;
          last = i;
          if (p == kWhite) {
            ++white;
          } else {
            ++mixed;
            // A mix of the two: grey, the same in every channel.
            EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF) << where();
          }
        }
        // Shown at least two pixels large, some of them are its own colour alone.
        EXPECT_GE(white, count / from - 1) << where();
        EXPECT_LE(mixed, 2) << where();
        EXPECT_EQ(last - first + 1, white + mixed) << where() << ": one run";
        if (mixed > 0) {
          EXPECT_TRUE(at(first) != kWhite || at(last) != kWhite) << where() << ": mixed pixels only at the edges";
        }
      };
      const int midRow = (c.toHeight / 2 + c.toHeight / c.height) | 1;  // away from the row line
      const int midColumn = c.toWidth / 2 + 1;
      check([&](int x) { return out[static_cast<std::size_t>(midRow) * c.toWidth + x]; }, c.toWidth, c.width);
      check([&](int y) { return out[static_cast<std::size_t>(y) * c.toWidth + midColumn]; }, c.toHeight, c.height);
    }
  }
}

// Every pixel of the scale, whole or by runs of rows, is what the axes' taps
// say: each row mixed across, then the two rows mixed down, channel by channel.
TEST(ScaleSharp, IsWhatTheTapsSay) {
  const auto mix = [](std::uint32_t a, std::uint32_t b, int w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
      out |= ((ca * static_cast<std::uint32_t>(256 - w) + cb * static_cast<std::uint32_t>(w)) >> 8) << shift;
    }
    return out;
  };
  struct Case {
    int width, height, toWidth, toHeight;
  } cases[] = {{320, 200, 960, 720}, {320, 200, 640, 480}, {320, 200, 1000, 750}, {640, 400, 960, 720},
               {320, 200, 320, 240}, {321, 201, 963, 725}, {640, 400, 600, 450}, {320, 200, 617, 463}};
  std::uint32_t seed = 12345;
  for (const Case& c : cases) {
    std::vector<std::uint32_t> src(static_cast<std::size_t>(c.width) * c.height);
    for (std::size_t i = 0; i < src.size(); ++i) {
      // Runs of equal rows and pixels as a frame has, plain rows of their
      // own colour, and rows of noise.
      seed = seed * 1664525u + 1013904223u;
      const int y = static_cast<int>(i) / c.width;
      src[i] = y % 7 < 3   ? 0xFF000000u | (static_cast<std::uint32_t>(y / 7) * 0x010305u)
               : y % 7 < 5 ? 0xFF000000u | (static_cast<std::uint32_t>(y) * 0x030507u)
                           : 0xFF000000u | (seed >> 8);
    }
    const ScaleAxis across = pc::image::SharpAxis(c.width, c.toWidth);
    const ScaleAxis down = pc::image::SharpAxis(c.height, c.toHeight);
    const auto expected = [&](int x, int y) {
      const auto row = [&](int r) {
        const std::uint32_t* in = src.data() + static_cast<std::size_t>(r) * c.width;
        const ScaleAxis::Tap t = across.taps[x];
        return t.weight == 0 ? in[t.index] : mix(in[t.index], in[t.index + 1], t.weight);
      };
      const ScaleAxis::Tap t = down.taps[y];
      return t.weight == 0 ? row(t.index) : mix(row(t.index), row(t.index + 1), t.weight) | 0xFF000000u;
    };
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(c.toWidth) * c.toHeight, 0);
    pc::image::ScaleSharp(src.data(), c.width, c.height, c.width, whole.data(), c.toWidth, c.toWidth, c.toHeight);
    std::vector<std::uint32_t> runs(whole.size(), 0);
    for (const auto& [first, end] :
         {std::pair{0, 13}, std::pair{13, 14}, std::pair{14, 100}, std::pair{100, c.height}}) {
      pc::image::ScaleSharpRows(src.data(), c.width, c.height, c.width, runs.data(), c.toWidth, c.toWidth, c.toHeight,
                                first, end);
    }
    int wrong = 0;
    for (int y = 0; y < c.toHeight; ++y) {
      for (int x = 0; x < c.toWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * c.toWidth + x;
        const std::uint32_t want = expected(x, y);
        if (whole[at] != want || runs[at] != want) {
          if (++wrong <= 3) {
            ADD_FAILURE() << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " at " << x
                          << "," << y << ": " << std::hex << whole[at] << " / " << runs[at] << " want " << want;
          }
        }
      }
    }
  }
}

TEST(ScalePicture, IsTheExactSizeAsked) {
  pc::image::Picture picture;
  picture.width = 320;
  picture.height = 200;
  picture.rgb.assign(320 * 200 * 3, 0x55);
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{960, 720}, std::pair{1000, 750}, std::pair{300, 225}}) {
    const pc::image::Picture scaled = pc::image::ScalePicture(picture, w, h);
    EXPECT_EQ(scaled.width, w);
    EXPECT_EQ(scaled.height, h);
    ASSERT_EQ(scaled.rgb.size(), static_cast<std::size_t>(w) * h * 3);
    EXPECT_EQ(scaled.rgb.front(), 0x55);
    EXPECT_EQ(scaled.rgb.back(), 0x55);
  }
}

}  // namespace

namespace {

// Scaled straight from a frame and its colours, the window's picture is the
// one made by drawing the frame first and scaling that: every size the
// window takes, the whole frame and runs of rows of it.
TEST(ScaleFrameRows, IsTheDrawnFrameScaled) {
  constexpr int kW = pc::image::kFrameWidth, kH = pc::image::kFrameHeight;
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kW) * kH);
  std::uint32_t seed = 777;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Bands of equal rows (equal neighbours take a shortcut), a row of one
    // colour from two colour numbers after each (entries 7 and 200 below),
    // noise between.
    seed = seed * 1664525u + 1013904223u;
    const int y = static_cast<int>(i) / kW;
    const int band = y % 9;
    frame[i] = static_cast<std::uint8_t>(band < 4 ? y / 9 : band == 4 ? (i % 2 == 0 ? 7 : 200) : seed >> 24);
  }
  std::vector<std::uint8_t> dac(768);
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>((i * 37 + i / 3) & 63);
  // Two entries of the same colour: equal pixels from other colour numbers.
  dac[3 * 200] = dac[3 * 7], dac[3 * 200 + 1] = dac[3 * 7 + 1], dac[3 * 200 + 2] = dac[3 * 7 + 2];
  const pc::image::Colours colours = pc::image::DacColours(dac.data());
  std::vector<std::uint32_t> drawn(frame.size());
  pc::image::DrawFrame(frame.data(), colours, drawn.data(), kW);
  for (const auto& [toWidth, toHeight] : {std::pair{640, 480}, std::pair{960, 720}, std::pair{1000, 750},
                                          std::pair{320, 240}, std::pair{300, 225}, std::pair{1280, 960}}) {
    for (const auto& [first, end] : {std::pair{0, kH}, std::pair{0, 1}, std::pair{13, 14}, std::pair{57, 120},
                                     std::pair{kH - 1, kH}}) {
      std::vector<std::uint32_t> want(static_cast<std::size_t>(toWidth) * toHeight, 0);
      std::vector<std::uint32_t> got(want.size(), 0);
      const auto a = pc::image::ScaleSharpRows(drawn.data(), kW, kH, kW, want.data(), toWidth, toWidth, toHeight,
                                               first, end);
      const auto b = pc::image::ScaleFrameRows(frame.data(), colours, kW, kH, got.data(), toWidth, toWidth, toHeight,
                                               first, end);
      EXPECT_EQ(a.first, b.first) << toWidth << "x" << toHeight << " rows " << first << ".." << end;
      EXPECT_EQ(a.end, b.end) << toWidth << "x" << toHeight << " rows " << first << ".." << end;
      EXPECT_TRUE(want == got) << toWidth << "x" << toHeight << " rows " << first << ".." << end;
    }
  }
}

}  // namespace
