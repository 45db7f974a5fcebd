// The keys of the Windows console's input records as the PC's keyboard BIOS
// delivers them. A console key event carries the key's virtual-key code, its
// scan code, the character it types under the keyboard layout and the
// modifiers held: together they name the PC's key directly, with nothing of
// a terminal's escape sequences to decode. Kept free of the Windows headers
// (the fields are copied out of a KEY_EVENT_RECORD), so that it is tested on
// every host.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/keyboard.h"

namespace pc::terminal {

// The console's values for the fields, as its API defines them.
namespace console {
// dwControlKeyState
inline constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002, kRightCtrl = 0x0004, kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010, kNumLock = 0x0020, kEnhanced = 0x0100;
// wVirtualKeyCode (letters and digits are their ASCII capitals and digits)
inline constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShiftKey = 0x10, kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12, kEscape = 0x1B, kPrior = 0x21, kNext = 0x22, kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70, kF12 = 0x7B;
}  // namespace console

// One key event of the console's input.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t repeat = 1;       // wRepeatCount: a key held down, told once
  std::uint16_t virtualKey = 0;   // wVirtualKeyCode
  std::uint16_t scan = 0;         // wVirtualScanCode: the PC's make code
  char16_t character = 0;         // uChar.UnicodeChar
  std::uint32_t controlState = 0; // dwControlKeyState
};

// Appends the keys the event types: none for a release (but the character
// of an Alt and keypad digits entry, which the console gives with Alt's
// release), for a modifier alone, and for a character that has no code page
// 437 form; the key `repeat` times otherwise. Named keys (Enter, Esc, the
// editing keys, F1-F12) take the BIOS codes of their modifiers; Ctrl or Alt
// and a letter give the letter's control character or scan code; AltGr (the
// right Alt, which the console also reports as the left Ctrl) and a key types
// the character the layout gives it, as the plain keys do.
void AppendConsoleKeys(const ConsoleKeyEvent& event, std::vector<keyboard::Key>& keys);

}  // namespace pc::terminal
