#include "pc/terminal/shading.h"

#include <cmath>

#include "pc/terminal/light.h"

namespace pc::terminal {
namespace {

// In code page 437.
constexpr std::uint8_t kShades[] = {0xB0, 0xB1, 0xB2};  // a quarter, half, three quarters of foreground
constexpr std::uint8_t kUpperHalf = 0xDF, kLeftHalf = 0xDD;

// Colours mix in linear light, but how far apart two of them look is
// measured on their sRGB intensities, as the eye tells dark colours apart
// far better than their light would say. Of two pairs that mix about as
// near to a colour, the one of nearer colours is the finer texture: a pair
// is ranked by its distance and a share of the spread of its pixels (its
// deviation: a few bright dots on black are as rough as many).
constexpr float kTexture = 0.1f;

// Mixes are kept in 64ths of the second colour.
constexpr int kWhole = 64;

// The 4 x 4 ordered-dither matrix: 0..15, each threshold as far from its
// like as the matrix allows.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

float Distance(const Linear& a, const Linear& b) {
  const float r = a[0] - b[0], g = a[1] - b[1], bl = a[2] - b[2];
  return r * r + g * g + bl * bl;
}

Linear Mean(const Linear& a, const Linear& b) {
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

Cell Plain(std::uint32_t colour) { return Cell{0x20, colour, colour, false}; }

// A colour as it is seen (its sRGB intensities, 0 to 1) and its place on
// the 6-bit grid of the kept mixes, from one encoding.
struct Look {
  Linear seen;
  int key;
};
Look LookOf(const Linear& c) {
  const LightTables& light = Light();
  const std::uint8_t r = light.Encode(c[0]), g = light.Encode(c[1]), b = light.Encode(c[2]);
  return {{r / 255.0f, g / 255.0f, b / 255.0f}, (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2)};
}

}  // namespace

Shading::Shading() : mixes_(1u << 18) {
  const LightTables& light = Light();
  for (int i = 0; i < 16; ++i) {
    const display::Rgb c = BasicColour(i);
    palette_[static_cast<std::size_t>(i)] = {light.linear[c.r], light.linear[c.g], light.linear[c.b]};
    seen_[static_cast<std::size_t>(i)] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
  }
}

const Shading::Mix& Shading::MixFor(int key) {
  Mix& mix = mixes_[static_cast<std::size_t>(key)];
  if (mix.known) return mix;
  // The colours of one 6-bit grid step share their mix, found for the step's own colour.
  const LightTables& light = Light();
  const display::Rgb step{display::Expand(static_cast<std::uint8_t>(key >> 12)),
                          display::Expand(static_cast<std::uint8_t>(key >> 6 & 63)),
                          display::Expand(static_cast<std::uint8_t>(key & 63))};
  const Linear c = {light.linear[step.r], light.linear[step.g], light.linear[step.b]};
  const Linear seen = {step.r / 255.0f, step.g / 255.0f, step.b / 255.0f};
  mix = Mix{0, 0, 0, true, Distance(seen, seen_[0])};
  for (int i = 1; i < 16; ++i) {
    const float d = Distance(seen, seen_[static_cast<std::size_t>(i)]);
    if (d < mix.cost) mix = Mix{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0, true, d};
  }
  mix.nearest = mix.from;
  mix.miss = mix.cost;
  // The pair whose mix comes nearest, the finer texture first; it is taken
  // where it comes nearer than the nearest colour alone.
  float bestRank = 0, bestMiss = 0;
  bool paired = false;
  for (int i = 0; i < 16; ++i) {
    const Linear& p = palette_[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < 16; ++j) {
      const Linear& q = palette_[static_cast<std::size_t>(j)];
      const Linear d = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      const float length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      const float along = ((c[0] - p[0]) * d[0] + (c[1] - p[1]) * d[1] + (c[2] - p[2]) * d[2]) / length;
      if (along <= 0 || along >= 1) continue;  // no nearer than p or q alone
      const Linear made = {p[0] + along * d[0], p[1] + along * d[1], p[2] + along * d[2]};
      const float miss = Distance(seen, LookOf(made).seen);
      const float spread = Distance(seen_[static_cast<std::size_t>(i)], seen_[static_cast<std::size_t>(j)]);
      const float rank = miss + kTexture * std::sqrt(along * (1 - along)) * spread;
      if (!paired || rank < bestRank) {
        paired = true;
        bestRank = rank;
        bestMiss = miss;
        mix.from = static_cast<std::uint8_t>(i);
        mix.to = static_cast<std::uint8_t>(j);
        mix.amount = static_cast<std::uint8_t>(std::lround(along * kWhole));
      }
    }
  }
  if (paired && bestMiss < mix.miss) {
    mix.cost = bestMiss;
  } else {
    mix.from = mix.to = mix.nearest;
    mix.amount = 0;
  }
  return mix;
}

Cell Shading::CellFor(const std::array<Linear, 4>& quarters, int column, int row) {
  const Linear top = Mean(quarters[0], quarters[1]), bottom = Mean(quarters[2], quarters[3]);
  const Linear whole = Mean(top, bottom);
  const Look lookWhole = LookOf(whole);
  const Mix& all = MixFor(lookWhole.key);
  // Most cells of a picture are of one colour (the black around, a bar's
  // line of one colour across): nothing for a half block to draw.
  const bool sameAcross = quarters[0] == quarters[1] && quarters[2] == quarters[3];
  if (sameAcross && quarters[0] == quarters[2]) return Shade(all, column, row);
  // What each way of drawing the cell is expected to miss, summed over the
  // quarters as they are seen: the detail it cannot draw, and its colours'
  // own misses.
  const Look lookTop = LookOf(top), lookBottom = LookOf(bottom);
  const std::array<Linear, 4> seen = {sameAcross ? lookTop.seen : LookOf(quarters[0]).seen,
                                      sameAcross ? lookTop.seen : LookOf(quarters[1]).seen,
                                      sameAcross ? lookBottom.seen : LookOf(quarters[2]).seen,
                                      sameAcross ? lookBottom.seen : LookOf(quarters[3]).seen};
  float flat = 0;
  for (const Linear& q : seen) flat += Distance(q, lookWhole.seen);
  flat += 4 * all.cost;
  const Mix &upper = MixFor(lookTop.key), &lower = MixFor(lookBottom.key);
  const float across = Distance(seen[0], lookTop.seen) + Distance(seen[1], lookTop.seen) +
                       Distance(seen[2], lookBottom.seen) + Distance(seen[3], lookBottom.seen) +
                       2 * (upper.miss + lower.miss);
  // Left and right halves, unless they are the same.
  float down = across + 1;
  const Mix* leftMix = nullptr;
  const Mix* rightMix = nullptr;
  if (!sameAcross) {
    const Look lookLeft = LookOf(Mean(quarters[0], quarters[2])), lookRight = LookOf(Mean(quarters[1], quarters[3]));
    leftMix = &MixFor(lookLeft.key);
    rightMix = &MixFor(lookRight.key);
    down = Distance(seen[0], lookLeft.seen) + Distance(seen[2], lookLeft.seen) + Distance(seen[1], lookRight.seen) +
           Distance(seen[3], lookRight.seen) + 2 * (leftMix->miss + rightMix->miss);
  }

  if (flat <= across && flat <= down) return Shade(all, column, row);
  // A half block, where the cell's detail matters more than its shade:
  // each half its nearest colour, so that an edge or a line stays one.
  const bool rows = across <= down;
  const std::uint32_t first = rows ? upper.nearest : leftMix->nearest;
  const std::uint32_t second = rows ? lower.nearest : rightMix->nearest;
  const std::uint8_t ch = rows ? kUpperHalf : kLeftHalf;
  if (first == second) return Plain(first);
  return Cell{ch, first, second, false};
}

Cell Shading::Shade(const Mix& mix, int column, int row) {
  // A step of a quarter of the way from one colour to the other a shade,
  // and between two steps the dither's threshold for this cell.
  const int level = mix.amount / 16 + (mix.amount % 16 > kBayer[row & 3][column & 3] ? 1 : 0);
  if (level == 0) return Plain(mix.from);
  if (level == 4) return Plain(mix.to);
  return Cell{kShades[level - 1], mix.to, mix.from, false};
}

}  // namespace pc::terminal
