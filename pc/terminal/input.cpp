#include "pc/terminal/input.h"

#include "pc/end.h"

namespace pc::terminal {

Input::Input(const char* term, int escDelayMs, KeyForms forms) : decoder_(term, escDelayMs, forms) {}

void Input::Feed(std::string_view bytes, std::uint64_t now) {
  keys_.clear();
  decoder_.Feed(bytes, keys_);
  Type(now);
  if (decoder_.Waiting()) escDeadline_ = now + static_cast<std::uint64_t>(decoder_.escDelayMs()) * 1000u;
}

void Input::Expire(std::uint64_t now) {
  if (!decoder_.Waiting() || now < escDeadline_) return;
  keys_.clear();
  decoder_.Flush(keys_);
  Type(now);
}

bool Input::Dropped(std::string_view bytes) {
  keys_.clear();
  decoder_.Feed(bytes, keys_);
  decoder_.Flush(keys_);
  for (const keyboard::Key& key : keys_) {
    if (key.ascii == keyboard::CtrlLetter('C')) return true;
  }
  return false;
}

void Input::Type(std::uint64_t now) {
  for (const keyboard::Key& key : keys_) {
    if (key.ascii == keyboard::CtrlLetter('C')) {
      if (lastCtrlC_ != kNever && now - lastCtrlC_ <= kCtrlCTwiceMicros) throw ProgramEnd{kInterruptedCode, {}};
      lastCtrlC_ = now;
    } else {
      lastCtrlC_ = kNever;
    }
    keyboard::Push(key);
  }
}

}  // namespace pc::terminal
