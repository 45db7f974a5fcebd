// The window's key presses as PC keys.
#include "pc/window/keys.h"

#include "pc/cp437.h"

namespace pc::window {

namespace {

keyboard::Key Char(std::uint8_t ascii) { return {ascii, 0}; }
keyboard::Key Extended(std::uint8_t scan) { return {0, scan}; }

// Scan codes of the letter keys a..z, which Alt with a letter reports.
constexpr std::uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

std::optional<keyboard::Key> KeyForPress(SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool numLock = (mod & KMOD_NUM) != 0;

  if (sym >= SDLK_a && sym <= SDLK_z) {
    if (alt) return Extended(kLetterScan[sym - SDLK_a]);
    if (ctrl) return Char(static_cast<std::uint8_t>(sym - SDLK_a + 1));
    return std::nullopt;  // typed as text
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return Extended(static_cast<std::uint8_t>(keyboard::kF1 + (sym - SDLK_F1)));

  // The keypad's cursor keys when Num Lock is off; with it on they type digits.
  if (!numLock) {
    switch (sym) {
      case SDLK_KP_8: sym = SDLK_UP; break;
      case SDLK_KP_2: sym = SDLK_DOWN; break;
      case SDLK_KP_4: sym = SDLK_LEFT; break;
      case SDLK_KP_6: sym = SDLK_RIGHT; break;
      case SDLK_KP_7: sym = SDLK_HOME; break;
      case SDLK_KP_1: sym = SDLK_END; break;
      case SDLK_KP_9: sym = SDLK_PAGEUP; break;
      case SDLK_KP_3: sym = SDLK_PAGEDOWN; break;
      case SDLK_KP_0: sym = SDLK_INSERT; break;
      case SDLK_KP_PERIOD: sym = SDLK_DELETE; break;
      default: break;
    }
  }

  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Char(ctrl ? 0x0A : 0x0D);
    case SDLK_ESCAPE: return Char(0x1B);
    case SDLK_BACKSPACE: return Char(ctrl ? 0x7F : 0x08);
    case SDLK_TAB: return shift ? Extended(0x0F) : Char(0x09);
    case SDLK_F11: return Extended(keyboard::kF11);
    case SDLK_F12: return Extended(keyboard::kF12);
    case SDLK_UP: return Extended(keyboard::kUp);
    case SDLK_DOWN: return Extended(keyboard::kDown);
    case SDLK_LEFT: return Extended(ctrl ? keyboard::kCtrlLeft : keyboard::kLeft);
    case SDLK_RIGHT: return Extended(ctrl ? keyboard::kCtrlRight : keyboard::kRight);
    case SDLK_HOME: return Extended(ctrl ? 0x77 : keyboard::kHome);
    case SDLK_END: return Extended(ctrl ? 0x75 : keyboard::kEnd);
    case SDLK_PAGEUP: return Extended(ctrl ? 0x84 : keyboard::kPgUp);
    case SDLK_PAGEDOWN: return Extended(ctrl ? 0x76 : keyboard::kPgDn);
    case SDLK_INSERT: return Extended(keyboard::kIns);
    case SDLK_DELETE: return Extended(keyboard::kDel);
    default: return std::nullopt;
  }
}

bool TextSuppressed(Uint16 mod) {
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  return !altGr && (mod & (KMOD_CTRL | KMOD_LALT)) != 0;
}

std::string TypedText(const char* utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    const unsigned char lead = *p++;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    const int ch = cp437::FromUnicode(c);
    if (ch >= 0x20) out += static_cast<char>(ch);
  }
  return out;
}

}  // namespace pc::window
