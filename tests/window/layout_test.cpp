// The picture's place in the window: the 4:3 monitor shape at whole factors;
// and when there is a window at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/settings.h"
#include "pc/window/layout.h"
#include "pc/window/window.h"
#include "tests/support/scratch.h"

#include <utility>
#include <vector>

namespace {

TEST(PictureArea, IsTheLargest4By3AreaOrAWholeMultipleNearIt) {
  struct Case {
    int windowW, windowH, x, y, w, h;
  } cases[] = {
      {960, 720, 0, 0, 960, 720},      // exactly three times
      {1000, 760, 20, 20, 960, 720},   // centred in a little more
      {1920, 1080, 240, 0, 1440, 1080},  // 1280 x 960 would leave a ninth unused
      {1000, 700, 34, 0, 932, 699},      // exactly 4:3, between two whole multiples
      {640, 1000, 0, 260, 640, 480},   // tall window: bars above and below
      {300, 300, 0, 37, 300, 225},     // too small for one whole 320 x 240: 4:3 still
      {400, 200, 68, 1, 264, 198},
  };
  for (const Case& c : cases) {
    const auto a = pc::window::PictureArea(c.windowW, c.windowH);
    EXPECT_EQ(a.x, c.x) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(a.y, c.y) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(a.w, c.w) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(a.h, c.h) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(a.w * 3, a.h * 4) << c.windowW << "x" << c.windowH;
  }
}

TEST(ScaleToFit, FindsTheWindowFactorForTheDisplay) {
  EXPECT_EQ(pc::window::ScaleToFit(1728, 950), 3);   // 90% of a 1920 x 1056 desktop
  EXPECT_EQ(pc::window::ScaleToFit(3456, 1900), 7);
  EXPECT_EQ(pc::window::ScaleToFit(200, 100), 1);    // never below one
}

// Scaling some runs of rows leaves the window exactly as scaling it all
// does, for whole and other factors, and covers just those rows: the next
// run starts where this one ends, or on the row that mixes the two.
TEST(ScaleRowsInto, MatchesTheWholeScaleOverTheRowsItCovers) {
  constexpr int kW = 320, kH = 200;
  std::vector<std::uint32_t> src(kW * kH);
  for (int i = 0; i < kW * kH; ++i) src[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  for (const auto& [windowW, windowH] : {std::pair{640, 480}, std::pair{960, 720}, std::pair{1000, 700}, std::pair{300, 300}}) {
    const auto area = pc::window::PictureArea(windowW, windowH);
    std::vector<std::uint32_t> whole(windowW * windowH), part(windowW * windowH);
    pc::window::ScaleInto(src.data(), kW, kH, whole.data(), windowW, area);
    int covered = 0;
    for (const auto& [first, end] : {std::pair{0, 7}, std::pair{7, 120}, std::pair{120, 199}, std::pair{199, 200}}) {
      const auto rows = pc::window::ScaleRowsInto(src.data(), kW, kH, part.data(), windowW, area, first, end);
      EXPECT_GE(rows.first, covered - 1) << windowW << "x" << windowH << " from row " << first;
      EXPECT_LE(rows.first, covered) << windowW << "x" << windowH << " from row " << first;
      covered = rows.end;
    }
    EXPECT_EQ(covered, area.h) << windowW << "x" << windowH;
    EXPECT_EQ(part, whole) << windowW << "x" << windowH;
  }
}

}  // namespace

TEST(Display, IsNotThereWithoutAnX11OrWaylandDisplay) {
  // SDL would otherwise settle for its invisible offscreen driver.
  const test_support::Env noDisplay{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
  EXPECT_FALSE(pc::window::Available());
}
