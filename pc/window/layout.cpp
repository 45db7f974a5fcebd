// Where the picture goes in the window.
#include "pc/window/layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pc::window {

namespace {
constexpr int kBaseWidth = 320, kBaseHeight = 240;
}

int ScaleToFit(int width, int height) { return std::max(1, std::min(width / kBaseWidth, height / kBaseHeight)); }

Area PictureArea(int windowWidth, int windowHeight) {
  Area a;
  const int k = std::min(windowWidth / kBaseWidth, windowHeight / kBaseHeight);
  if (k >= 1) {
    a.w = kBaseWidth * k;
    a.h = kBaseHeight * k;
  } else if (windowWidth * 3 > windowHeight * 4) {
    a.h = windowHeight;
    a.w = windowHeight * 4 / 3;
  } else {
    a.w = windowWidth;
    a.h = windowWidth * 3 / 4;
  }
  a.x = (windowWidth - a.w) / 2;
  a.y = (windowHeight - a.h) / 2;
  return a;
}

namespace {

// One row widened by a whole factor F: each pixel F times.
template <int F>
void Widen(const std::uint32_t* in, int width, std::uint32_t* out) {
  for (int x = 0; x < width; ++x, out += F) {
    for (int j = 0; j < F; ++j) out[j] = in[x];
  }
}

using WidenRow = void (*)(const std::uint32_t*, int, std::uint32_t*);
constexpr WidenRow kWiden[] = {nullptr, Widen<1>, Widen<2>, Widen<3>, Widen<4>,
                               Widen<5>, Widen<6>, Widen<7>, Widen<8>};

}  // namespace

void ScaleInto(const std::uint32_t* src, int width, int height, std::uint32_t* dst, std::size_t pitch, Area area) {
  ScaleRowsInto(src, width, height, dst, pitch, area, 0, height);
}

Rows ScaleRowsInto(const std::uint32_t* src, int width, int height, std::uint32_t* dst, std::size_t pitch, Area area,
                   int firstRow, int endRow) {
  if (area.w <= 0 || area.h <= 0 || firstRow >= endRow) return {};
  // Target row y shows source row y * height / area.h: the rows that show
  // source rows firstRow..endRow-1 start at the first y whose row is firstRow.
  const auto targetRow = [&](int row) {
    return static_cast<int>((static_cast<long long>(row) * area.h + height - 1) / height);
  };
  const Rows rows{targetRow(firstRow), targetRow(endRow)};
  const int factor = area.w % width == 0 ? area.w / width : 0;
  const WidenRow widen = factor >= 1 && factor <= 8 ? kWiden[factor] : nullptr;
  thread_local std::vector<int> columns;
  if (widen == nullptr) {
    columns.resize(static_cast<std::size_t>(area.w));
    for (int x = 0; x < area.w; ++x) columns[x] = static_cast<int>(static_cast<long long>(x) * width / area.w);
  }
  int lastRow = -1;
  std::uint32_t* previous = nullptr;
  for (int y = rows.first; y < rows.end; ++y) {
    std::uint32_t* out = dst + static_cast<std::size_t>(area.y + y) * pitch + area.x;
    const int row = static_cast<int>(static_cast<long long>(y) * height / area.h);
    if (row == lastRow) {
      std::memcpy(out, previous, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
    } else {
      const std::uint32_t* in = src + static_cast<std::size_t>(row) * width;
      if (widen != nullptr) {
        widen(in, width, out);
      } else {
        for (int x = 0; x < area.w; ++x) out[x] = in[columns[x]];
      }
      lastRow = row;
    }
    previous = out;
  }
  return rows;
}

}  // namespace pc::window
