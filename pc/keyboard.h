// The BIOS keyboard buffer: what the backends type into, what the console reads.
#pragma once

#include <cstdint>
#include <optional>

namespace pc::keyboard {

// One key as the BIOS holds it: a character, or 00h and a PC scan code for an
// extended key.
struct Key {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
};

// The characters of the keys that type one (Ctrl and a letter types 01h..1Ah).
inline constexpr std::uint8_t kBackspace = 0x08, kTab = 0x09, kCtrlEnter = 0x0A, kEnter = 0x0D;
inline constexpr std::uint8_t kEsc = 0x1B, kSpace = 0x20, kCtrlBackspace = 0x7F;
constexpr std::uint8_t CtrlLetter(char letter) { return static_cast<std::uint8_t>(letter & 0x1F); }

// Scan codes of the extended keys, as the BIOS reports them with 00h.
// Ctrl-2 (the null character) comes as an extended key of its own.
inline constexpr std::uint8_t kCtrl2 = 0x03, kShiftTab = 0x0F;
inline constexpr std::uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
inline constexpr std::uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52, kDel = 0x53;
inline constexpr std::uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77, kCtrlPgUp = 0x84, kCtrlUp = 0x8D, kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlIns = 0x92, kCtrlDel = 0x93, kCtrlTab = 0x94;

// F1..F12 alone and with one of Shift, Ctrl and Alt: F1-F10 in one run of
// codes per modifier, F11 and F12 in a later run, added with the 101-key
// keyboard.
enum class Modifier { kNone, kShift, kCtrl, kAlt };
constexpr std::uint8_t FunctionKey(int n, Modifier with = Modifier::kNone) {
  constexpr std::uint8_t kFirst[] = {0x3B, 0x54, 0x5E, 0x68};  // F1
  constexpr std::uint8_t kEleventh[] = {0x85, 0x87, 0x89, 0x8B};  // F11
  const int m = static_cast<int>(with);
  return static_cast<std::uint8_t>(n <= 10 ? kFirst[m] + n - 1 : kEleventh[m] + n - 11);
}

// The scan code of a letter key, which Alt and the letter reports.
constexpr std::uint8_t LetterScan(char letter) {
  constexpr std::uint8_t kScan[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
  };
  return kScan[(letter | 0x20) - 'a'];
}

// The keys a keyboard names rather than types, and the modifiers held with
// them: what each backend translates its host's key names into.
// (Named as on the key caps; the k names above are their codes.)
enum class NamedKey {
  Enter, Esc, Backspace, Tab,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
inline constexpr int kNamedKeys = static_cast<int>(NamedKey::F12) + 1;
// F1..F12 by number.
constexpr NamedKey Function(int n) { return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1); }

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
};

// The key the BIOS gives for a named key pressed with these modifiers. A key
// has codes of its own with some modifiers; of those held, the first in the
// key's order wins (Ctrl before Alt before Shift on the function keys, Shift
// before Ctrl on Tab), and one it has no code with is passed over: Shift-Up
// is Up, Alt-Enter is Enter.
Key Press(NamedKey key, Modifiers held);

// A letter key with Ctrl or Alt: Alt gives the letter's scan code, Ctrl
// 01h..1Ah, Alt first as on a PC. Without either the letter is typed as a
// character, which is the backend's to read: none here.
std::optional<Key> Letter(char letter, Modifiers held);

// Adds a key at the end of the buffer (backends call this).
void Push(Key key);
inline void PushChar(std::uint8_t ascii) { Push({ascii, 0}); }

// Number of keys in the buffer.
int Count();
// Takes the first key; only when Count() > 0.
Key Pop();
void Clear();

}  // namespace pc::keyboard
