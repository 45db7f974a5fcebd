// The window's key presses as PC keys.
#include "pc/window/keys.h"

#include <string_view>

#include "pc/cp437.h"

namespace pc::window {

namespace {

using keyboard::NamedKey;

// The named keys by SDL's names for them.
std::optional<NamedKey> Named(SDL_Keycode sym) {
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return keyboard::Function(static_cast<int>(sym - SDLK_F1) + 1);
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return NamedKey::Enter;
    case SDLK_ESCAPE: return NamedKey::Esc;
    case SDLK_BACKSPACE: return NamedKey::Backspace;
    case SDLK_TAB: return NamedKey::Tab;
    case SDLK_UP: return NamedKey::Up;
    case SDLK_DOWN: return NamedKey::Down;
    case SDLK_LEFT: return NamedKey::Left;
    case SDLK_RIGHT: return NamedKey::Right;
    case SDLK_HOME: return NamedKey::Home;
    case SDLK_END: return NamedKey::End;
    case SDLK_PAGEUP: return NamedKey::PgUp;
    case SDLK_PAGEDOWN: return NamedKey::PgDn;
    case SDLK_INSERT: return NamedKey::Ins;
    case SDLK_DELETE: return NamedKey::Del;
    default: return std::nullopt;
  }
}

// The keypad's cursor keys when Num Lock is off; with it on they type digits.
std::optional<NamedKey> KeypadCursor(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8: return NamedKey::Up;
    case SDLK_KP_2: return NamedKey::Down;
    case SDLK_KP_4: return NamedKey::Left;
    case SDLK_KP_6: return NamedKey::Right;
    case SDLK_KP_7: return NamedKey::Home;
    case SDLK_KP_1: return NamedKey::End;
    case SDLK_KP_9: return NamedKey::PgUp;
    case SDLK_KP_3: return NamedKey::PgDn;
    case SDLK_KP_0: return NamedKey::Ins;
    case SDLK_KP_PERIOD: return NamedKey::Del;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<keyboard::Key> KeyForPress(SDL_Keycode sym, Uint16 mod) {
  // The right Alt is AltGr, which types.
  const keyboard::Modifiers held{
      .shift = (mod & KMOD_SHIFT) != 0, .ctrl = (mod & KMOD_CTRL) != 0, .alt = (mod & KMOD_LALT) != 0};
  // A letter alone is typed as text.
  if (sym >= SDLK_a && sym <= SDLK_z) return keyboard::Letter(static_cast<char>(sym), held);
  std::optional<NamedKey> named = (mod & KMOD_NUM) == 0 ? KeypadCursor(sym) : std::nullopt;
  if (!named) named = Named(sym);
  if (!named) return std::nullopt;
  return keyboard::Press(*named, held);
}

bool TextSuppressed(Uint16 mod) {
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  return !altGr && (mod & (KMOD_CTRL | KMOD_LALT)) != 0;
}

std::string TypedText(const char* utf8) {
  std::string out;
  for (std::string_view text(utf8); !text.empty();) {
    const cp437::Utf8Char c = cp437::DecodeUtf8(text);
    // A malformed byte types nothing; what follows it is read afresh.
    text.remove_prefix(c.length == 0 ? 1 : c.length);
    if (c.length == 0) continue;
    const int ch = cp437::FromUnicode(c.code);
    if (ch >= 0x20) out += static_cast<char>(ch);
  }
  return out;
}

}  // namespace pc::window
