// The window's key presses as PC keys.
#include "pc/window/keys.h"

#include <string_view>

#include "pc/cp437.h"

namespace pc::window {

namespace {

keyboard::Key Char(std::uint8_t ascii) { return {ascii, 0}; }
keyboard::Key Extended(std::uint8_t scan) { return {0, scan}; }

}  // namespace

std::optional<keyboard::Key> KeyForPress(SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool numLock = (mod & KMOD_NUM) != 0;

  if (sym >= SDLK_a && sym <= SDLK_z) {
    if (alt) return Extended(keyboard::LetterScan(static_cast<char>(sym)));
    if (ctrl) return Char(keyboard::CtrlLetter(static_cast<char>(sym)));
    return std::nullopt;  // typed as text
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    using keyboard::Modifier;
    const Modifier with = ctrl ? Modifier::kCtrl : alt ? Modifier::kAlt : shift ? Modifier::kShift : Modifier::kNone;
    return Extended(keyboard::FunctionKey(static_cast<int>(sym - SDLK_F1) + 1, with));
  }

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
    case SDLK_KP_ENTER: return Char(ctrl ? keyboard::kCtrlEnter : keyboard::kEnter);
    case SDLK_ESCAPE: return Char(keyboard::kEsc);
    case SDLK_BACKSPACE: return Char(ctrl ? keyboard::kCtrlBackspace : keyboard::kBackspace);
    case SDLK_TAB:
      return shift ? Extended(keyboard::kShiftTab) : ctrl ? Extended(keyboard::kCtrlTab) : Char(keyboard::kTab);
    case SDLK_UP: return Extended(ctrl ? keyboard::kCtrlUp : keyboard::kUp);
    case SDLK_DOWN: return Extended(ctrl ? keyboard::kCtrlDown : keyboard::kDown);
    case SDLK_LEFT: return Extended(ctrl ? keyboard::kCtrlLeft : keyboard::kLeft);
    case SDLK_RIGHT: return Extended(ctrl ? keyboard::kCtrlRight : keyboard::kRight);
    case SDLK_HOME: return Extended(ctrl ? keyboard::kCtrlHome : keyboard::kHome);
    case SDLK_END: return Extended(ctrl ? keyboard::kCtrlEnd : keyboard::kEnd);
    case SDLK_PAGEUP: return Extended(ctrl ? keyboard::kCtrlPgUp : keyboard::kPgUp);
    case SDLK_PAGEDOWN: return Extended(ctrl ? keyboard::kCtrlPgDn : keyboard::kPgDn);
    case SDLK_INSERT: return Extended(ctrl ? keyboard::kCtrlIns : keyboard::kIns);
    case SDLK_DELETE: return Extended(ctrl ? keyboard::kCtrlDel : keyboard::kDel);
    default: return std::nullopt;
  }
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
