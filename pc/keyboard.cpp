/*
 * Turns key presses into the codes the BIOS reports and queues them first in, first out. Press
 * looks a named key up in a constant table and picks the code for the modifiers held; Letter works
 * its codes out without that table. Neither touches the queue: a key they return has to go through
 * Push before Pop can find it. The queue is one deque for the whole process, with no lock and no
 * size limit.
 */
#include "pc/keyboard.h"

#include <deque>

namespace pc::keyboard {
namespace {

std::deque<Key> g_buffer;

constexpr Key Char(std::uint8_t ascii) { return {ascii, 0}; }
constexpr Key Extended(std::uint8_t scan) { return {0, scan}; }

struct Variant {
  Modifier held = Modifier::kNone;  // kNone: no variant
  Key key;
};
// A named key's code alone, then its codes with the modifiers it has one
// with, in the order they win when several are held.
struct Codes {
  NamedKey key;
  Key plain;
  // Places left out stay kNone, for which Holds is false, so Press passes over them.
  Variant with[3] = {};
};

constexpr Codes Editing(NamedKey key, std::uint8_t plain, std::uint8_t ctrl) {
  return {key, Extended(plain), {{Modifier::kCtrl, Extended(ctrl)}}};
}

constexpr Codes F(int n) {
  // F(3) is 3Dh alone, 60h with Ctrl (5Eh + 2), 6Ah with Alt and 56h with Shift.
  return {Function(n), Extended(FunctionKey(n)),
          {{Modifier::kCtrl, Extended(FunctionKey(n, Modifier::kCtrl))},
           {Modifier::kAlt, Extended(FunctionKey(n, Modifier::kAlt))},
           {Modifier::kShift, Extended(FunctionKey(n, Modifier::kShift))}}};
}

constexpr Codes kCodes[] = {
    {NamedKey::Enter, Char(kEnter), {{Modifier::kCtrl, Char(kCtrlEnter)}}},
    {NamedKey::Esc, Char(kEsc)},
    {NamedKey::Backspace, Char(kBackspace), {{Modifier::kCtrl, Char(kCtrlBackspace)}}},
    {NamedKey::Tab, Char(kTab), {{Modifier::kShift, Extended(kShiftTab)}, {Modifier::kCtrl, Extended(kCtrlTab)}}},
    Editing(NamedKey::Up, kUp, kCtrlUp),
    Editing(NamedKey::Down, kDown, kCtrlDown),
    Editing(NamedKey::Left, kLeft, kCtrlLeft),
    Editing(NamedKey::Right, kRight, kCtrlRight),
    Editing(NamedKey::Home, kHome, kCtrlHome),
    Editing(NamedKey::End, kEnd, kCtrlEnd),
    Editing(NamedKey::PgUp, kPgUp, kCtrlPgUp),
    Editing(NamedKey::PgDn, kPgDn, kCtrlPgDn),
    Editing(NamedKey::Ins, kIns, kCtrlIns),
    Editing(NamedKey::Del, kDel, kCtrlDel),
    F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), F(11), F(12),
};

// Every named key has its row, at its own place.
constexpr bool InOrder() {
  int i = 0;
  for (const Codes& codes : kCodes) {
    // Press indexes the table by the key's number without a check, so a row out of place would
    // give another key's codes.
    if (static_cast<int>(codes.key) != i++) return false;
  }
  // Catches a table that stops short, which the loop alone would pass.
  return i == kNamedKeys;
}
static_assert(InOrder());

bool Holds(Modifiers held, Modifier modifier) {
  switch (modifier) {
    case Modifier::kShift: return held.shift;
    case Modifier::kCtrl: return held.ctrl;
    case Modifier::kAlt: return held.alt;
    case Modifier::kNone: break;
  }
  return false;
}

}  // namespace

Key Press(NamedKey key, Modifiers held) {
  const Codes& codes = kCodes[static_cast<int>(key)];
  for (const Variant& variant : codes.with) {
    if (Holds(held, variant.held)) return variant.key;
  }
  return codes.plain;
}

std::optional<Key> Letter(char letter, Modifiers held) {
  if (held.alt) return Extended(LetterScan(letter));
  // The low five bits drop the case: 'c' (63h) and 'C' (43h) both give 03h.
  if (held.ctrl) return Char(CtrlLetter(letter));
  return std::nullopt;
}

void Push(Key key) { g_buffer.push_back(key); }
int Count() { return static_cast<int>(g_buffer.size()); }

Key Pop() {
  const Key key = g_buffer.front();
  g_buffer.pop_front();
  return key;
}

void Clear() { g_buffer.clear(); }

}  // namespace pc::keyboard
