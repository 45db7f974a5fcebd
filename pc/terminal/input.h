// The terminal's keys for the machine: the bytes a read took decoded into
// the keyboard buffer, a lone Esc the Esc key once its delay has passed,
// and Ctrl-C pressed twice within a second the end of the run.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/typing.h"

namespace pc::terminal {

class Input {
 public:
  static constexpr std::uint64_t kNever = Typist::kNever;

  Input(const char* term, int escDelayMs, KeyForms forms = KeyForms::kTerminals);

  // The bytes of one read at `now` (microseconds on the host's clock): their
  // keys into the keyboard buffer. Ctrl-C is a key, as it was on DOS with
  // Ctrl-Break checking off; pressed again within a second it ends the run
  // (ProgramEnd) on any screen, as an interrupt would.
  void Feed(std::string_view bytes, std::uint64_t now);
  // At `now`: a sequence held back past its delay is let go (a lone Esc is
  // the Esc key).
  void Expire(std::uint64_t now);
  // When what is held back is let go; kNever when nothing is.
  std::uint64_t Deadline() const { return decoder_.Waiting() ? escDeadline_ : kNever; }
  // The bytes read while the program cannot be seen: their keys dropped,
  // whatever is held back let go at once. Whether a Ctrl-C was among them.
  bool Dropped(std::string_view bytes);

 private:
  KeyDecoder decoder_;
  Typist typist_;
  std::vector<keyboard::Key> keys_;
  std::uint64_t escDeadline_ = 0;
};

}  // namespace pc::terminal
