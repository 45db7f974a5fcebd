// What the terminal can draw besides cells, from its answers to queries sent
// at start: the primary device attributes (sixel is attribute 4), the sixel
// limits, the kitty graphics query and the window's size in pixels. The
// answers are read out of the terminal's input, which may also hold keys the
// user pressed meanwhile; those are kept for the program.
#pragma once

#include <string>
#include <string_view>

namespace pc::terminal {

// The queries, in one write. The device attributes come last: every
// terminal answers them, in order, so once their answer is in, so is every
// other answer the terminal was going to give.
std::string CapabilityQueries();

struct Capabilities {
  bool device_attributes = false;  // the terminal answered them
  bool sixel = false;
  int colour_registers = 0;            // 0: not said
  int sixel_width = 0, sixel_height = 0;  // the largest sixel image; 0: not said
  bool kitty = false;
  int pixel_width = 0, pixel_height = 0;  // the window's text area; 0: not said
  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

// Reads the answers out of the terminal's input as it arrives, in any
// order and split anywhere.
class CapabilityReader {
 public:
  void Feed(std::string_view bytes);
  // The device attributes came: nothing more is to be waited for.
  bool Done() const { return found_.device_attributes; }
  // When the caller stops waiting: what was held as the start of an answer
  // is a key after all.
  void Finish();
  // Whether the input ends with what may be the start of an answer.
  bool Holding() const { return !held_.empty(); }
  const Capabilities& Found() const { return found_; }
  // The input that was not an answer, in the order it came.
  std::string TakeKeys();

 private:
  void Take(std::string_view answer);
  std::string held_;  // the input not yet known to be an answer or not
  std::string keys_;
  Capabilities found_;
};

enum class PictureMode { kCells, kSixel, kKitty };

// tmux and screen pass neither sixel nor kitty images through as they are:
// TMUX set, or TERM naming either.
bool ThroughMultiplexer(const char* term, const char* tmux);

// What to draw mode 13h with: kitty, where the terminal scales the frame
// itself; else sixel with a register for each of the 256 DAC entries and
// room for 320 x 200; else cells.
PictureMode ChoosePicture(const Capabilities& capabilities);

}  // namespace pc::terminal
