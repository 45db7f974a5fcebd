/*
 * Passes decoded keys to the typist through one list, emptied before each use; Dropped bypasses
 * the typist and only looks for Ctrl-C.
 */
#include "pc/terminal/input.h"

namespace pc::terminal {

Input::Input(const char* term, int escDelayMs, KeyForms forms) : decoder_(term, escDelayMs, forms) {}

void Input::Feed(std::string_view bytes, std::uint64_t now) {
  keys_.clear();
  decoder_.Feed(bytes, keys_);
  typist_.Type(keys_, now);
  // Milliseconds become microseconds: a delay of 25 sets the deadline 25000 after now.
  if (decoder_.Waiting()) escDeadline_ = now + static_cast<std::uint64_t>(decoder_.escDelayMs()) * 1000u;
}

void Input::Expire(std::uint64_t now) {
  if (!decoder_.Waiting() || now < escDeadline_) return;
  keys_.clear();
  decoder_.Flush(keys_);
  typist_.Type(keys_, now);
}

bool Input::Dropped(std::string_view bytes) {
  keys_.clear();
  decoder_.Feed(bytes, keys_);
  decoder_.Flush(keys_);
  return HoldsCtrlC(keys_);
}

}  // namespace pc::terminal
