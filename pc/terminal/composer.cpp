#include "pc/terminal/composer.h"

namespace pc::terminal {

Cursor CursorOf(const display::State& state) {
  Cursor cursor;
  cursor.row = state.cursorRow;
  cursor.column = state.cursorColumn;
  const CursorShapeLines shape = state.cursorShape;
  const int start = shape.start & 0x1F, end = shape.end & 0x1F;
  // Bit 5 of the start line hides it, and so does a start below the end.
  cursor.visible = !shape.hidden() && start <= end && cursor.row < kRows && cursor.column < kColumns;
  // Lines 6-7 (the bottom of the cell) are the underline; anything taller,
  // the half block of lines 3-7 among them, shows as a block.
  cursor.block = start < 6;
  return cursor;
}

bool Composer::Take(const display::State& now) {
  shown_.Take(now, forget_, change_);
  forget_ = false;
  return change_.Any();
}

void Composer::Compose(Screen& screen, int columns, int rows) {
  const display::State& state = shown_.Now();
  if (state.graphics()) {
    frames_.Compose(screen, state.frame, state.dac.data(), columns, rows);
    composedGraphics_ = true;
  } else if (state.mode == 7 || state.mode <= 3) {
    ComposeText(screen, state.page.data(), state.dac.data(), state.monochrome(), state.blink, mode_);
    screen.cursor = CursorOf(state);
  } else {
    ComposeNotice(screen, "The screen is in a graphics mode, which a terminal cannot show.", mode_);
  }
}

}  // namespace pc::terminal
