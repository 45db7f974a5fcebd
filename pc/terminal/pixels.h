// Mode 13h in pixels, on a terminal that draws them: a sixel image of the
// frame at a whole multiple of 320 x 240, centred in whole cells, or the
// frame at 320 x 200 through the kitty graphics protocol, placed over a 4:3
// area of cells that the terminal scales it to. Only what changed since the
// last picture is sent: nothing when the frame and its colours are as they
// were, in sixel only the cell rows that show a changed frame row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/display.h"
#include "pc/shown.h"
#include "pc/terminal/capabilities.h"
#include "pc/terminal/kitty.h"
#include "pc/terminal/sixel_fit.h"

namespace pc::terminal {

// A cell's size in pixels.
struct CellPixels {
  int width = 0, height = 0;
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

// Where the sixel image goes on a terminal of `columns` x `rows` cells of
// `cell` pixels: its size, and its top left cell (from 0), centred. The last
// row stays free: a sixel image that reaches it scrolls the screen in some
// terminals once the cursor moves below it.
struct SixelPlace {
  SixelFit fit;
  int left = 0, top = 0;
  friend bool operator==(const SixelPlace&, const SixelPlace&) = default;
};
SixelPlace PlaceSixel(int columns, int rows, CellPixels cell, int largestWidth, int largestHeight);

// The largest area of whole cells that is 4:3 in pixels, centred: where the
// terminal scales the kitty image to.
CellArea PlaceKitty(int columns, int rows, CellPixels cell);

// The image ids of the kitty pictures, one the frame shown, the other the
// one that replaces it; the next frame takes the other id and deletes this.
inline constexpr std::uint32_t kKittyImages[2] = {7311, 7312};

// What removes the pictures from the screen on the way out, before the
// normal screen comes back: kitty's images deleted, the screen cleared.
// Constant strings, written by the handler of the signals that end the
// process too.
const char* PixelRemoval(PictureMode mode);

class PixelPicture {
 public:
  // The terminal's layout: its cells, their size, the largest sixel image.
  void Layout(PictureMode mode, int columns, int rows, CellPixels cell, int largestWidth, int largestHeight);
  // Whether mode 13h can be drawn in pixels at this layout (in sixel, the
  // cells hold 320 x 240 at least).
  bool Fits() const;
  // The terminal's contents are unknown: the next picture clears it and is
  // drawn whole.
  void Forget() { forget_ = true; }
  // Whether mode-13h state `now` shows something else than the picture sent
  // last (or anything after Forget); if so, keeps it for Encode.
  bool Take(const display::State& now);
  // Appends the picture of the state kept last (only what changed).
  void Encode(std::string& out);
  // Appends what takes the pictures off the screen before the cells come
  // back; the next picture is drawn whole.
  void Remove(std::string& out);
  // Whether a picture has been sent.
  bool Drawn() const { return drawn_; }

 private:
  void EncodeSixel(std::string& out);
  void EncodeKitty(std::string& out);

  PictureMode mode_ = PictureMode::kCells;
  int columns_ = 0, rows_ = 0;
  CellPixels cell_;
  SixelPlace sixel_;
  CellArea kitty_;
  display::Shown shown_;
  display::Change change_;
  bool forget_ = true;
  bool clear_ = true;  // the next picture clears the screen first
  bool drawn_ = false;
  int image_ = 0;  // which of kKittyImages is shown
  std::vector<std::uint8_t> rgb_;
  std::vector<std::uint8_t> frame_;  // the frame, each entry as the first of its colour
};

}  // namespace pc::terminal
