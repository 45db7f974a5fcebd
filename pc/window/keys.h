// The PC keys that the window's key presses stand for.
#pragma once

#include <SDL.h>

#include <optional>

#include "pc/keyboard.h"

namespace pc::window {

// The key that a key press gives the BIOS, when it is not a character of the
// text that the same press types (those come as text input). Enter, Esc,
// Backspace and Tab are characters; the cursor block, the keypad without
// Num Lock and the function keys are extended keys (00h and a scan code);
// Ctrl with a letter gives 01h..1Ah, Alt with a letter the letter's scan code.
std::optional<keyboard::Key> KeyForPress(SDL_Keycode sym, Uint16 mod);

// Whether text typed with these modifiers is left out because the press is
// a Ctrl or Alt combination (AltGr still types).
bool TextSuppressed(Uint16 mod);

}  // namespace pc::window
