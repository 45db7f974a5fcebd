// The logo image the title scene zooms up. The loader draws it transposed:
// image row i is screen column i, image column j is screen row j.
#include <gtest/gtest.h>

#include "tests/loader_assets/assets.h"

namespace {

int ImagePixel(int row, int column) { return mvt::data::LogoImage[2 + 30 * row + column]; }

TEST(LogoImage, IsThirtyByThirtyWithItsHeader) {
  ASSERT_EQ(mvt::data::LogoImageSize, 902u);
  EXPECT_EQ(mvt::data::LogoImage[0], 30);
  EXPECT_EQ(mvt::data::LogoImage[1], 30);
}

// Only the title scene's grey ramp and white, and the moving reds of the half
// of the screen the pixel stands in (screen rows 0 to 14 of the logo lie above
// the middle row, 15 to 29 on and below it), so every red shimmers with the
// gradient around it.
TEST(LogoImage, UsesTheTitleScenesGreysAndTheRedsOfItsHalf) {
  int grey = 0, red = 0;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) {
      const int v = ImagePixel(i, j);
      if (v == 0) continue;
      const bool upper_red = v >= 51 && v <= 149, lower_red = v >= 151 && v <= 249;
      grey += v >= 16 && v <= 31;
      red += upper_red || lower_red;
      EXPECT_TRUE((v >= 16 && v <= 31) || upper_red || lower_red) << "value " << v << " at screen row " << j;
      if (upper_red) {
        EXPECT_LT(j, 15) << "upper red " << v << " on screen row " << j << " of the logo";
      }
      if (lower_red) {
        EXPECT_GE(j, 15) << "lower red " << v << " on screen row " << j << " of the logo";
      }
    }
  EXPECT_GT(grey, 0);
  EXPECT_GT(red, 0);
}

// The border of the square, where the smaller drawings of the zoom end, is
// transparent or the dark outline, never a bright pixel.
TEST(LogoImage, EdgeIsTransparentOrOutline) {
  for (int n = 0; n < 30; ++n)
    for (auto [i, j] : {std::pair{n, 0}, std::pair{n, 29}, std::pair{0, n}, std::pair{29, n}}) {
      const int v = ImagePixel(i, j);
      EXPECT_TRUE(v == 0 || v == 16) << "value " << v << " at image row " << i << ", column " << j;
    }
}

}  // namespace
