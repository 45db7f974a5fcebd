// The keys of the terminal, however the host delivers them, typed into the
// keyboard buffer: Ctrl-C is a key, as it was on DOS with Ctrl-Break checking
// off, and pressed twice within a second it ends the run.
#pragma once

#include <csignal>
#include <cstdint>
#include <vector>

#include "pc/keyboard.h"

namespace pc::terminal {

// What an end by Ctrl-C returns, as an interrupt's end does.
inline constexpr int kInterruptedCode = 128 + SIGINT;
// What an end by the terminal going away returns, as a hangup's end does
// (128 + SIGHUP, which is 1 wherever there are hangups).
inline constexpr int kHangupCode = 128 + 1;

class Typist {
 public:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  // A second Ctrl-C within this long of the first ends the run.
  static constexpr std::uint64_t kCtrlCTwiceMicros = 1000000;

  // Types the keys at `now` (microseconds on the host's clock). A Ctrl-C
  // right after a Ctrl-C of less than a second before ends the run
  // (ProgramEnd) on any screen, as an interrupt would.
  void Type(const std::vector<keyboard::Key>& keys, std::uint64_t now);

 private:
  std::uint64_t lastCtrlC_ = kNever;  // the Ctrl-C just before, if the key before was one
};

// Whether a Ctrl-C is among the keys.
bool HoldsCtrlC(const std::vector<keyboard::Key>& keys);

}  // namespace pc::terminal
