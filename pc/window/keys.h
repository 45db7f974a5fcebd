// The PC keys that the window's key presses stand for.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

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

// Text input (UTF-8) as code page 437 characters; what the code page lacks
// is dropped, and the pictures of the control range never type control keys.
std::string TypedText(const char* utf8);

}  // namespace pc::window
