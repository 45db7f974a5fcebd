// The sound output: one stream of 16-bit stereo samples that a source fills.
//
// With an audio device (window backend), the device's thread calls the source,
// in blocks of some 80 ms that it plays out a block or so later.
// Without one (headless, or no device found), the machine calls it from the
// program's thread as its clock advances, so that whatever the source counts
// in samples (the music's timer ticks) keeps time; headless can record the
// samples to a WAV file. Where nothing records them, nobody hears them: the
// source is then asked to move on without making them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pc::audio {

// Fills `frames` stereo frames (2 x frames samples, left then right). With
// samples nullptr the frames go by unheard (the machine pulls them without a
// device or a recorder): the source moves on as it would, and may skip the
// work of making them.
using Source = std::function<void(std::int16_t* samples, std::size_t frames)>;

inline constexpr int kDefaultRate = 49716;  // the OPL's native rate

// Starts the stream at `rate` frames a second, pulling from `source`.
void Open(int rate, Source source);
// Stops the stream; after it returns the source is not called again.
void Close();
bool IsOpen();
int Rate();
// Whether a device's thread pulls the stream (else the machine does).
bool HasDevice();

// The frames of the stream (counted from Open) heard by now: with a device,
// those it has played out; without one, all the machine has pulled.
std::uint64_t FramesHeard();

// Where a device is in its stream at `now` (microseconds), from the last time
// its thread pulled: `delivered` frames before that block of `block` frames,
// at `stamp`, with `queued` frames then still waiting ahead of it. Moves on
// at `rate` from there, no further than the end of that block.
std::uint64_t FramesPlayed(std::uint64_t delivered, std::size_t block, std::size_t queued, std::uint64_t stamp,
                           std::uint64_t now, int rate);

}  // namespace pc::audio
