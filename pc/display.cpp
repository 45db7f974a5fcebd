/*
 * Takes a snapshot of the machine's display by copying the text page, DAC and cursor, with the
 * one-argument Look doing the work for the other forms.
 */
#include "pc/display.h"

#include <algorithm>

#include "pc/detail.h"
#include "pc/ports.h"

namespace pc::display {

void Look(State& state) {
  state.mode = VideoMode();
  const std::uint8_t* page = TextPage();
  std::copy(page, page + kTextPageBytes, state.page.begin());
  std::copy(Dac(), Dac() + state.dac.size(), state.dac.begin());
  const detail::CursorPos cursor = detail::Cursor();
  state.cursorColumn = cursor.column;
  state.cursorRow = cursor.row;
  state.cursorShape = CursorShape();
  state.blink = BlinkEnabled();
  state.blinkVisible = state.cursorVisible = true;
  // Cleared outside mode 13h, so a reused state keeps no pointer from an earlier look.
  state.frame = state.graphics() ? GraphicsFrame() : nullptr;
}

void Look(State& state, std::uint64_t displayFrame) {
  Look(state);
  // Must come after Look, which sets both phases visible; at frame 8 text stays visible (8 / 16 =
  // 0) and the cursor hides (8 / 8 = 1, odd).
  state.PhasesAt(displayFrame);
}

bool Graphics() { return VideoMode() == 0x13; }

State Now(std::uint64_t displayFrame) {
  State state;
  Look(state, displayFrame);
  return state;
}

State Now() {
  State state;
  Look(state);
  return state;
}

}  // namespace pc::display
