/*
 * Runs the shared line editor on a fresh, empty value at the given cell, and drops the cursor
 * column and end key it hands back.
 */
#include "appgen/field.h"

#include "pc/console.h"
#include "textui/line_editor.h"

namespace appgen {

pc::ShortString<> AskField(int column, int row, std::uint8_t width) {
  namespace console = pc::console;
  console::GotoXY(column, row);
  pc::ShortString<> value;
  std::uint8_t cursorColumn = 0;
  pc::ShortString<2> endKey;
  textui::EditLine(value, cursorColumn, static_cast<std::uint8_t>(console::WhereX()),
                   static_cast<std::uint8_t>(console::WhereY()), width, endKey, true);
  return value;
}

}  // namespace appgen
