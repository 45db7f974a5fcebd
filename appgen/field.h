// One free-text answer, asked the way every form of the generator asks it.
#pragma once

#include <cstdint>

#include "pc/short_string.h"

namespace appgen {

// Moves the cursor to (column, row) and edits an empty field of `width`
// cells there, with Up and Down ending it like Enter. Returns the text without
// trailing blanks; Esc gives the empty text. How the field ended is not looked at.
pc::ShortString<> AskField(int column, int row, std::uint8_t width);

}  // namespace appgen
