// The machine's clock and the 70 Hz display clock.
//
// Time is counted in microseconds from the machine's start: real time in the
// terminal and window backends, virtual time in the headless one, where
// waiting advances the clock instead of sleeping.
#pragma once

#include <cstdint>

namespace pc::clock {

inline constexpr std::uint64_t kFrameMicros = 1000000 / 70;  // 14285 us, 70 frames a second
// Within each frame: vertical retrace for the first 64 us, display disabled
// (vertical blanking) for the first 1,400 us.
inline constexpr std::uint64_t kRetraceMicros = 64;
inline constexpr std::uint64_t kBlankMicros = 1400;

std::uint64_t Now();
// Number of the display frame running at time t; frame n starts at n * kFrameMicros.
inline std::uint64_t FrameAt(std::uint64_t t) { return t / kFrameMicros; }
inline std::uint64_t FrameStart(std::uint64_t frame) { return frame * kFrameMicros; }

// Waits until the clock reads at least t. With wakeOnKey, returns early as soon
// as a key is waiting. The backend takes host events and refreshes its display
// while it waits.
void WaitUntil(std::uint64_t t, bool wakeOnKey = false);

}  // namespace pc::clock
