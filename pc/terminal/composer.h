// What the terminal shows of the display state: the text page in cells, mode
// 13h in half blocks, a notice for any other mode; and whether a refresh
// finds anything new to compose.
#pragma once

#include <cstdint>

#include "pc/display.h"
#include "pc/shown.h"
#include "pc/terminal/picture.h"
#include "pc/terminal/screen.h"

namespace pc::terminal {

// The BIOS cursor of a display state, from its place and its start and end lines.
Cursor CursorOf(const display::State& state);

class Composer {
 public:
  explicit Composer(ColourMode mode) : mode_(mode), frames_(mode) {}

  // The terminal's contents are unknown: the next Take keeps what it finds.
  void Forget() { forget_ = true; }
  // Whether `now` shows something else than the state composed last (or
  // anything after Forget); if so, keeps it for Compose. Most refreshes while
  // a program waits find nothing new, and this costs less than composing.
  bool Take(const display::State& now);
  // The screen of the state kept last on a terminal of columns x rows.
  void Compose(Screen& screen, int columns, int rows);
  // Whether a mode-13h frame has been composed.
  bool ComposedGraphics() const { return composedGraphics_; }

 private:
  ColourMode mode_;
  FrameComposer frames_;
  display::Shown shown_;  // what the screen was composed from last
  display::Change change_;
  bool forget_ = true;
  bool composedGraphics_ = false;
};

}  // namespace pc::terminal
