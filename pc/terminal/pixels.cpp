#include "pc/terminal/pixels.h"

#include <algorithm>
#include <array>

#include "pc/memory.h"

#include "pc/terminal/sixel.h"

namespace pc::terminal {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// Hidden cursor, then the screen blank and black around the picture (the
// terminal erases in the background colour set).
constexpr std::string_view kClear = "\x1b[?25l\x1b[0;40m\x1b[2J";

// A cell of unknown size is taken as twice as high as wide, as most fonts are.
CellPixels Known(CellPixels cell) { return cell.width > 0 && cell.height > 0 ? cell : CellPixels{8, 16}; }

void MoveTo(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

// Deletes of both kitty images; the ids are kKittyImages'.
constexpr char kKittyRemoval[] = "\x1b_Ga=d,d=I,i=7311,q=2\x1b\\\x1b_Ga=d,d=I,i=7312,q=2\x1b\\\x1b[0m\x1b[2J";
constexpr char kSixelRemoval[] = "\x1b[0m\x1b[2J";

}  // namespace

SixelPlace PlaceSixel(int columns, int rows, CellPixels cell, int largestWidth, int largestHeight) {
  cell = Known(cell);
  SixelPlace place;
  place.fit = FitSixel(columns * cell.width, (rows - 1) * cell.height, largestWidth, largestHeight);
  if (place.fit.factor == 0) return place;
  const int across = (place.fit.width + cell.width - 1) / cell.width;
  const int down = (place.fit.height + cell.height - 1) / cell.height;
  place.left = (columns - across) / 2;
  place.top = (rows - 1 - down) / 2;
  return place;
}

CellArea PlaceKitty(int columns, int rows, CellPixels cell) {
  cell = Known(cell);
  // Columns * width : rows * height = 4 : 3, the widest that fits.
  int across = std::min(columns, rows * cell.height * 4 / (3 * cell.width));
  int down = std::min(rows, (across * cell.width * 3 + 2 * cell.height) / (4 * cell.height));
  across = std::max(across, 1);
  down = std::max(down, 1);
  return {(columns - across) / 2, (rows - down) / 2, across, down};
}

const char* PixelRemoval(PictureMode mode) {
  switch (mode) {
    case PictureMode::kKitty: return kKittyRemoval;
    case PictureMode::kSixel: return kSixelRemoval;
    case PictureMode::kCells: break;
  }
  return "";
}

void PixelPicture::Layout(PictureMode mode, int columns, int rows, CellPixels cell, int largestWidth,
                          int largestHeight) {
  mode_ = mode;
  columns_ = columns;
  rows_ = rows;
  cell_ = cell;
  sixel_ = PlaceSixel(columns, rows, cell, largestWidth, largestHeight);
  kitty_ = PlaceKitty(columns, rows, cell);
  forget_ = true;
  clear_ = true;
}

bool PixelPicture::Fits() const {
  switch (mode_) {
    case PictureMode::kSixel: return sixel_.fit.factor > 0;
    case PictureMode::kKitty: return true;
    case PictureMode::kCells: break;
  }
  return false;
}

bool PixelPicture::Take(const display::State& now) {
  if (forget_) clear_ = true;
  shown_.Take(now, forget_, change_);
  forget_ = false;
  return change_.Any();
}

void PixelPicture::Encode(std::string& out) {
  if (mode_ == PictureMode::kSixel) EncodeSixel(out);
  if (mode_ == PictureMode::kKitty) EncodeKitty(out);
  drawn_ = true;
}

void PixelPicture::Remove(std::string& out) {
  if (mode_ == PictureMode::kKitty) {
    out += KittyDelete(kKittyImages[0]);
    out += KittyDelete(kKittyImages[1]);
  }
  forget_ = true;
}

// Output row y shows frame row y * 200 / height; the frame rows that changed
// are drawn again with every cell row they reach, so that each image starts
// at a cell's top, where the terminal places it.
void PixelPicture::EncodeSixel(std::string& out) {
  const int width = sixel_.fit.width, height = sixel_.fit.height;
  int first = 0, end = height;
  if (clear_) {
    out += kClear;
    clear_ = false;
  } else if (!change_.whole) {
    const int from = change_.rows.front().first, to = change_.rows.back().end;
    const int cellHeight = Known(cell_).height;
    first = (from * height + kHeight - 1) / kHeight / cellHeight * cellHeight;
    const int last = (to * height + kHeight - 1) / kHeight;  // the output row after the last one
    end = std::min(height, (last + cellHeight - 1) / cellHeight * cellHeight);
  }
  // Entries of the same colour drawn as one register: fewer colours to
  // define, and fewer passes over each band (a palette-animated frame holds
  // many entries that are black at the time).
  const std::uint8_t* dac = shown_.Dac();
  std::array<std::uint32_t, 256> colours{};
  std::array<std::uint8_t, 256> same{};
  for (int i = 0; i < 256; ++i) {
    colours[i] =
        static_cast<std::uint32_t>((dac[3 * i] & 63) << 12 | (dac[3 * i + 1] & 63) << 6 | (dac[3 * i + 2] & 63));
    same[i] = static_cast<std::uint8_t>(i);
    for (int j = 0; j < i; ++j) {
      if (colours[j] == colours[i]) {
        same[i] = same[j];
        break;
      }
    }
  }
  frame_.resize(kFrameBytes);
  const std::uint8_t* frame = shown_.Frame();
  for (std::size_t i = 0; i < kFrameBytes; ++i) frame_[i] = same[frame[i]];
  const std::vector<std::uint8_t> scaled = ScaleFrame(frame_.data(), sixel_.fit.factor);
  MoveTo(out, sixel_.top + first / Known(cell_).height, sixel_.left);
  // Every colour the image uses, every time: a terminal may give each image
  // registers of its own (xterm does by default).
  out += SixelImage(scaled.data() + static_cast<std::size_t>(first) * width, width, end - first, dac);
}

// The new frame under the other id, then the old one deleted: the terminal
// never shows the area without a picture.
void PixelPicture::EncodeKitty(std::string& out) {
  if (clear_) {
    out += KittyDelete(kKittyImages[0]);
    out += KittyDelete(kKittyImages[1]);
    out += kClear;
    clear_ = false;
  }
  const std::uint8_t* frame = shown_.Frame();
  const std::uint8_t* dac = shown_.Dac();
  rgb_.resize(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const std::uint8_t* entry = dac + 3 * frame[i];
    for (int c = 0; c < 3; ++c) rgb_[3 * i + c] = display::Expand(entry[c] & 0x3F);
  }
  const int before = image_;
  image_ = drawn_ ? 1 - image_ : 0;
  out += KittyFrame(rgb_.data(), kWidth, kHeight, kitty_, kKittyImages[image_], 1);
  if (drawn_ && before != image_) out += KittyDelete(kKittyImages[before]);
}

}  // namespace pc::terminal
