// The single-line input field and the program's three cursor shapes.
#pragma once

#include <cstdint>

#include "pc/short_string.h"

namespace textui {

// Insert (true, half-block cursor) or overwrite (false, underline); kept across calls.
extern bool InsertMode;

// Edits value in maxLen cells at (column, row) until a key ends it; endKey
// tells which: Enter, Esc (value as it came) or another control character as
// itself; "I" PgUp, "Q" PgDn, "D" F10; 00h and the scan code for Up and Down
// (with navigate; without, they do nothing) and any other extended key.
void EditLine(pc::ShortString<>& value, std::uint8_t& cursorColumn, std::uint8_t column, std::uint8_t row,
              std::uint8_t maxLen, pc::ShortString<2>& endKey, bool navigate);

void HideCursor();
void ShowCursor();
void BlockCursor();

}  // namespace textui
