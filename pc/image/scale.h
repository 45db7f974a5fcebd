// The picture scaled to the size it is shown at, sharp: each pixel is first
// repeated by the largest whole factor that fits (in each direction on its
// own), and that picture then goes to the exact size in one smooth step. A
// target pixel of that step covers at most two pixels of the first one, so
// every source row and column is shown equally high and wide, and an edge
// between two source pixels is at most one mixed pixel wide. Sizes that are
// whole factors of the source have no mixed pixels at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/image/image.h"

namespace pc::image {

// One direction of the scale: `from` pixels shown as `to`.
struct ScaleAxis {
  // Target pixel i is source pixel index[i] mixed with the next one, which
  // has weight[i] of 256 (0: that pixel alone).
  struct Tap {
    int index = 0;
    int weight = 0;
  };
  int from = 0, to = 0;
  int factor = 1;  // the whole factor of the first stage
  std::vector<Tap> taps;
};
ScaleAxis SharpAxis(int from, int to);

// The target pixel ranges that the source pixels first..end-1 show in.
struct Span {
  int first = 0, end = 0;
};
Span TargetSpan(const ScaleAxis& axis, int first, int end);

// Scales the width x height pixels of src (srcPitch pixels a row) to
// toWidth x toHeight at dst (dstPitch pixels a row).
void ScaleSharp(const std::uint32_t* src, int width, int height, std::size_t srcPitch, std::uint32_t* dst,
                std::size_t dstPitch, int toWidth, int toHeight);
// The same for the target rows that source rows firstRow..endRow-1 show in
// only; returns those rows.
Span ScaleSharpRows(const std::uint32_t* src, int width, int height, std::size_t srcPitch, std::uint32_t* dst,
                    std::size_t dstPitch, int toWidth, int toHeight, int firstRow, int endRow);

// The same straight from a mode-13h frame (width x height colour numbers, a
// row after the other) and the colours of its DAC, with no picture of the
// frame made first: the same pixels as DrawFrame and ScaleSharpRows give.
Span ScaleFrameRows(const std::uint8_t* frame, const Colours& colours, int width, int height, std::uint32_t* dst,
                    std::size_t dstPitch, int toWidth, int toHeight, int firstRow, int endRow);

// A picture scaled the same way.
Picture ScalePicture(const Picture& picture, int toWidth, int toHeight);

}  // namespace pc::image
