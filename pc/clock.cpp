#include "pc/clock.h"

#include <algorithm>

#include "pc/backend.h"
#include "pc/detail.h"
#include "pc/keyboard.h"

namespace pc::clock {
namespace {

// A time the program has been shown the machine at, ahead of the backend's
// clock; 0 when none. The sleep to it is made when the program next looks.
std::uint64_t g_ahead = 0;

// The sound rendered ahead for a device is topped up as the program goes to
// sleep (once a frame in a retrace wait: after the retrace's picture is
// shown and the program's frame is done, so that it never holds up a
// frame); a longer wait is cut into pieces as short as the ring needs.
// Without a device, the machine pulls the sound as its clock advances.
void SleepUntil(std::uint64_t t, bool wakeOnKey) {
  for (;;) {
    detail::AudioTopUp(CurrentBackend().Now());
    const std::uint64_t until = std::min(t, detail::AudioTopUpDue());
    CurrentBackend().WaitUntil(until, wakeOnKey);
    const std::uint64_t now = CurrentBackend().Now();
    detail::AudioCatchUp(now);
    if (until == t || now >= t || (wakeOnKey && keyboard::Count() > 0)) return;
  }
}

// Sleeps until the time the program has already been shown.
void Settle() {
  if (g_ahead == 0) return;
  const std::uint64_t ahead = g_ahead;
  g_ahead = 0;
  if (CurrentBackend().Now() < ahead) SleepUntil(ahead, false);
}

}  // namespace

std::uint64_t Now() {
  Settle();
  return CurrentBackend().Now();
}

void WaitUntil(std::uint64_t t, bool wakeOnKey) {
  // A plain wait past the time shown covers the sleep to it.
  if (!wakeOnKey && t >= g_ahead) g_ahead = 0;
  Settle();
  SleepUntil(t, wakeOnKey);
}

}  // namespace pc::clock

namespace pc::detail {

std::uint64_t ClockSeen() { return std::max(CurrentBackend().Now(), clock::g_ahead); }

void ShowClockAhead(std::uint64_t t) { clock::g_ahead = std::max(clock::g_ahead, t); }

void ResetClock() { clock::g_ahead = 0; }

}  // namespace pc::detail
