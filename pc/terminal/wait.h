// Where the terminal backend waits: asleep in poll() on the terminal's
// input, the signal pipe and, while a refresh is on its way, the terminal's
// output; and when its input and the signal pipe are read between sleeps.
#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/host_clock.h"

namespace pc::terminal {

inline constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

struct Woken {
  bool readable = false;  // the input or the signal pipe has something (or poll failed)
  bool writable = false;  // the terminal takes more of the pending output
};

// Sleeps until `until` on `clock` (kNoLimit: for as long as it takes) or
// until something arrives: input (where `readInput`), a signal, the output
// `outputFd` writable (-1: none pending). The terminal gone (a hangup on the
// input) ends the run as a hangup does.
Woken Sleep(const clock::HostClock& clock, std::uint64_t until, bool readInput, int outputFd);

// The input and the signal pipe are read when the last sleep found them
// readable (what comes while the program runs wakes the next sleep at once),
// when the program polls for keys, and when no sleep has looked at them for
// a frame: a wait that sleeps would otherwise cost two reads that find
// nothing.
class Looks {
 public:
  // A sleep that ended at `now` found them readable or not.
  void Slept(std::uint64_t now, bool readable) {
    if (readable) due_ = true;
    last_ = now;
  }
  // The next chance reads them.
  void Due() { due_ = true; }
  // Whether they are read at `now` (and that they were).
  bool Take(std::uint64_t now) {
    const bool look = due_ || now >= last_ + clock::kFrameMicros;
    if (look) {
      due_ = false;
      last_ = now;
    }
    return look;
  }

 private:
  bool due_ = true;  // they may hold something
  std::uint64_t last_ = 0;  // when they were read or polled last
};

}  // namespace pc::terminal
