#include "pc/terminal/console_keys.h"

#include <optional>

#include "pc/terminal/characters.h"

namespace pc::terminal {
namespace {

using keyboard::Key;
using keyboard::NamedKey;

std::optional<NamedKey> NamedByVirtualKey(std::uint16_t vk) {
  switch (vk) {
    case console::kReturn: return NamedKey::Enter;
    case console::kEscape: return NamedKey::Esc;
    case console::kBack: return NamedKey::Backspace;
    case console::kTab: return NamedKey::Tab;
    case console::kUp: return NamedKey::Up;
    case console::kDown: return NamedKey::Down;
    case console::kLeft: return NamedKey::Left;
    case console::kRight: return NamedKey::Right;
    case console::kHome: return NamedKey::Home;
    case console::kEnd: return NamedKey::End;
    case console::kPrior: return NamedKey::PgUp;
    case console::kNext: return NamedKey::PgDn;
    case console::kInsert: return NamedKey::Ins;
    case console::kDelete: return NamedKey::Del;
    default:
      if (vk >= console::kF1 && vk <= console::kF12) return keyboard::Function(vk - console::kF1 + 1);
      return std::nullopt;
  }
}

// A console that gives no virtual-key code still gives the make code, which
// names the key on the PC's keyboard (the editing keys share theirs with the
// keypad's, which without Num Lock are those keys).
std::optional<NamedKey> NamedByScan(std::uint16_t scan) {
  switch (scan) {
    case 0x1C: return NamedKey::Enter;
    case 0x01: return NamedKey::Esc;
    case 0x0E: return NamedKey::Backspace;
    case 0x0F: return NamedKey::Tab;
    case keyboard::kUp: return NamedKey::Up;
    case keyboard::kDown: return NamedKey::Down;
    case keyboard::kLeft: return NamedKey::Left;
    case keyboard::kRight: return NamedKey::Right;
    case keyboard::kHome: return NamedKey::Home;
    case keyboard::kEnd: return NamedKey::End;
    case keyboard::kPgUp: return NamedKey::PgUp;
    case keyboard::kPgDn: return NamedKey::PgDn;
    case keyboard::kIns: return NamedKey::Ins;
    case keyboard::kDel: return NamedKey::Del;
    case 0x57: return NamedKey::F11;
    case 0x58: return NamedKey::F12;
    default:
      if (scan >= keyboard::kF1 && scan <= keyboard::kF10) return keyboard::Function(scan - keyboard::kF1 + 1);
      return std::nullopt;
  }
}

bool IsModifier(std::uint16_t vk) {
  constexpr std::uint16_t kCapital = 0x14, kNumLockKey = 0x90, kScroll = 0x91;
  constexpr std::uint16_t kLeftShift = 0xA0, kRightMenu = 0xA5;  // the sided Shift, Ctrl and Alt
  constexpr std::uint16_t kLeftWin = 0x5B, kRightWin = 0x5C;
  return vk == console::kShiftKey || vk == console::kControl || vk == console::kMenu || vk == kCapital ||
         vk == kNumLockKey || vk == kScroll || vk == kLeftWin || vk == kRightWin ||
         (vk >= kLeftShift && vk <= kRightMenu);
}

std::optional<Key> KeyOf(const ConsoleKeyEvent& event) {
  const char16_t ch = event.character;
  if (!event.down) {
    // Alt held while digits are typed on the keypad: the character comes
    // with Alt's release.
    if (event.virtualKey == console::kMenu && ch != 0) return TypedCharacter(ch);
    return std::nullopt;
  }
  if (IsModifier(event.virtualKey)) return std::nullopt;
  const std::uint32_t state = event.controlState;
  keyboard::Modifiers held{.shift = (state & console::kShift) != 0,
                           .ctrl = (state & (console::kLeftCtrl | console::kRightCtrl)) != 0,
                           .alt = (state & (console::kLeftAlt | console::kRightAlt)) != 0};
  // AltGr and a key that types a character: that character.
  const bool altGr = (state & console::kRightAlt) != 0 && (state & console::kLeftCtrl) != 0;
  if (altGr && ch >= 0x20) held.ctrl = held.alt = false;

  std::optional<NamedKey> named = NamedByVirtualKey(event.virtualKey);
  if (!named && event.virtualKey == 0) named = NamedByScan(event.scan);
  if (named) return keyboard::Press(*named, held);

  const std::uint16_t vk = event.virtualKey;
  if ((held.ctrl || held.alt) && vk >= 'A' && vk <= 'Z') return keyboard::Letter(static_cast<char>(vk), held);
  if (held.alt) return std::nullopt;  // Alt and a digit or a sign: no key the programs know
  if (held.ctrl) {
    // Ctrl-2 is the null character, which the BIOS delivers as an extended
    // key; Ctrl and [ \ ] 6 - type the control characters the console gives.
    if (vk == '2') return Key{0, keyboard::kCtrl2};
    if (ch > 0 && ch < 0x20) return Key{static_cast<std::uint8_t>(ch), 0};
    return std::nullopt;
  }
  if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;  // no character, or half of one beyond 437's reach
  if (ch < 0x20) return Key{static_cast<std::uint8_t>(ch), 0};
  return TypedCharacter(ch);
}

}  // namespace

void AppendConsoleKeys(const ConsoleKeyEvent& event, std::vector<keyboard::Key>& keys) {
  const std::optional<Key> key = KeyOf(event);
  if (!key) return;
  const int times = event.down && event.repeat > 1 ? event.repeat : 1;
  for (int k = 0; k < times; ++k) keys.push_back(*key);
}

}  // namespace pc::terminal
