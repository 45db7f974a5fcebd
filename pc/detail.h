// What the machine's own parts share with each other; not for the programs,
// nor for the backends (host.h).
#pragma once

#include <cstdint>

#include "pc/trace.h"

namespace pc::detail {

void ResetMemory();
void ResetPorts();
void ResetBios();
void ResetConsole();
void ResetAudio();
void ResetClock();
// Forgets the files the DOS services wrote (they go on from their own bytes).
void ResetDos();
// Removes the new file of a write in progress, if there is one: for the
// handler of a signal that ends the process (async-signal-safe).
void RemoveUnfinishedFile();

// The VGA BIOS's DAC defaults for a mode (text: the 64 EGA colours).
void LoadDacDefaults(std::uint8_t mode);
void SetDacEntryDirect(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The BIOS cursor position, 0-based, as the console and Int10 share it.
struct CursorPos {
  std::uint8_t column = 0, row = 0;
};
CursorPos Cursor();
void SetCursor(CursorPos pos);

// The console takes its attribute from the cell under the cursor (blink bit
// cleared), as the run time does when it starts.
void StartConsole();

// The clock as the program has been shown it: at least the backend's time.
// A read that shows the machine ahead of that time (a change of the input
// status within a frame, which nothing else the program sees marks) leaves
// the sleep to it for the next look at the clock or wait, so that a polling
// loop sleeps once a frame, to the retrace, and not at every change.
std::uint64_t ClockSeen();
void ShowClockAhead(std::uint64_t t);

// The machine pulls the audio source itself when no device does.
void AudioCatchUp(std::uint64_t now);
// Where one does, tops up the ring the device plays from.
void AudioTopUp(std::uint64_t now);
// The time by which a wait is to be cut short for the ring's next top-up
// (never, without a device to play from it).
std::uint64_t AudioTopUpDue();

// A new event; a DAC upload stays open for the data bytes that follow it.
void TraceEvent(trace::Kind kind, std::uint8_t first, std::uint16_t bytes);
void TraceAddBytes(std::uint16_t bytes);

}  // namespace pc::detail
