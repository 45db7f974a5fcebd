// The sixel encoder's images read back through the test decoder: every
// pixel's register, the colours defined, and the bytes it takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/terminal/sixel.h"
#include "tests/support/case_name.h"
#include "tests/terminal/sixel_decoder.h"

namespace {

using pc::terminal::SixelImage;
using pc::terminal::SixelRegisters;

// A DAC where entry n is (n & 63, (n >> 2) & 63, 63 - (n & 63)).
std::vector<std::uint8_t> Dac() {
  std::vector<std::uint8_t> dac(768);
  for (int n = 0; n < 256; ++n) {
    // The three levels stay within 0..63 and no two entries are equal: entries 0 and 64 share red
    // and blue, but their greens are 0 and 16. A colour sent for the wrong register therefore
    // shows.
    dac[3 * n] = static_cast<std::uint8_t>(n & 63);
    dac[3 * n + 1] = static_cast<std::uint8_t>((n >> 2) & 63);
    dac[3 * n + 2] = static_cast<std::uint8_t>(63 - (n & 63));
  }
  return dac;
}

struct PictureCase {
  const char* label;
  int width, height;
  // Called for x in 0..width-1 and y in 0..height-1; the result is both the DAC entry and the
  // register number expected back.
  std::function<std::uint8_t(int x, int y)> pixel;
  std::size_t most_bytes;  // what the sequence may take at most
};

// Sixels are sent in bands of six rows, so heights of 13, 10 and 7 end in a partly filled band. In
// the long runs, each row is 100 pixels of colour 1, 219 of colour 2 or 3 by row, and one of 200,
// so two colours share the same columns.
const PictureCase kPictures[] = {
    {"one pixel column", 1, 13, [](int, int y) { return static_cast<std::uint8_t>(y * 7); }, 300},
    {"six row bar", 10, 6, [](int, int) { return std::uint8_t{9}; }, 40},
    {"height not a multiple of six", 7, 10, [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 5) % 4); },
     200},
    {"long runs", 320, 12, [](int x, int y) { return static_cast<std::uint8_t>(x < 100 ? 1 : x < 319 ? 2 + y % 2 : 200); },
     260},
    {"every index", 256, 7, [](int x, int y) { return static_cast<std::uint8_t>(x ^ y); }, 40000},
    {"colour only at the right", 50, 6, [](int x, int) { return static_cast<std::uint8_t>(x == 49 ? 4 : 0); }, 60},
};

class SixelPictures : public testing::TestWithParam<PictureCase> {};

// Draws the case's picture row by row, encodes it, decodes the sequence and compares size, pixels,
// colour definitions and length.
TEST_P(SixelPictures, DecodeToTheSamePixelsAndColours) {
  const PictureCase& c = GetParam();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) pixels[static_cast<std::size_t>(y) * c.width + x] = c.pixel(x, y);
  const std::vector<std::uint8_t> dac = Dac();
  const std::string sequence = SixelImage(pixels.data(), c.width, c.height, dac.data());
  const terminal_test::SixelPicture picture = terminal_test::DecodeSixel(sequence);

  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  // The decoder drops bits beyond the raster size and only sets this flag, so the pixel comparison
  // would not notice them.
  EXPECT_FALSE(picture.painted_outside);
  // Has to stop the test on a mismatch, because the loop below indexes both vectors by the same i.
  ASSERT_EQ(picture.pixels.size(), pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i)
    ASSERT_EQ(picture.pixels[i], pixels[i]) << "pixel " << i % c.width << ", " << i / c.width;
  // Exactly the colours used are defined, each as its DAC entry in percent.
  std::vector<bool> used(256);
  for (const std::uint8_t p : pixels) used[p] = true;
  for (int n = 0; n < 256; ++n) {
    ASSERT_EQ(picture.defined.count(n), used[n] ? 1u : 0u) << "register " << n;
    if (!used[n]) continue;
    // Adding 31, half of 63 rounded down, before the division rounds to the nearest percent.
    const std::vector<int> percent = {(dac[3 * n] * 100 + 31) / 63, (dac[3 * n + 1] * 100 + 31) / 63,
                                      (dac[3 * n + 2] * 100 + 31) / 63};
    EXPECT_EQ(picture.defined.at(n), percent) << "register " << n;
  }
  EXPECT_LE(sequence.size(), c.most_bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SixelPictures, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& param) {
                           return test_support::CaseName(param.param.label);
                         });

TEST(Sixel, DacLevelsInPercent) {
  std::vector<std::uint8_t> dac(768, 0);
  // Bytes 3 to 5 are entry 1. Level 32 gives (3200 + 31) / 63 = 51 and level 1 gives 131 / 63 = 2;
  // plain truncation would give 50 and 1.
  dac[3] = 63, dac[4] = 32, dac[5] = 1;
  const std::uint8_t pixel = 1;
  const auto picture = terminal_test::DecodeSixel(SixelImage(&pixel, 1, 1, dac.data()));
  EXPECT_EQ(picture.defined.at(1), (std::vector<int>{100, 51, 2}));
}

TEST(Sixel, ABarSixRowsHighIsOneRun) {
  const std::vector<std::uint8_t> pixels(60, 9);
  const std::vector<std::uint8_t> dac = Dac();
  const std::string sequence = SixelImage(pixels.data(), 10, 6, dac.data());
  // Selects register 9, then repeats one sixel ten times; '~' is '?' + 63, all six rows set.
  EXPECT_NE(sequence.find("#9!10~"), std::string::npos) << sequence;
  // '-' moves to the next band, and a picture six rows high has only one.
  EXPECT_EQ(sequence.find('-'), std::string::npos) << sequence;
}

// With the registers kept, a second image defines only what changed.
TEST(Sixel, OnlyChangedColoursAreSentAgain) {
  const std::vector<std::uint8_t> pixels = {1, 2, 3, 1, 2, 3};
  std::vector<std::uint8_t> dac = Dac();
  // Lives across all steps, as does the DAC with its changes, so each step depends on the ones
  // before it and their order matters.
  SixelRegisters registers;
  struct Step {
    const char* what;
    int entry;  // the DAC entry changed before the image, or -1
    std::vector<int> defined;
  } steps[] = {
      {"first image", -1, {1, 2, 3}},
      {"same DAC", -1, {}},
      {"entry 2 changed", 2, {2}},
      {"an entry not used changed", 40, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Flips bits 0 and 4 of the entry's red, which alters it but keeps it below 64: entry 2 goes
    // from 2 to 19.
    if (step.entry >= 0) dac[3 * step.entry] ^= 17;
    const auto picture = terminal_test::DecodeSixel(SixelImage(pixels.data(), 3, 2, dac.data(), &registers));
    std::vector<int> defined;
    // The map iterates in register order, so the lists in steps must be ascending.
    for (const auto& [n, rgb] : picture.defined) defined.push_back(n);
    EXPECT_EQ(defined, step.defined);
    // Pixels must still name the right registers when the image defines no colours at all.
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(picture.pixels[i], pixels[i]);
  }
}

}  // namespace
