// The single-line input field and the program's three cursor shapes.
#pragma once

#include <cstdint>

#include "pc/short_string.h"

namespace textui {

// Insert (true, half-block cursor) or overwrite (false, underline); kept across calls.
extern bool InsertMode;

void EditLine(pc::ShortString<>& value, std::uint8_t& cursorColumn, std::uint8_t column, std::uint8_t row,
              std::uint8_t maxLen, pc::ShortString<2>& endKey, bool navigate);

void HideCursor();
void ShowCursor();
void BlockCursor();

}  // namespace textui
