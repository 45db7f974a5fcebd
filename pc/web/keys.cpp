// The page's keyboard events as PC keys.
#include "pc/web/keys.h"

#include <cstdint>
#include <string_view>

#include "pc/cp437.h"

namespace pc::web {
namespace {

keyboard::Key Char(std::uint8_t ascii) { return {ascii, 0}; }
keyboard::Key Extended(std::uint8_t scan) { return {0, scan}; }

struct Named {
  std::string_view name;
  std::uint8_t plain, withCtrl;
};
// The cursor block by the names keyboard events give its keys.
constexpr Named kCursorKeys[] = {
    {"ArrowUp", keyboard::kUp, keyboard::kCtrlUp},       {"ArrowDown", keyboard::kDown, keyboard::kCtrlDown},
    {"ArrowLeft", keyboard::kLeft, keyboard::kCtrlLeft}, {"ArrowRight", keyboard::kRight, keyboard::kCtrlRight},
    {"Home", keyboard::kHome, keyboard::kCtrlHome},      {"End", keyboard::kEnd, keyboard::kCtrlEnd},
    {"PageUp", keyboard::kPgUp, keyboard::kCtrlPgUp},    {"PageDown", keyboard::kPgDn, keyboard::kCtrlPgDn},
    {"Insert", keyboard::kIns, keyboard::kCtrlIns},      {"Delete", keyboard::kDel, keyboard::kCtrlDel},
};

}  // namespace

std::optional<keyboard::Key> KeyForEvent(std::string_view key, std::string_view code, int modifiers) {
  // AltGr types the character it gives; browsers report it as Ctrl and Alt too.
  const bool altGraph = (modifiers & kAltGraph) != 0;
  const bool ctrl = (modifiers & kCtrl) != 0 && !altGraph;
  const bool alt = (modifiers & kAlt) != 0 && !altGraph;
  const bool shift = (modifiers & kShift) != 0;

  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z' && (ctrl || alt)) {
    const char letter = code[3];
    return alt ? Extended(keyboard::LetterScan(letter)) : Char(keyboard::CtrlLetter(letter));
  }
  if (key.size() >= 2 && key[0] == 'F' && key.size() <= 3) {
    int n = 0;
    for (const char c : key.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
    if (n >= 1 && n <= 12) {
      using keyboard::Modifier;
      const Modifier with = ctrl ? Modifier::kCtrl : alt ? Modifier::kAlt : shift ? Modifier::kShift : Modifier::kNone;
      return Extended(keyboard::FunctionKey(n, with));
    }
  }
  if (key == "Enter") return Char(ctrl ? keyboard::kCtrlEnter : keyboard::kEnter);
  if (key == "Escape") return Char(keyboard::kEsc);
  if (key == "Backspace") return Char(ctrl ? keyboard::kCtrlBackspace : keyboard::kBackspace);
  if (key == "Tab") return shift ? Extended(keyboard::kShiftTab) : ctrl ? Extended(keyboard::kCtrlTab) : Char(keyboard::kTab);
  for (const Named& named : kCursorKeys) {
    if (key == named.name) return Extended(ctrl ? named.withCtrl : named.plain);
  }
  // A character: one code point of UTF-8, typed unless Ctrl or Alt is held.
  const cp437::Utf8Char c = cp437::DecodeUtf8(key);
  if (c.length == 0 || c.length != key.size() || ctrl || alt) return std::nullopt;
  const int ch = cp437::FromUnicode(c.code);
  if (ch < 0x20) return std::nullopt;
  return Char(static_cast<std::uint8_t>(ch));
}

}  // namespace pc::web
