// Where the picture goes in the window.
#include "pc/window/layout.h"

#include <algorithm>

#include "pc/image/scale.h"

namespace pc::window {


// The tighter side decides, and a window smaller than the base size still gets 1.
int ScaleToFit(int width, int height) { return std::max(1, std::min(width / kBaseWidth, height / kBaseHeight)); }

Area PictureArea(int windowWidth, int windowHeight) {
  Area a;
  // The largest exact 4:3 area, unless a whole multiple of 320 x 240 comes
  // within a sixteenth of it: that one has no mixed pixels at all.
  const int m = std::max(0, std::min(windowWidth / 4, windowHeight / 3));
  const int k = std::min(windowWidth / kBaseWidth, windowHeight / kBaseHeight);
  // In whole numbers, the multiple's width must be at least 15/16 of the exact one. A 1000 x 750
  // window has m = 250 and k = 3: 15360 >= 15000, so 960 x 720 is taken. At 800 x 600, 10240 <
  // 12000 keeps the full 800 x 600.
  if (k >= 1 && kBaseWidth * k * 16 >= 4 * m * 15) {
    a.w = kBaseWidth * k;
    a.h = kBaseHeight * k;
  } else {
    a.w = 4 * m;
    a.h = 3 * m;
  }
  // Centred; an odd pixel left over goes to the right or bottom.
  a.x = (windowWidth - a.w) / 2;
  a.y = (windowHeight - a.h) / 2;
  return a;
}

void ScaleInto(const std::uint32_t* src, int width, int height, std::uint32_t* dst, std::size_t pitch, Area area) {
  ScaleRowsInto(src, width, height, dst, pitch, area, 0, height);
}

Rows ScaleRowsInto(const std::uint32_t* src, int width, int height, std::uint32_t* dst, std::size_t pitch, Area area,
                   int firstRow, int endRow) {
  // An empty area draws nothing and gives an empty run of rows.
  if (area.w <= 0 || area.h <= 0) return {};
  // The pitch counts pixels, not bytes, since dst points to 32-bit pixels.
  std::uint32_t* at = dst + static_cast<std::size_t>(area.y) * pitch + area.x;
  const image::Span rows = image::ScaleSharpRows(src, width, height, static_cast<std::size_t>(width), at, pitch,
                                                 area.w, area.h, firstRow, endRow);
  return {rows.first, rows.end};
}

// Like ScaleRowsInto, but reads colour numbers and looks them up in `colours`, so no 32-bit copy
// of the frame is needed first.
Rows ScaleFrameRowsInto(const std::uint8_t* frame, const image::Colours& colours, std::uint32_t* dst,
                        std::size_t pitch, Area area, int firstRow, int endRow) {
  if (area.w <= 0 || area.h <= 0) return {};
  std::uint32_t* at = dst + static_cast<std::size_t>(area.y) * pitch + area.x;
  const image::Span rows = image::ScaleFrameRows(frame, colours, image::kFrameWidth, image::kFrameHeight, at, pitch,
                                                 area.w, area.h, firstRow, endRow);
  return {rows.first, rows.end};
}

}  // namespace pc::window
