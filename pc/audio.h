// The sound output: one stream of 16-bit stereo samples that a source fills.
//
// With an audio device (window backend), the device's thread calls the source.
// Without one (headless, or no device found), the machine calls it from the
// program's thread as its clock advances, so that whatever the source counts
// in samples (the music's timer ticks) keeps time; headless can record the
// samples to a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pc::audio {

// Fills `frames` stereo frames (2 x frames samples, left then right).
using Source = std::function<void(std::int16_t* samples, std::size_t frames)>;

inline constexpr int kDefaultRate = 49716;  // the OPL's native rate

// Starts the stream at `rate` frames a second, pulling from `source`.
void Open(int rate, Source source);
// Stops the stream; after it returns the source is not called again.
void Close();
bool IsOpen();
int Rate();

}  // namespace pc::audio
