#include "pc/image/scale.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pc::image {

namespace {

// a and b mixed, b with weight w of 256, each 8-bit channel on its own (red
// and blue together, then green); the result is opaque.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const std::uint32_t g = (((a & 0x0000FF00u) * v + (b & 0x0000FF00u) * w) >> 8) & 0x0000FF00u;
  return 0xFF000000u | rb | g;
}

// One row widened by a whole factor F: each pixel F times. The compiler
// makes vector stores of even factors by itself; odd ones go two pixels at a
// time, as F stores of two pixels each, half the stores of one at a time.
template <int F>
void Widen(const std::uint32_t* in, int width, std::uint32_t* out) {
  static_assert(std::endian::native == std::endian::little, "two pixels stored as one 64-bit word");
  int x = 0;
  if constexpr (F % 2 == 1) {
    for (; x + 1 < width; x += 2, out += 2 * F) {
      const std::uint32_t pair[2] = {in[x], in[x + 1]};
      for (int k = 0; k < F; ++k) {
        const std::uint64_t word = pair[(2 * k) / F] | std::uint64_t{pair[(2 * k + 1) / F]} << 32;
        std::memcpy(out + 2 * k, &word, sizeof word);
      }
    }
  }
  for (; x < width; ++x, out += F) {
    for (int j = 0; j < F; ++j) out[j] = in[x];
  }
}

using WidenRow = void (*)(const std::uint32_t*, int, std::uint32_t*);
constexpr WidenRow kWiden[] = {nullptr, Widen<1>, Widen<2>, Widen<3>, Widen<4>, Widen<5>, Widen<6>, Widen<7>, Widen<8>};

// Two rows mixed as Mix does, byte by byte: 16-bit products, which the
// compiler turns into vector operations on any x86-64 (32-bit ones it cannot).
void MixRow(const std::uint32_t* a32, const std::uint32_t* b32, std::uint32_t* out32, int width, std::uint32_t w) {
  const auto* __restrict a = reinterpret_cast<const std::uint8_t*>(a32);
  const auto* __restrict b = reinterpret_cast<const std::uint8_t*>(b32);
  auto* __restrict out = reinterpret_cast<std::uint8_t*>(out32);
  const auto wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(256 - w);
  const int bytes = 4 * width;
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * wb) >> 8);
}

// Whether the axis only repeats each pixel, by a factor Widen has.
bool IsWholeFactor(const ScaleAxis& axis) { return axis.to % axis.from == 0 && axis.to / axis.from <= 8; }

// Whether a row is one opaque colour (a plain backdrop row, a row of a bar):
// every target pixel of it, mixed or not, is that colour.
bool IsPlain(const std::uint32_t* in, int width) {
  const std::uint32_t first = in[0];
  if ((first >> 24) != 0xFF) return false;
  for (int x = 1; x < width; ++x) {
    if (in[x] != first) return false;
  }
  return true;
}

// `plain`: IsPlain(in, axis.from), which the caller knows of its rows.
void ScaleRow(const ScaleAxis& axis, const std::uint32_t* in, bool plain, std::uint32_t* out) {
  if (plain) {
    std::fill_n(out, axis.to, in[0]);
    return;
  }
  if (IsWholeFactor(axis)) {
    kWiden[axis.to / axis.from](in, axis.from, out);
    return;
  }
  const ScaleAxis::Tap* tap = axis.taps.data();
  for (int x = 0; x < axis.to; ++x, ++tap) {
    out[x] = tap->weight == 0 ? in[tap->index] : Mix(in[tap->index], in[tap->index + 1], tap->weight);
  }
}

// The axes of the latest scales (the window's picture keeps its size from
// one frame to the next).
const ScaleAxis& CachedAxis(int from, int to) {
  thread_local ScaleAxis cache[4];
  thread_local int next = 0;
  for (const ScaleAxis& axis : cache) {
    if (axis.from == from && axis.to == to) return axis;
  }
  ScaleAxis& slot = cache[next];
  next = (next + 1) % 4;
  slot = SharpAxis(from, to);
  return slot;
}

}  // namespace

ScaleAxis SharpAxis(int from, int to) {
  ScaleAxis axis;
  axis.from = from;
  axis.to = to;
  if (from <= 0 || to <= 0) return axis;
  axis.taps.resize(static_cast<std::size_t>(to));
  if (to < from) {
    // Smaller than the source: each target pixel takes the source pixel
    // under its centre, mixed with the next by how far past its centre that is.
    for (int i = 0; i < to; ++i) {
      const long long centre = (2LL * i + 1) * from - to;  // in units of 1 / (2 to) source pixels
      const int index = static_cast<int>(std::max(0LL, centre) / (2LL * to));
      const long long rest = std::max(0LL, centre) - 2LL * to * index;
      int weight = index + 1 < from ? static_cast<int>((rest * 256 + to) / (2LL * to)) : 0;
      axis.taps[i] = {index, std::min(weight, 255)};
    }
    return axis;
  }
  const int k = to / from;
  axis.factor = k;
  // Target pixel i covers [i m / to, (i + 1) m / to) of the m pixels of the
  // whole-factor stage, at most one of them long: it starts in pixel p and
  // may end in p + 1, which takes the part it covers as weight.
  const long long m = static_cast<long long>(k) * from;
  for (int i = 0; i < to; ++i) {
    const long long p = i * m / to;
    const int index = static_cast<int>(p / k);
    const long long past = (i + 1) * m - (p + 1) * to;  // in units of 1 / to stage pixels
    int weight = 0;
    if (past > 0 && (p + 1) / k != index) weight = static_cast<int>((past * 256 + m / 2) / m);
    if (weight >= 256) {
      axis.taps[i] = {index + 1, 0};
    } else {
      axis.taps[i] = {index, weight};
    }
  }
  return axis;
}

Span TargetSpan(const ScaleAxis& axis, int first, int end) {
  if (first >= end) return {};
  // Both bounds grow with the target pixel: a mixed pixel of p and p + 1
  // comes before the pixels of p + 1 alone.
  const auto at = [&](auto pred) {
    return static_cast<int>(std::partition_point(axis.taps.begin(), axis.taps.end(), pred) - axis.taps.begin());
  };
  const int from = at([&](const ScaleAxis::Tap& t) { return t.index + (t.weight > 0 ? 1 : 0) < first; });
  const int to = at([&](const ScaleAxis::Tap& t) { return t.index < end; });
  return {std::min(from, to), to};
}

void ScaleSharp(const std::uint32_t* src, int width, int height, std::size_t srcPitch, std::uint32_t* dst,
                std::size_t dstPitch, int toWidth, int toHeight) {
  ScaleSharpRows(src, width, height, srcPitch, dst, dstPitch, toWidth, toHeight, 0, height);
}

namespace {

// A source row as the scale takes it: its pixels, and whether they are all
// one opaque colour (IsPlain), found once for the row.
struct SourceRow {
  const std::uint32_t* pixels;
  bool plain;
};

// The rows of a picture of 0xFFRRGGBB pixels, srcPitch pixels apart.
struct PixelRows {
  const std::uint32_t* src;
  std::size_t pitch;
  int width;
  SourceRow Row(int y) const {
    const std::uint32_t* row = src + static_cast<std::size_t>(y) * pitch;
    return {row, IsPlain(row, width)};
  }
};

// The rows of a mode-13h frame, each looked up in the colours as it is
// asked for: the frame goes to the target in one pass, through two rows of
// pixels (any two neighbouring rows at once), with no picture between.
struct FrameRows {
  const std::uint8_t* frame;
  const Colours* colours;
  int width;
  std::vector<std::uint32_t>* rows;  // two rows: row y is in rows[y % 2]
  int* made;                         // which row each holds now
  bool* plain;                       // and whether it is plain

  SourceRow Row(int y) const {
    std::uint32_t* __restrict out = rows[y & 1].data();
    if (made[y & 1] != y) {
      const std::uint32_t* __restrict table = colours->data();
      const std::uint8_t* __restrict in = frame + static_cast<std::size_t>(y) * width;
      if (std::memcmp(in, in + 1, static_cast<std::size_t>(width - 1)) == 0) {
        // One colour number all along (a backdrop or bar row): one colour.
        std::fill_n(out, width, table[in[0]]);
        plain[y & 1] = (table[in[0]] >> 24) == 0xFF;
      } else {
        for (int x = 0; x < width; ++x) out[x] = table[in[x]];
        plain[y & 1] = IsPlain(out, width);
      }
      made[y & 1] = y;
    }
    return {out, plain[y & 1]};
  }
};

template <typename Source>
Span ScaleRowsFrom(const Source& source, int width, int height, std::uint32_t* dst, std::size_t dstPitch,
                   int toWidth, int toHeight, int firstRow, int endRow) {
  if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 || firstRow >= endRow) return {};
  const ScaleAxis& across = CachedAxis(width, toWidth);
  const ScaleAxis& down = CachedAxis(height, toHeight);
  const Span rows = TargetSpan(down, firstRow, endRow);
  const std::size_t rowBytes = static_cast<std::size_t>(toWidth) * sizeof(std::uint32_t);
  // A source row widened is kept where it was last written (a target row, or
  // one of two rows of its own for the lower row of a mix), so that each is
  // widened once and its further rows are copies.
  thread_local std::vector<std::uint32_t> widened[2];
  for (auto& row : widened) row.resize(static_cast<std::size_t>(toWidth));
  thread_local std::vector<std::uint32_t> mixedSource;
  mixedSource.resize(static_cast<std::size_t>(width));
  int spare = 0;
  const std::uint32_t* last = nullptr;  // source row lastRow, widened
  int lastRow = -1;
  for (int y = rows.first; y < rows.end; ++y) {
    std::uint32_t* out = dst + static_cast<std::size_t>(y) * dstPitch;
    const ScaleAxis::Tap tap = down.taps[y];
    if (tap.weight == 0) {
      if (tap.index == lastRow) {
        std::memcpy(out, last, rowBytes);
      } else {
        const SourceRow row = source.Row(tap.index);
        ScaleRow(across, row.pixels, row.plain, out);
      }
      last = out;
      lastRow = tap.index;
      continue;
    }
    const SourceRow above = source.Row(tap.index);
    const SourceRow below = source.Row(tap.index + 1);
    if (std::memcmp(above.pixels, below.pixels, static_cast<std::size_t>(width) * sizeof(std::uint32_t)) == 0) {
      // Two equal rows (a plain background): their mix is either.
      if (tap.index == lastRow) {
        std::memcpy(out, last, rowBytes);
      } else {
        ScaleRow(across, above.pixels, above.plain, out);
      }
      last = out;
      lastRow = tap.index + 1;
      continue;
    }
    if (above.plain && below.plain) {
      // Two plain rows: their mix is plain too.
      std::fill_n(out, toWidth, Mix(above.pixels[0], below.pixels[0], static_cast<std::uint32_t>(tap.weight)));
      last = nullptr;
      lastRow = -1;
      continue;
    }
    if (IsWholeFactor(across)) {
      // Repeating pixels and mixing rows commute byte for byte: mix the two
      // source rows, then widen the mix, a third or less of the work.
      MixRow(above.pixels, below.pixels, mixedSource.data(), width, static_cast<std::uint32_t>(tap.weight));
      ScaleRow(across, mixedSource.data(), IsPlain(mixedSource.data(), width), out);
      last = nullptr;
      lastRow = -1;
      continue;
    }
    const std::uint32_t* upper = last;
    if (tap.index != lastRow) {
      ScaleRow(across, above.pixels, above.plain, widened[spare].data());
      upper = widened[spare].data();
      spare ^= 1;
    }
    std::uint32_t* lower = widened[spare].data();
    spare ^= 1;
    ScaleRow(across, below.pixels, below.plain, lower);
    MixRow(upper, lower, out, toWidth, static_cast<std::uint32_t>(tap.weight));
    last = lower;
    lastRow = tap.index + 1;
  }
  return rows;
}

}  // namespace

Span ScaleSharpRows(const std::uint32_t* src, int width, int height, std::size_t srcPitch, std::uint32_t* dst,
                    std::size_t dstPitch, int toWidth, int toHeight, int firstRow, int endRow) {
  return ScaleRowsFrom(PixelRows{src, srcPitch, width}, width, height, dst, dstPitch, toWidth, toHeight, firstRow,
                       endRow);
}

Span ScaleFrameRows(const std::uint8_t* frame, const Colours& colours, int width, int height, std::uint32_t* dst,
                    std::size_t dstPitch, int toWidth, int toHeight, int firstRow, int endRow) {
  thread_local std::vector<std::uint32_t> rows[2];
  for (auto& row : rows) row.resize(static_cast<std::size_t>(std::max(width, 0)));
  int made[2] = {-1, -1};
  bool plain[2] = {false, false};
  return ScaleRowsFrom(FrameRows{frame, &colours, width, rows, made, plain}, width, height, dst, dstPitch, toWidth,
                       toHeight, firstRow, endRow);
}

Picture ScalePicture(const Picture& picture, int toWidth, int toHeight) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t* p = picture.rgb.data() + 3 * i;
    pixels[i] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(toWidth) * toHeight);
  ScaleSharp(pixels.data(), picture.width, picture.height, static_cast<std::size_t>(picture.width), scaled.data(),
             static_cast<std::size_t>(toWidth), toWidth, toHeight);
  return ToPicture(scaled.data(), toWidth, toHeight, static_cast<std::size_t>(toWidth));
}

}  // namespace pc::image
