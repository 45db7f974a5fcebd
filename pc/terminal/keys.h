// The terminal's keys as the PC's keyboard BIOS delivers them: characters in
// code page 437, extended keys as 00h and their scan code.
//
// libtermkey splits the input into keys, reading the terminal's own forms from
// the terminfo entry of TERM and knowing the xterm forms besides. A few forms
// that neither covers (the Linux console's F1-F5, rxvt's Ctrl and Shift
// variants) are recognised here from what libtermkey makes of them. Anything
// else it cannot name is swallowed whole, so no part of an escape sequence is
// ever typed into a field.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <termkey.h>

#include "pc/keyboard.h"

namespace pc::terminal {

// How long an Esc waits for the rest of an escape sequence before it counts
// as the Esc key, unless PC_ESCDELAY says otherwise.
inline constexpr int kDefaultEscDelayMs = 50;

class KeyDecoder {
 public:
  // `term` names the terminfo entry (TERM); an unknown one still gets the
  // xterm forms.
  KeyDecoder(const char* term, int escDelayMs);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Decodes the bytes of one read, appending every complete key to `keys`.
  void Feed(std::string_view bytes, std::vector<keyboard::Key>& keys);
  // Whether an incomplete sequence (a lone Esc, say) is held back.
  bool Waiting() const { return waiting_; }
  int escDelayMs() const { return escDelayMs_; }
  // The Esc delay has passed: what is held back counts as it stands.
  void Flush(std::vector<keyboard::Key>& keys);

 private:
  void Take(std::vector<keyboard::Key>& keys, bool force);
  void Map(const TermKeyKey& key, std::vector<keyboard::Key>& keys);

  TermKey* termkey_;
  int escDelayMs_;
  bool waiting_ = false;
  // What the key before introduced, for the forms read here.
  enum class After { kNothing, kLinuxFunction, kSs3, kRxvtShift } after_ = After::kNothing;
  unsigned rxvtNumber_ = 0;
};

}  // namespace pc::terminal
