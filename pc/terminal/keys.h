// The terminal's keys as the PC's keyboard BIOS delivers them: characters in
// code page 437, extended keys as 00h and their scan code.
//
// The input is first split here into control sequences by the rules of
// ECMA-48 (CSI: parameter bytes 30h-3Fh, intermediates 20h-2Fh, a final byte
// 40h-7Eh; SS3; the strings OSC, DCS, APC, PM and SOS up to ST or BEL), in
// their ESC and 8-bit forms, and into plain characters. libtermkey then gets
// only whole sequences of the forms it reads correctly: it reads past its
// tables on a CSI with intermediate bytes or a private marker, and it stalls on
// a sequence longer than its buffer. Every other sequence is swallowed whole,
// however long, so no part of one is ever typed into a field; one left
// unfinished is dropped once the input pauses for the Esc delay. A byte
// 80h-9Fh is a C1 control only where it does not continue a UTF-8 character.
//
// libtermkey reads the terminal's own forms from the terminfo entry of TERM
// and knows the xterm forms besides. A few forms that neither covers (the
// Linux console's F1-F5, rxvt's Ctrl and Shift variants) are recognised here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <termkey.h>

#include "pc/keyboard.h"

namespace pc::terminal {

// The forms of keys read besides the terminals' own. Board clients
// (ANSI-BBS) send End as CSI K, Insert as CSI @, PgUp and PgDn as CSI V and
// CSI U, and F5 as SS3 t, which are no keys (or others) from a terminal.
enum class KeyForms { kTerminals, kBoardClients };

class KeyDecoder {
 public:
  // `term` names the terminfo entry (TERM); an unknown one still gets the
  // xterm forms.
  KeyDecoder(const char* term, int escDelayMs, KeyForms forms = KeyForms::kTerminals);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Decodes the bytes of one read, appending every complete key to `keys`.
  void Feed(std::string_view bytes, std::vector<keyboard::Key>& keys);
  // Whether an incomplete sequence (a lone Esc, say) is held back.
  bool Waiting() const { return state_ != State::kGround; }
  int escDelayMs() const { return escDelayMs_; }
  // The Esc delay has passed: a lone Esc counts as the Esc key, any other
  // unfinished sequence or character is dropped.
  void Flush(std::vector<keyboard::Key>& keys);

 private:
  enum class State {
    kGround,
    kUtf8,             // inside a character: utf8Left_ bytes to come
    kEsc,              // after ESC
    kEscUtf8,          // ESC and a character (Alt and a letter beyond ASCII)
    kEscIntermediate,  // ESC, intermediates, until a final 30h-7Eh
    kCsi,
    kCsiLinux,         // CSI [, the Linux console's F1-F5
    kSs3,
    kString,           // OSC, DCS, APC, PM, SOS
    kStringEsc,        // an ESC inside a string: ST, or a new sequence
  };

  void Step(std::uint8_t b, std::vector<keyboard::Key>& keys);
  void Ground(std::uint8_t b);
  void Begin(State state, std::string_view introducer);
  void Keep(std::uint8_t b);
  void EndCsi(std::vector<keyboard::Key>& keys);
  void EndSs3(std::vector<keyboard::Key>& keys);
  // Hands libtermkey the plain characters gathered so far, then `sequence`.
  void Hand(std::string_view sequence, std::vector<keyboard::Key>& keys);
  void Push(std::string_view bytes, std::vector<keyboard::Key>& keys);
  void Take(std::vector<keyboard::Key>& keys, bool force);
  void Map(const TermKeyKey& key, std::vector<keyboard::Key>& keys);

  // libtermkey's instance, made on first use.
  TermKey* Termkey();

  std::string term_;
  TermKey* termkey_ = nullptr;
  int escDelayMs_;
  KeyForms forms_;
  State state_ = State::kGround;
  // The sequence read so far, as long as it is short enough to be a key
  // (kept_); a longer one is only followed to its end.
  std::string sequence_;
  bool kept_ = true;
  int utf8Left_ = 0;
  // Plain characters (complete ones only) not yet handed to libtermkey.
  std::string plain_;
  // What the key before introduced, for the forms read here.
  enum class After { kNothing, kLinuxFunction, kSs3 } after_ = After::kNothing;
};

}  // namespace pc::terminal
