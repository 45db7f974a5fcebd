// Where the picture goes in the window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/image/image.h"
#include "pc/shown.h"

namespace pc::window {

// The picture at a whole factor of 1: the frame's width, 4:3.
inline constexpr int kBaseWidth = kFrameWidth, kBaseHeight = kFrameWidth * 3 / 4;

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

// Both modes fill the 4:3 shape of a VGA monitor (a mode-13h pixel is 1 wide
// and 1.2 high). The picture is the largest exact 4:3 area that fits the
// window, centred, or the largest whole multiple of 320 x 240 where that is
// hardly smaller (within a sixteenth).
Area PictureArea(int windowWidth, int windowHeight);

// The largest whole factor of 320 x 240 that fits the given space, at least 1.
int ScaleToFit(int width, int height);

// Scales a width x height picture into `area` of dst (pitch in pixels), sharp
// (see pc/image/scale.h): every row and column of the picture equally high
// and wide, an edge at most one mixed pixel wide.
void ScaleInto(const std::uint32_t* src, int width, int height, std::uint32_t* dst, std::size_t pitch, Area area);

// The same for source rows firstRow..endRow-1 only; returns the rows of the
// area (0 at its top) that they show in, the mixed rows at their edges
// included (a neighbouring run may share one of those).
using Rows = display::Rows;
Rows ScaleRowsInto(const std::uint32_t* src, int width, int height, std::uint32_t* dst, std::size_t pitch, Area area,
                   int firstRow, int endRow);
// The same straight from a mode-13h frame and its DAC's colours, in one pass.
Rows ScaleFrameRowsInto(const std::uint8_t* frame, const image::Colours& colours, std::uint32_t* dst,
                        std::size_t pitch, Area area, int firstRow, int endRow);

}  // namespace pc::window
