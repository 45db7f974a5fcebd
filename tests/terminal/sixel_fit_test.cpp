// The sixel picture's size for a cell area, and the frame scaled to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/terminal/sixel_fit.h"

namespace {

using pc::terminal::FitSixel;
using pc::terminal::SixelFit;

TEST(SixelFit, LargestWholeMultipleOf320By240) {
  struct Case {
    int area_width, area_height, largest_width, largest_height;
    SixelFit fit;
  } cases[] = {
      {640, 400, 0, 0, {1, 320, 240}},       // 80 x 25 cells of 8 x 16
      {724, 550, 0, 0, {2, 640, 480}},       // xterm, 120 x 42 cells of 6 x 13 and its border
      {1920, 1080, 0, 0, {4, 1280, 960}},    // the height decides
      {3000, 720, 0, 0, {3, 960, 720}},      // exactly three high
      {1920, 1080, 1000, 1000, {3, 960, 720}},  // the terminal's largest image decides
      {1920, 1080, 1000, 0, {3, 960, 720}},     // only its width said
      {319, 1000, 0, 0, {0, 0, 0}},          // too narrow
      {320, 239, 0, 0, {0, 0, 0}},           // 320 x 200 fits, 4:3 does not
      {0, 0, 0, 0, {0, 0, 0}},               // no pixels known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area_width << " x " << c.area_height << ", largest " << c.largest_width
                                    << " x " << c.largest_height);
    EXPECT_EQ(FitSixel(c.area_width, c.area_height, c.largest_width, c.largest_height), c.fit);
  }
}

// Each frame pixel a block `factor` wide; rows 6 : 5, in order, every frame
// row shown, none more than once more than another.
TEST(SixelFit, FrameScaledByWholeColumnsAndRowsSixToFive) {
  std::vector<std::uint8_t> frame(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) frame[static_cast<std::size_t>(y) * 320 + x] = static_cast<std::uint8_t>(x + y * 3);
  for (const int factor : {1, 2, 3, 5}) {
    SCOPED_TRACE(factor);
    const int width = 320 * factor, height = 240 * factor;
    const std::vector<std::uint8_t> out = pc::terminal::ScaleFrame(frame.data(), factor);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(width) * height);
    std::vector<int> shown(200, 0);
    int row_before = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* line = out.data() + static_cast<std::size_t>(y) * width;
      // Which frame row this is: the one whose first pixel and column 1 match.
      int row = -1;
      for (int r = row_before; r < 200 && row < 0; ++r)
        if (line[0] == frame[static_cast<std::size_t>(r) * 320] && line[factor] == frame[static_cast<std::size_t>(r) * 320 + 1])
          row = r;
      ASSERT_GE(row, 0) << "row " << y;
      ASSERT_LE(row - row_before, 1) << "row " << y;
      row_before = row;
      ++shown[row];
      for (int x = 0; x < width; ++x) ASSERT_EQ(line[x], frame[static_cast<std::size_t>(row) * 320 + x / factor]);
    }
    const auto [fewest, most] = std::minmax_element(shown.begin(), shown.end());
    EXPECT_GE(*fewest, factor);
    EXPECT_LE(*most - *fewest, 1);
  }
}

}  // namespace
