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
}

State Now() {
  State state;
  Look(state);
  return state;
}

}  // namespace pc::display
