#include "pc/terminal/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "pc/display.h"
#include "pc/terminal/light.h"

namespace pc::terminal {
namespace {

constexpr std::uint8_t kUpperHalf = 0xDF;  // in code page 437

// For each of `outputs` pixels over `length` frame pixels: the frame pixels
// it covers and the share of each. Where an output pixel is no larger than a
// frame pixel it is that frame pixel, the one under its centre.
template <typename SpanT>
void Spans(std::vector<SpanT>& spans, int outputs, int length) {
  spans.assign(static_cast<std::size_t>(outputs), SpanT{});
  const double step = static_cast<double>(length) / outputs;
  for (int i = 0; i < outputs; ++i) {
    SpanT& span = spans[static_cast<std::size_t>(i)];
    if (step <= 1) {
      span.first = std::min(length - 1, static_cast<int>((i + 0.5) * step));
      span.count = 1;
      span.weights[0] = 1;
      continue;
    }
    const double from = i * step, to = (i + 1) * step;
    span.first = static_cast<int>(from);
    const int end = std::min(length, static_cast<int>(std::ceil(to - 1e-9)));
    span.count = std::min(end - span.first, static_cast<int>(std::size(span.weights)));
    for (int k = 0; k < span.count; ++k) {
      const double a = std::max(from, static_cast<double>(span.first + k));
      const double b = std::min(to, static_cast<double>(span.first + k + 1));
      span.weights[k] = static_cast<float>((b - a) / step);
    }
  }
}

}  // namespace

Fit FitFrame(int columns, int rows) {
  Fit fit;
  if (columns >= kFrameWidth && rows >= kFrameHeight / 2) {
    fit.width = kFrameWidth;
    fit.pixelRows = std::min(2 * rows, kFrameWidth * 3 / 4);
  } else {
    fit.width = std::max(1, std::min(columns, 2 * rows * 4 / 3));
    fit.pixelRows = std::clamp(2 * static_cast<int>(std::lround(fit.width * 3 / 8.0)), 2, 2 * std::max(1, rows));
  }
  fit.left = std::max(0, (columns - fit.width) / 2);
  fit.top = std::max(0, (rows - fit.pixelRows / 2) / 2);
  return fit;
}

int FrameComposer::Uniform(const Span& down, int x) const {
  const std::int16_t first = same_[static_cast<std::size_t>(down.first * fit_.width + x)];
  for (int k = 1; k < down.count && first >= 0; ++k) {
    if (same_[static_cast<std::size_t>((down.first + k) * fit_.width + x)] != first) return -1;
  }
  return first;
}

void FrameComposer::Layout(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  fit_ = FitFrame(columns, rows);
  Spans(across_, fit_.width, kFrameWidth);
  Spans(down_, fit_.pixelRows, kFrameHeight);
  previous_.assign(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 0);
  previousKnown_ = false;
  same_.assign(static_cast<std::size_t>(kFrameHeight * fit_.width), -1);
  if (mode_ == ColourMode::kBasic16) {
    Spans(halves_, 2 * fit_.width, kFrameWidth);
    acrossRows_.assign(static_cast<std::size_t>(kFrameHeight * 2 * fit_.width), Linear{});
    shaded_.assign(static_cast<std::size_t>(fit_.pixelRows / 2 * fit_.width), ShadedCell{});
    shadedFrame_.assign(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 0);
    rowChanged_.assign(kFrameHeight, true);
    shadedKnown_ = false;
  }
}

std::uint32_t FrameComposer::Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (mode_ == ColourMode::kTrueColour) return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  // The palettes are searched once for each colour of the DAC's 6-bit grid.
  if (nearest_.empty()) nearest_.assign(1u << 18, 0xFFFF);
  const auto r6 = static_cast<std::uint8_t>(r >> 2), g6 = static_cast<std::uint8_t>(g >> 2),
             b6 = static_cast<std::uint8_t>(b >> 2);
  std::uint16_t& known = nearest_[static_cast<std::size_t>(r6 << 12 | g6 << 6 | b6)];
  if (known == 0xFFFF) known = static_cast<std::uint16_t>(ColourOf(mode_, r6, g6, b6));
  return known;
}

void FrameComposer::TakePalette(const std::uint8_t* dac) {
  const LightTables& light = Light();
  for (int i = 0; i < 256; ++i) {
    const display::Rgb c = display::DacColour(dac, static_cast<std::uint8_t>(i));
    direct_[static_cast<std::size_t>(i)] = Colour(c.r, c.g, c.b);
    linear_[static_cast<std::size_t>(i)] = {light.linear[c.r], light.linear[c.g], light.linear[c.b]};
  }
}

void FrameComposer::TakeRows(const std::uint8_t* frame) {
  // Which output pixels cover one DAC entry only across, row by row; this
  // depends on the frame alone, so rows the frame kept keep it too.
  const int width = fit_.width;
  for (int y = 0; y < kFrameHeight; ++y) {
    const std::uint8_t* row = frame + y * kFrameWidth;
    std::uint8_t* kept = previous_.data() + y * kFrameWidth;
    if (previousKnown_ && std::memcmp(row, kept, kFrameWidth) == 0) continue;
    std::memcpy(kept, row, kFrameWidth);
    std::int16_t* same = same_.data() + y * width;
    for (int x = 0; x < width; ++x) {
      const Span& span = across_[static_cast<std::size_t>(x)];
      const std::uint8_t first = row[span.first];
      bool uniform = true;
      for (int k = 1; k < span.count && uniform; ++k) uniform = row[span.first + k] == first;
      same[x] = uniform ? first : -1;
    }
  }
  previousKnown_ = true;
}

std::uint32_t FrameComposer::Average(const std::uint8_t* frame, const Span& down, int x) {
  const Span& across = across_[static_cast<std::size_t>(x)];
  float r = 0, g = 0, b = 0;
  for (int j = 0; j < down.count; ++j) {
    // A row of one entry across (a line of a copper bar) counts as one.
    const std::int16_t rowEntry = same_[static_cast<std::size_t>((down.first + j) * fit_.width + x)];
    if (rowEntry >= 0) {
      const auto& c = linear_[static_cast<std::size_t>(rowEntry)];
      r += down.weights[j] * c[0];
      g += down.weights[j] * c[1];
      b += down.weights[j] * c[2];
      continue;
    }
    const std::uint8_t* row = frame + (down.first + j) * kFrameWidth + across.first;
    for (int k = 0; k < across.count; ++k) {
      const float w = down.weights[j] * across.weights[k];
      const auto& c = linear_[row[k]];
      r += w * c[0];
      g += w * c[1];
      b += w * c[2];
    }
  }
  const LightTables& light = Light();
  return Colour(light.Encode(r), light.Encode(g), light.Encode(b));
}

std::uint32_t FrameComposer::Scaled(const std::uint8_t* frame, const Span& down, int x, RowsBefore& before) {
  // The rows' entries under this pixel, where each of its rows is one entry across.
  Entries entries{};
  bool rowsOfOne = true;
  for (int j = 0; j < down.count && rowsOfOne; ++j) {
    entries[static_cast<std::size_t>(j)] = same_[static_cast<std::size_t>((down.first + j) * fit_.width + x)];
    rowsOfOne = entries[static_cast<std::size_t>(j)] >= 0;
  }
  std::uint32_t colour;
  if (const int entry = Uniform(down, x); entry >= 0) {
    // Most of a picture is areas of one colour: those need no average.
    colour = direct_[static_cast<std::size_t>(entry)];
  } else if (rowsOfOne && before.known && entries == before.entries) {
    // A band of rows of one entry each (the backdrop) is the same colour all along.
    colour = before.colour;
  } else {
    colour = Average(frame, down, x);
  }
  before.known = rowsOfOne;
  if (rowsOfOne) {
    before.entries = entries;
    before.colour = colour;
  }
  return colour;
}

void FrameComposer::Shade(Screen& screen, const std::uint8_t* frame, const std::uint8_t* dac) {
  const LightTables& light = Light();
  std::array<bool, 256> recoloured{};
  bool anyRecoloured = !shadedKnown_;
  for (int i = 0; i < 256; ++i) {
    const display::Rgb c = display::DacColour(dac, static_cast<std::uint8_t>(i));
    const Linear colour = {light.linear[c.r], light.linear[c.g], light.linear[c.b]};
    auto& kept = linear_[static_cast<std::size_t>(i)];
    recoloured[static_cast<std::size_t>(i)] = colour != kept;
    anyRecoloured = anyRecoloured || colour != kept;
    kept = colour;
  }
  // The frame in linear light averaged across to the halves of the cells'
  // width, row by row, then down to the picture's rows. A row as it was,
  // none of its entries recoloured, is averaged as it was.
  const int halves = 2 * fit_.width;
  for (int y = 0; y < kFrameHeight; ++y) {
    const std::uint8_t* row = frame + y * kFrameWidth;
    std::uint8_t* before = shadedFrame_.data() + y * kFrameWidth;
    bool changed = !shadedKnown_ || std::memcmp(row, before, kFrameWidth) != 0;
    if (!changed && anyRecoloured) {
      changed = std::any_of(row, row + kFrameWidth, [&](std::uint8_t e) { return recoloured[e]; });
    }
    rowChanged_[static_cast<std::size_t>(y)] = changed;
    if (!changed) continue;
    std::memcpy(before, row, kFrameWidth);
    Linear* out = acrossRows_.data() + y * halves;
    // A row of one entry (the black around, a line of a bar) is its colour all along.
    if (std::all_of(row + 1, row + kFrameWidth, [&](std::uint8_t e) { return e == row[0]; })) {
      std::fill(out, out + halves, linear_[row[0]]);
      continue;
    }
    for (int x = 0; x < halves; ++x) {
      const Span& across = halves_[static_cast<std::size_t>(x)];
      const std::uint8_t* under = row + across.first;
      if (std::all_of(under + 1, under + across.count, [&](std::uint8_t e) { return e == under[0]; })) {
        out[x] = linear_[under[0]];  // most halves lie on one entry
        continue;
      }
      Linear sum{};
      for (int k = 0; k < across.count; ++k) {
        const auto& c = linear_[row[across.first + k]];
        for (int i = 0; i < 3; ++i) sum[i] += across.weights[k] * c[i];
      }
      out[x] = sum;
    }
  }
  shadedKnown_ = true;
  const auto half = [&](int x, int y) {
    const Span& down = down_[static_cast<std::size_t>(y)];
    const Linear* column = acrossRows_.data() + down.first * halves + x;
    Linear sum{};
    for (int j = 0; j < down.count; ++j) {
      for (int i = 0; i < 3; ++i) sum[i] += down.weights[j] * column[j * halves][i];
    }
    return sum;
  };
  for (int cellRow = 0; cellRow < fit_.pixelRows / 2 && fit_.top + cellRow < rows_; ++cellRow) {
    const int row = fit_.top + cellRow;
    // The frame rows under this row of cells.
    const Span &upper = down_[static_cast<std::size_t>(2 * cellRow)], &lower = down_[static_cast<std::size_t>(2 * cellRow + 1)];
    const bool changed = std::any_of(rowChanged_.begin() + upper.first, rowChanged_.begin() + lower.first + lower.count,
                                     [](bool c) { return c; });
    for (int x = 0; x < fit_.width && fit_.left + x < columns_; ++x) {
      const int column = fit_.left + x;
      const auto k = static_cast<std::size_t>(cellRow * fit_.width + x);
      if (!changed && shaded_[k].known) {
        screen.cells[static_cast<std::size_t>(row * columns_ + column)] = shaded_[k].cell;
        continue;
      }
      const std::array<Linear, 4> quarters = {half(2 * x, 2 * cellRow), half(2 * x + 1, 2 * cellRow),
                                              half(2 * x, 2 * cellRow + 1), half(2 * x + 1, 2 * cellRow + 1)};
      // A cell whose area looks as it did last time is the cell it was (its
      // threshold depends on its place alone).
      ShadedCell& kept = shaded_[k];
      if (!kept.known || kept.quarters != quarters) kept = {true, quarters, shading_->CellFor(quarters, column, row)};
      screen.cells[static_cast<std::size_t>(row * columns_ + column)] = kept.cell;
    }
  }
}

void FrameComposer::Compose(Screen& screen, const std::uint8_t* frame, const std::uint8_t* dac, int columns, int rows) {
  if (columns != columns_ || rows != rows_) Layout(columns, rows);
  if (screen.columns != columns || screen.rows != rows) screen.Resize(columns, rows);
  if (mode_ == ColourMode::kBasic16) {
    // Its table of mixes (4 MiB) only once there is a picture to shade.
    if (!shading_) shading_ = std::make_unique<Shading>();
    std::fill(screen.cells.begin(), screen.cells.end(), Cell{0x20, 0, 0, false});
    screen.cursor = Cursor{};
    Shade(screen, frame, dac);
    return;
  }
  const std::uint32_t black = Colour(0, 0, 0);
  std::fill(screen.cells.begin(), screen.cells.end(), Cell{0x20, black, black, false});
  screen.cursor = Cursor{};
  TakePalette(dac);
  // Pixel for pixel across and at least a row a frame row down: no average.
  const bool exact = fit_.width == kFrameWidth && fit_.pixelRows >= kFrameHeight;
  if (!exact) TakeRows(frame);
  for (int y = 0; y < fit_.pixelRows; ++y) {
    const Span& down = down_[static_cast<std::size_t>(y)];
    const int cellRow = fit_.top + y / 2;
    if (cellRow >= rows) break;
    Cell* cells = screen.cells.data() + cellRow * columns + fit_.left;
    RowsBefore before;
    for (int x = 0; x < fit_.width && fit_.left + x < columns; ++x) {
      const std::uint32_t colour =
          exact ? direct_[frame[down.first * kFrameWidth + x]] : Scaled(frame, down, x, before);
      Cell& cell = cells[x];
      cell.ch = kUpperHalf;
      if (y % 2 == 0) {
        cell.fg = colour;
        cell.bg = black;
      } else {
        cell.bg = colour;
      }
    }
  }
}

}  // namespace pc::terminal
