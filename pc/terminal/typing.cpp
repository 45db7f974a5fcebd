/*
 * Feeds keys to the keyboard buffer in order, remembering the last Ctrl-C between calls so a pair
 * split over two batches still counts.
 */
#include "pc/terminal/typing.h"

#include <algorithm>

#include "pc/end.h"

namespace pc::terminal {
namespace {

bool IsCtrlC(const keyboard::Key& key) { return key.ascii == keyboard::CtrlLetter('C'); }

}  // namespace

void Typist::Type(const std::vector<keyboard::Key>& keys, std::uint64_t now) {
  for (const keyboard::Key& key : keys) {
    if (IsCtrlC(key)) {
      // Two in one batch share `now`: the difference is 0, ending the run.
      if (lastCtrlC_ != kNever && now - lastCtrlC_ <= kCtrlCTwiceMicros) throw ProgramEnd{kInterruptedCode, {}};
      lastCtrlC_ = now;
    } else {
      lastCtrlC_ = kNever;
    }
    keyboard::Push(key);
  }
}

bool HoldsCtrlC(const std::vector<keyboard::Key>& keys) { return std::any_of(keys.begin(), keys.end(), IsCtrlC); }

}  // namespace pc::terminal
