// A character typed at the terminal as the PC's keyboard gives it: its code
// page 437 form, or the one obvious look-alike of a character that has none.
#pragma once

#include <optional>

#include "pc/keyboard.h"

namespace pc::terminal {

// The key of a typed character (no Ctrl, no Alt); none for one without a
// code page 437 form, which is dropped.
std::optional<keyboard::Key> TypedCharacter(char32_t c);

}  // namespace pc::terminal
