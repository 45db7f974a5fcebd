// Mode 13h in character cells: each cell an upper half block, its foreground
// the upper pixel and its background the lower one (in 16 colours a shaded
// cell instead), the 320 x 200 frame filling the terminal in the monitor's
// 4:3 shape.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/terminal/screen.h"
#include "pc/terminal/shading.h"

namespace pc::terminal {

// Where the frame goes on a terminal of `columns` x `rows` cells: `width`
// columns from `left`, `pixelRows` / 2 rows from `top`. From 320 x 100 cells
// up it is pixel for pixel across (rows repeated up to the 240 that 4:3
// asks); below, the largest 4:3 area, each pixel of it the average of the
// frame's pixels it covers.
struct Fit {
  int left = 0, top = 0, width = 0, pixelRows = 0;
  friend bool operator==(const Fit&, const Fit&) = default;
};
Fit FitFrame(int columns, int rows);

// Composes frames into screens of the terminal's size. Keeps what depends
// only on the size and the colour mode from one frame to the next. In 24-bit
// and 256 colours each cell is an upper half block of two picture pixels; in
// the 16 basic colours the cells are shaded (see Shading) from the quarters
// of their areas.
class FrameComposer {
 public:
  explicit FrameComposer(ColourMode mode) : mode_(mode) {}

  // The 64,000-byte frame through the 768-byte DAC onto a screen of
  // `columns` x `rows` cells; black around it.
  void Compose(Screen& screen, const std::uint8_t* frame, const std::uint8_t* dac, int columns, int rows);

 private:
  // Which frame pixels an output pixel averages, and by how much each counts.
  struct Span {
    int first = 0, count = 0;
    float weights[8] = {};
  };
  using Entries = std::array<std::int16_t, 8>;
  // The pixel before on an output row, where each of its frame rows is one
  // DAC entry across: those entries and the colour they made.
  struct RowsBefore {
    bool known = false;
    Entries entries{};
    std::uint32_t colour = 0;
  };
  void Layout(int columns, int rows);
  // The cells in the 16 basic colours.
  void Shade(Screen& screen, const std::uint8_t* frame, const std::uint8_t* dac);
  std::uint32_t Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // The DAC's colours for the terminal, and in linear light for averages.
  void TakePalette(const std::uint8_t* dac);
  // Keeps, for the frame's rows that changed, which output pixels cover one entry.
  void TakeRows(const std::uint8_t* frame);
  // The colour of output pixel x of an output row when the frame is scaled down.
  std::uint32_t Scaled(const std::uint8_t* frame, const Span& down, int x, RowsBefore& before);
  std::uint32_t Average(const std::uint8_t* frame, const Span& down, int x);
  // The DAC entry every frame pixel of an output pixel has, or -1.
  int Uniform(const Span& down, int x) const;

  ColourMode mode_;
  int columns_ = 0, rows_ = 0;
  Fit fit_;
  std::vector<Span> across_, down_;
  std::array<std::uint32_t, 256> direct_{};
  std::array<std::array<float, 3>, 256> linear_{};

  std::vector<std::uint8_t> previous_;  // the frame composed last
  bool previousKnown_ = false;
  std::vector<std::int16_t> same_;      // for each, the one DAC entry it covers, or -1
  std::vector<std::uint16_t> nearest_;  // palette colour by 6-bit RGB, 0xFFFF not yet known

  // In the 16 basic colours: which frame pixels a half of a cell's width
  // averages, the frame's rows averaged across to those halves, and the cells' choice.
  std::vector<Span> halves_;
  std::vector<Linear> acrossRows_;
  struct ShadedCell {
    bool known = false;
    std::array<Linear, 4> quarters{};
    Cell cell;
  };
  std::vector<ShadedCell> shaded_;  // each picture cell as last shaded, and from what
  std::vector<std::uint8_t> shadedFrame_;  // the frame last shaded (linear_ its colours)
  std::vector<bool> rowChanged_;          // its rows that changed this time
  bool shadedKnown_ = false;
  std::unique_ptr<Shading> shading_;
};

}  // namespace pc::terminal
