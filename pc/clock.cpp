#include "pc/clock.h"

#include "pc/backend.h"
#include "pc/detail.h"

namespace pc::clock {

std::uint64_t Now() { return CurrentBackend().Now(); }

void WaitUntil(std::uint64_t t, bool wakeOnKey) {
  CurrentBackend().WaitUntil(t, wakeOnKey);
  detail::AudioCatchUp(Now());
}

}  // namespace pc::clock
