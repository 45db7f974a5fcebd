// The page's keyboard events as PC keys.
#include "pc/web/keys.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "pc/cp437.h"

namespace pc::web {
namespace {

using keyboard::NamedKey;

// The named keys by the names keyboard events give them.
constexpr std::pair<std::string_view, NamedKey> kNames[] = {
    {"Enter", NamedKey::Enter},   {"Escape", NamedKey::Esc},       {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},       {"ArrowUp", NamedKey::Up},       {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left}, {"ArrowRight", NamedKey::Right}, {"Home", NamedKey::Home},
    {"End", NamedKey::End},       {"PageUp", NamedKey::PgUp},      {"PageDown", NamedKey::PgDn},
    {"Insert", NamedKey::Ins},    {"Delete", NamedKey::Del},
};

std::optional<NamedKey> Named(std::string_view key) {
  if (key.size() >= 2 && key[0] == 'F' && key.size() <= 3) {
    int n = 0;
    for (const char c : key.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
    if (n >= 1 && n <= 12) return keyboard::Function(n);
  }
  for (const auto& [name, named] : kNames) {
    if (key == name) return named;
  }
  return std::nullopt;
}

}  // namespace

std::optional<keyboard::Key> KeyForEvent(std::string_view key, std::string_view code, int modifiers) {
  // AltGr types the character it gives; browsers report it as Ctrl and Alt too.
  const bool altGraph = (modifiers & kAltGraph) != 0;
  const keyboard::Modifiers held{.shift = (modifiers & kShift) != 0,
                                 .ctrl = (modifiers & kCtrl) != 0 && !altGraph,
                                 .alt = (modifiers & kAlt) != 0 && !altGraph};

  // Ctrl and Alt with a letter go by the key's place, whatever the layout.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z' && (held.ctrl || held.alt)) {
    return keyboard::Letter(code[3], held);
  }
  if (const std::optional<NamedKey> named = Named(key)) return keyboard::Press(*named, held);
  // A character: one code point of UTF-8, typed unless Ctrl or Alt is held.
  const cp437::Utf8Char c = cp437::DecodeUtf8(key);
  if (c.length == 0 || c.length != key.size() || held.ctrl || held.alt) return std::nullopt;
  const int ch = cp437::FromUnicode(c.code);
  if (ch < 0x20) return std::nullopt;
  return keyboard::Key{static_cast<std::uint8_t>(ch), 0};
}

}  // namespace pc::web
