#include "pc/terminal/keys.h"

#include <termkey.h>

#include <optional>

#include "pc/cp437.h"
#include "pc/terminal/characters.h"

namespace pc::terminal {
namespace {

using keyboard::Key;

using keyboard::NamedKey;

constexpr Key Char(std::uint8_t ascii) { return {ascii, 0}; }
constexpr Key Extended(std::uint8_t scan) { return {0, scan}; }

// The arrows in the order of their final bytes A..D (and rxvt's a..d).
constexpr NamedKey kArrows[4] = {NamedKey::Up, NamedKey::Down, NamedKey::Right, NamedKey::Left};

std::optional<NamedKey> EditingKeyOf(TermKeySym sym) {
  switch (sym) {
    case TERMKEY_SYM_UP: return NamedKey::Up;
    case TERMKEY_SYM_DOWN: return NamedKey::Down;
    case TERMKEY_SYM_LEFT: return NamedKey::Left;
    case TERMKEY_SYM_RIGHT: return NamedKey::Right;
    // Find and Select are the VT220's names for the keys at Home and End.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND: return NamedKey::Home;
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT: return NamedKey::End;
    case TERMKEY_SYM_PAGEUP: return NamedKey::PgUp;
    case TERMKEY_SYM_PAGEDOWN: return NamedKey::PgDn;
    case TERMKEY_SYM_INSERT: return NamedKey::Ins;
    case TERMKEY_SYM_DELETE: return NamedKey::Del;
    default: return std::nullopt;
  }
}

// The key a "CSI n ~" sequence stands for.
struct TildeKey {
  bool function;  // F-key number, else an editing key
  int number;
  TermKeySym sym;
};

std::optional<TildeKey> TildeKeyOf(long n) {
  switch (n) {
    case 1: case 7: return TildeKey{false, 0, TERMKEY_SYM_HOME};
    case 2: return TildeKey{false, 0, TERMKEY_SYM_INSERT};
    case 3: return TildeKey{false, 0, TERMKEY_SYM_DELETE};
    case 4: case 8: return TildeKey{false, 0, TERMKEY_SYM_END};
    case 5: return TildeKey{false, 0, TERMKEY_SYM_PAGEUP};
    case 6: return TildeKey{false, 0, TERMKEY_SYM_PAGEDOWN};
    case 11: case 12: case 13: case 14: case 15: return TildeKey{true, static_cast<int>(n - 10), {}};
    case 17: case 18: case 19: case 20: case 21: return TildeKey{true, static_cast<int>(n - 11), {}};
    case 23: case 24: return TildeKey{true, static_cast<int>(n - 12), {}};
    default: return std::nullopt;
  }
}

// F1-F12 alone, with Shift, Ctrl or Alt.
std::optional<Key> FunctionKey(int n, bool shift, bool ctrl, bool alt) {
  // Terminfo numbers the shifted keys on: F13-F24 are Shift-F1..F12, then
  // Ctrl, Ctrl-Shift and Alt.
  if (n > 12 && n <= 60) {
    const int group = (n - 1) / 12;
    n = (n - 1) % 12 + 1;
    shift = shift || group == 1 || group == 3;
    ctrl = ctrl || group == 2 || group == 3;
    alt = alt || group == 4;
  }
  // Ctrl and Alt together give no function key here.
  if (n < 1 || n > 12 || (ctrl && alt)) return std::nullopt;
  return keyboard::Press(keyboard::Function(n), {.shift = shift, .ctrl = ctrl, .alt = alt});
}

// Alt with an editing key gives no key here.
std::optional<Key> EditingKeyWith(TermKeySym sym, bool shift, bool ctrl, bool alt) {
  const auto key = EditingKeyOf(sym);
  if (!key || alt) return std::nullopt;
  return keyboard::Press(*key, {.shift = shift, .ctrl = ctrl});
}

std::optional<Key> Tilde(long n, bool shift, bool ctrl) {
  const auto key = TildeKeyOf(n);
  if (!key) return std::nullopt;
  if (key->function) return FunctionKey(key->number, shift, ctrl, false);
  return EditingKeyWith(key->sym, shift, ctrl, false);
}

std::optional<Key> Keysym(TermKeySym sym, bool shift, bool ctrl, bool alt) {
  if (auto key = EditingKeyWith(sym, shift, ctrl, alt)) return key;
  if (sym == TERMKEY_SYM_ESCAPE) return keyboard::Press(NamedKey::Esc, {});  // Esc Esc is one Esc
  // Alt with any other key gives no key here.
  if (alt) return std::nullopt;
  const keyboard::Modifiers held{.shift = shift, .ctrl = ctrl};
  switch (sym) {
    // The terminal's backspace (7Fh or 08h) is the PC's 08h; Ctrl-Backspace 7Fh.
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return keyboard::Press(NamedKey::Backspace, held);
    case TERMKEY_SYM_TAB: return keyboard::Press(NamedKey::Tab, held);
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return keyboard::Press(NamedKey::Enter, held);
    case TERMKEY_SYM_SPACE: return Char(keyboard::kSpace);
    case TERMKEY_SYM_KPPLUS: return Char('+');
    case TERMKEY_SYM_KPMINUS: return Char('-');
    case TERMKEY_SYM_KPMULT: return Char('*');
    case TERMKEY_SYM_KPDIV: return Char('/');
    case TERMKEY_SYM_KPCOMMA: return Char(',');
    case TERMKEY_SYM_KPPERIOD: return Char('.');
    case TERMKEY_SYM_KPEQUALS: return Char('=');
    default: break;
  }
  if (sym >= TERMKEY_SYM_KP0 && sym <= TERMKEY_SYM_KP9) {
    return Char(static_cast<std::uint8_t>('0' + (sym - TERMKEY_SYM_KP0)));
  }
  return std::nullopt;
}

std::optional<Key> Character(long codepoint, bool ctrl, bool alt) {
  if (alt) return std::nullopt;
  if (ctrl) {
    // Ctrl-Space and Ctrl-@ give the null character, which the BIOS
    // delivers as an extended key with scan code 3.
    if (codepoint == ' ' || codepoint == '@' || codepoint == '2') return Extended(keyboard::kCtrl2);
    // A terminal sends 0Ah for the keypad's Enter (and for Ctrl-J, which
    // rarely anyone means); the programs know Enter as 0Dh.
    if (codepoint == 'j' || codepoint == 'J') return Char(keyboard::kEnter);
    if ((codepoint >= 'a' && codepoint <= 'z') || (codepoint >= '[' && codepoint <= '_')) {
      return Char(static_cast<std::uint8_t>(codepoint & 0x1F));
    }
    if (codepoint >= 'A' && codepoint <= 'Z') return Char(static_cast<std::uint8_t>(codepoint & 0x1F));
    return std::nullopt;
  }
  if (codepoint <= 0 || codepoint > 0x10FFFF) return std::nullopt;
  return TypedCharacter(static_cast<char32_t>(codepoint));
}

}  // namespace

KeyDecoder::KeyDecoder(const char* term, int escDelayMs, KeyForms forms)
    : term_(term != nullptr && *term != '\0' ? term : "xterm"), escDelayMs_(escDelayMs), forms_(forms) {}

// Reading the terminfo entry and building libtermkey's tables takes about as
// long as the rest of the program's own start: it is done when the first
// keys arrive, so that the first screen does not wait for it.
TermKey* KeyDecoder::Termkey() {
  if (termkey_ != nullptr) return termkey_;
  termkey_ = termkey_new_abstract(term_.c_str(), TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_NOTERMIOS);
  if (termkey_ == nullptr) {
    termkey_ = termkey_new_abstract("xterm", TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_NOTERMIOS);
  }
  termkey_set_waittime(termkey_, escDelayMs_);
  return termkey_;
}

KeyDecoder::~KeyDecoder() {
  if (termkey_ != nullptr) termkey_destroy(termkey_);
}

// The splitter in front of libtermkey.
namespace {

// Longer sequences are no key: they are followed to their end, not kept.
constexpr std::size_t kLongestKey = 32;
// Digits of the largest number a key sequence carries (a CSI u code point).
constexpr std::size_t kLongestNumber = 7;

bool IsContinuation(std::uint8_t b) { return b >= 0x80 && b < 0xC0; }

// Parameter bytes of the forms libtermkey reads correctly: decimal numbers of
// a few digits, separated by semicolons, without a private marker.
bool PlainParameters(std::string_view params) {
  std::size_t digits = 0;
  for (char c : params) {
    if (c == ';') {
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kLongestNumber) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
  for (char c : bytes) Step(static_cast<std::uint8_t>(c), keys);
  Hand({}, keys);
}

void KeyDecoder::Flush(std::vector<Key>& keys) {
  const bool lone = state_ == State::kEsc;
  state_ = State::kGround;
  Hand(lone ? std::string_view("\x1b", 1) : std::string_view(), keys);
}

void KeyDecoder::Begin(State state, std::string_view introducer) {
  state_ = state;
  sequence_.assign(introducer);
  kept_ = true;
  utf8Left_ = 0;
}

void KeyDecoder::Keep(std::uint8_t b) {
  if (sequence_.size() < kLongestKey) {
    sequence_ += static_cast<char>(b);
  } else {
    kept_ = false;
  }
}

void KeyDecoder::Ground(std::uint8_t b) {
  state_ = State::kGround;
  if (b == 0x1B) return Begin(State::kEsc, "\x1b");
  if (b < 0x80) {
    plain_ += static_cast<char>(b);
    return;
  }
  // A byte 80h-9Fh that does not continue a character is a C1 control, as
  // libtermkey itself reads 9Bh and 8Fh in UTF-8 mode. The sequences get
  // their ESC forms, which are all libtermkey is handed.
  switch (b) {
    case 0x9B: return Begin(State::kCsi, "\x1b[");
    case 0x8F: return Begin(State::kSs3, "\x1bO");
    case 0x90: case 0x98: case 0x9D: case 0x9E: case 0x9F: return Begin(State::kString, {});
    default: break;
  }
  const int tail = cp437::Utf8Tail(b);
  if (tail < 0) return;  // other C1 controls, stray or impossible bytes: dropped
  Begin(State::kUtf8, {});
  sequence_ += static_cast<char>(b);
  utf8Left_ = tail;
}

void KeyDecoder::Step(std::uint8_t b, std::vector<Key>& keys) {
  switch (state_) {
    case State::kGround:
      return Ground(b);

    case State::kUtf8:
      if (!IsContinuation(b)) return Ground(b);  // the broken character is dropped
      sequence_ += static_cast<char>(b);
      if (--utf8Left_ == 0) {
        plain_ += sequence_;
        state_ = State::kGround;
      }
      return;

    case State::kEsc:
      switch (b) {
        case '[': return Begin(State::kCsi, "\x1b[");
        case 'O': return Begin(State::kSs3, "\x1bO");
        case 'P': case ']': case 'X': case '^': case '_': return Begin(State::kString, {});
        default: break;
      }
      if (b >= 0x20 && b < 0x30) return Begin(State::kEscIntermediate, {});
      if (b >= 0x80) {
        // Alt and a character beyond ASCII: no PC key, swallowed whole. Before
        // anything else the Esc is dropped and the byte read afresh.
        const int tail = cp437::Utf8Tail(b);
        if (tail < 0) return Ground(b);
        state_ = State::kEscUtf8;
        utf8Left_ = tail;
        return;
      }
      // ESC and one byte: Alt and a key, or Esc Esc.
      state_ = State::kGround;
      sequence_ = "\x1b";
      sequence_ += static_cast<char>(b);
      return Hand(sequence_, keys);

    case State::kEscUtf8:
      if (!IsContinuation(b)) return Ground(b);
      if (--utf8Left_ == 0) state_ = State::kGround;
      return;

    case State::kEscIntermediate:
      if (b >= 0x20 && b < 0x30) return;
      if (b >= 0x30 && b < 0x7F) {
        state_ = State::kGround;  // a complete escape sequence, no key
        return;
      }
      return Ground(b);

    case State::kCsi:
      if (b == '[' && sequence_.size() == 2) return Begin(State::kCsiLinux, "\x1b[[");
      if (b >= 0x20 && b < 0x7F) {
        Keep(b);
        if (b >= 0x40) return EndCsi(keys);
        // rxvt's Shift keys end in '$', an intermediate byte: CSI, one number,
        // '$' is taken as a whole key.
        if (b == '$' && kept_ && sequence_.size() > 3 &&
            sequence_.find_first_not_of("0123456789", 2) == sequence_.size() - 1) {
          return EndCsi(keys);
        }
        return;
      }
      // A byte that cannot be part of it ends the sequence, which is dropped;
      // the byte is read afresh.
      return Ground(b);

    case State::kCsiLinux:
      if (b >= 'A' && b <= 'E') {
        state_ = State::kGround;
        sequence_ += static_cast<char>(b);
        return Hand(sequence_, keys);
      }
      return Ground(b);  // CSI [ alone ends at its final '['

    case State::kSs3:
      if (b >= 0x30 && b < 0x7F) {
        Keep(b);
        if (b >= 0x40) EndSs3(keys);
        return;
      }
      return Ground(b);

    case State::kString:
      // A string ends at ST (ESC \ or 9Ch) or BEL, and CAN or SUB cancel it.
      // 9Ch within a character is part of the character.
      if (utf8Left_ > 0 && IsContinuation(b)) {
        --utf8Left_;
        return;
      }
      utf8Left_ = 0;
      if (b == 0x07 || b == 0x9C || b == 0x18 || b == 0x1A) {
        state_ = State::kGround;
      } else if (b == 0x1B) {
        state_ = State::kStringEsc;
      } else if (const int tail = cp437::Utf8Tail(b); tail > 0) {
        utf8Left_ = tail;
      }
      return;

    case State::kStringEsc:
      if (b == '\\') {
        state_ = State::kGround;
        return;
      }
      // Any other sequence ends the string and begins anew.
      Begin(State::kEsc, "\x1b");
      return Step(b, keys);
  }
}

void KeyDecoder::EndCsi(std::vector<Key>& keys) {
  state_ = State::kGround;
  if (!kept_) return;
  const char final = sequence_.back();
  const std::string_view params = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  if (final == '$') {
    // rxvt's Shift form, in the form libtermkey reads: CSI n ; 2 ~.
    Hand("\x1b[" + std::string(params) + ";2~", keys);
    return;
  }
  // Intermediates, private markers (reports, never keys) and long numbers
  // are beyond libtermkey, and so is a final other than a letter without its
  // first number (it reads what the sequence before left). Mouse reports are
  // no keys.
  if (!PlainParameters(params) || final == 'M') return;
  if (forms_ == KeyForms::kBoardClients && params.empty()) {
    // A board client's editing keys, in the forms libtermkey reads.
    switch (final) {
      case 'K': return Hand("\x1b[4~", keys);
      case '@': return Hand("\x1b[2~", keys);
      case 'V': return Hand("\x1b[5~", keys);
      case 'U': return Hand("\x1b[6~", keys);
      default: break;
    }
  }
  const bool letter = (final >= 'A' && final <= 'Z') || (final >= 'a' && final <= 'z');
  if ((!letter || final == 'u') && (params.empty() || params[0] == ';')) return;
  Hand(sequence_, keys);
}

void KeyDecoder::EndSs3(std::vector<Key>& keys) {
  state_ = State::kGround;
  if (!kept_) return;
  const char final = sequence_.back();
  const std::string_view params = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  if (params.empty()) {
    if (forms_ == KeyForms::kBoardClients && final == 't') return Hand("\x1b[15~", keys);  // a board client's F5
    return Hand(sequence_, keys);
  }
  // SS3 with a modifier (ESC O 5 D, ESC O 1;5 P): libtermkey reads only the
  // CSI form of it.
  if (!PlainParameters(params) || std::string_view("ABCDFHPQRS").find(final) == std::string_view::npos) return;
  std::string csi = "\x1b[";
  if (params.find(';') == std::string_view::npos) csi += "1;";
  csi += params;
  csi += final;
  Hand(csi, keys);
}

void KeyDecoder::Hand(std::string_view sequence, std::vector<Key>& keys) {
  if (!plain_.empty()) {
    Push(plain_, keys);
    plain_.clear();
  }
  if (!sequence.empty()) Push(sequence, keys);
}

void KeyDecoder::Push(std::string_view bytes, std::vector<Key>& keys) {
  TermKey* termkey = Termkey();
  // Everything handed over is complete: what libtermkey still holds once all
  // of it is in counts as it stands.
  while (!bytes.empty()) {
    const std::size_t taken = termkey_push_bytes(termkey, bytes.data(), bytes.size());
    bytes.remove_prefix(taken);
    Take(keys, false);
    if (taken == 0) break;  // cannot happen with keys taken out; never spin
  }
  Take(keys, true);
}

void KeyDecoder::Take(std::vector<Key>& keys, bool force) {
  after_ = After::kNothing;
  for (;;) {
    TermKeyKey key;
    const TermKeyResult result = force ? termkey_getkey_force(termkey_, &key) : termkey_getkey(termkey_, &key);
    if (result != TERMKEY_RES_KEY) return;
    Map(key, keys);
  }
}

void KeyDecoder::Map(const TermKeyKey& key, std::vector<Key>& keys) {
  const bool shift = (key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0;
  const bool alt = (key.modifiers & TERMKEY_KEYMOD_ALT) != 0;
  const bool ctrl = (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  const After after = after_;
  after_ = After::kNothing;
  std::optional<Key> result;

  switch (key.type) {
    case TERMKEY_TYPE_UNICODE: {
      const long c = key.code.codepoint;
      if (key.modifiers == 0) {
        // The second half of a form libtermkey did not know.
        if (after == After::kLinuxFunction && c >= 'A' && c <= 'E') {
          result = FunctionKey(static_cast<int>(c - 'A' + 1), false, false, false);
          break;
        }
        if (after == After::kSs3 && c >= 'a' && c <= 'd') {  // rxvt's Ctrl-arrows
          result = keyboard::Press(kArrows[c - 'a'], {.ctrl = true});
          break;
        }
      }
      if (alt && !ctrl && !shift && c == 'O') {
        after_ = After::kSs3;
        return;
      }
      result = Character(c, ctrl, alt);
      break;
    }
    case TERMKEY_TYPE_KEYSYM:
      result = Keysym(key.code.sym, shift, ctrl, alt);
      break;
    case TERMKEY_TYPE_FUNCTION:
      result = FunctionKey(key.code.number, shift, ctrl, alt);
      break;
    case TERMKEY_TYPE_UNKNOWN_CSI: {
      long args[16];
      std::size_t nargs = 16;
      unsigned long command = 0;
      if (termkey_interpret_csi(termkey_, &key, args, &nargs, &command) != TERMKEY_RES_KEY) break;
      if (command == '[' && nargs == 0) {
        after_ = After::kLinuxFunction;  // the Linux console's F1-F5: CSI [ A..E
        return;
      }
      // rxvt puts the modifier in the final: ^ Ctrl, @ Ctrl-Shift.
      if ((command == '^' || command == '@') && nargs == 1) {
        result = Tilde(args[0], command == '@', true);
        break;
      }
      // rxvt's Shift-arrows, CSI a..d.
      if (command >= 'a' && command <= 'd' && nargs == 0) {
        result = keyboard::Press(kArrows[command - 'a'], {.shift = true});
      }
      break;
    }
    default:  // mouse, position and mode reports, unknown sequences
      break;
  }
  if (result) keys.push_back(*result);
}

}  // namespace pc::terminal
