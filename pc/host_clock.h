// The host's clock for the backends that run in real time: microseconds on
// its monotonic clock since the machine's start, which the backend sets.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc::clock {

class HostClock {
 public:
  HostClock() { Restart(); }

  // From now on the time counts from 0.
  void Restart() { start_ = std::chrono::steady_clock::now(); }
  // Microseconds since the last restart.
  std::uint64_t Micros() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace pc::clock
