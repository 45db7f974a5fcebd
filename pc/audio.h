// The sound output: one stream of 16-bit stereo samples that a source fills.
//
// The source is always called on the program's thread. With an audio device
// (window and terminal backends), the machine renders the stream ahead into
// a ring as its clock advances (as the program goes to sleep: at the
// retraces it waits for, else at least every kTopUpMicros of a longer
// wait), up to kAheadFrames ahead of what the device has taken; the
// device's thread only copies from the ring, in blocks of some 165 ms that
// it plays out half a block or so later.
// Without one (headless, or no device found), the machine calls it as its
// clock advances, so that whatever the source counts in samples (the music's
// timer ticks) keeps time; headless can record the samples to a WAV file.
// Where nothing records them, nobody hears them: the source is then asked to
// move on without making them.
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

// What the machine keeps rendered ahead of a device: the largest block a
// device pulls at once, and some 40 ms more.
inline constexpr std::size_t kDeviceBlockFrames = 8192;
inline constexpr std::size_t kAheadFrames = kDeviceBlockFrames + 2048;
// The longest a wait goes on before the ring is topped up again: less than
// the 40 ms beyond a block, so that a pull always finds a whole block.
inline constexpr std::uint64_t kTopUpMicros = 30000;

// Starts the stream at `rate` frames a second, pulling from `source`.
void Open(int rate, Source source);
// Stops the stream; after it returns the source is not called again.
void Close();
bool IsOpen();
int Rate();
// Whether a device's thread pulls the stream (else the machine does).
bool HasDevice();

// The frames of the stream (counted from Open) heard by now: with a device,
// those it has played out (less any silence it played for want of frames);
// without one, all the machine has pulled.
std::uint64_t FramesHeard();

// Where a device is in its stream, from the times its thread pulled blocks.
// Each pull says that by then the frames before the block, less those still
// queued ahead of it in the output, have been played. The thread is woken
// early or late by the scheduler and the sound server, by some milliseconds
// each time, but the output plays at its steady rate: the stream's offset
// from the clock is the median of the latest pulls'.
class PlayClock {
 public:
  // A stream at `rate` frames a second, `queued` frames held ahead of each
  // block as it is pulled.
  void Start(int rate, std::size_t queued);
  // The device's thread pulls a block of `frames` at `stamp` (microseconds).
  void Pulled(std::size_t frames, std::uint64_t stamp);
  // The frames played by `now`: never further than what was pulled less what
  // the output holds, never fewer than the answer before.
  std::uint64_t Played(std::uint64_t now);

 private:
  static constexpr std::size_t kPulls = 9;
  int rate_ = 0;
  std::size_t queued_ = 0;
  std::uint64_t pulled_ = 0;  // frames pulled, the latest block included
  std::size_t count_ = 0;     // pulls so far
  // Per pull: frames played then, in millionths of a frame, less the clock
  // in frames; the same for each pull of a steady output.
  std::int64_t offsets_[kPulls] = {};
  std::uint64_t played_ = 0;
};

}  // namespace pc::audio
