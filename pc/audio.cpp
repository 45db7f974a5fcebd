#include "pc/audio.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/backend.h"
#include "pc/clock.h"
#include "pc/detail.h"
#include "pc/host.h"

namespace pc::audio {
namespace {

struct Stream {
  bool open = false;
  bool device = false;  // a device's thread pulls; otherwise the machine does
  int rate = kDefaultRate;
  Source source;
  std::uint64_t startTime = 0;
  std::uint64_t framesPulled = 0;
};
Stream g_stream;
host::AudioRecorder g_recorder;

}  // namespace

void Open(int rate, Source source) {
  Close();
  g_stream.rate = rate;
  g_stream.source = std::move(source);
  g_stream.device = CurrentBackend().OpenAudio(rate, g_stream.source);
  g_stream.startTime = clock::Now();
  g_stream.framesPulled = 0;
  g_stream.open = true;
}

void Close() {
  if (!g_stream.open) return;
  if (g_stream.device) {
    CurrentBackend().CloseAudio();
  } else {
    detail::AudioCatchUp(clock::Now());
  }
  g_stream = Stream{};
}

bool IsOpen() { return g_stream.open; }
int Rate() { return g_stream.rate; }
bool HasDevice() { return g_stream.open && g_stream.device; }

std::uint64_t FramesHeard() {
  if (!g_stream.open) return 0;
  if (g_stream.device) return CurrentBackend().AudioFramesPlayed();
  return g_stream.framesPulled;
}

void PlayClock::Start(int rate, std::size_t queued) {
  *this = PlayClock{};
  rate_ = rate;
  queued_ = queued;
}

void PlayClock::Pulled(std::size_t frames, std::uint64_t stamp) {
  const auto before = static_cast<std::int64_t>(pulled_) - static_cast<std::int64_t>(queued_);
  offsets_[count_ % kPulls] = before * 1000000 - static_cast<std::int64_t>(stamp) * rate_;
  ++count_;
  pulled_ += frames;
}

std::uint64_t PlayClock::Played(std::uint64_t now) {
  if (count_ == 0) return played_;
  const std::size_t n = std::min(count_, kPulls);
  std::array<std::int64_t, kPulls> sorted{};
  std::copy_n(offsets_, n, sorted.begin());
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
  const std::int64_t at = sorted[n / 2] + static_cast<std::int64_t>(now) * rate_;
  const std::int64_t most = static_cast<std::int64_t>(pulled_) - static_cast<std::int64_t>(queued_);
  const std::int64_t frames = std::min(at > 0 ? at / 1000000 : 0, std::max<std::int64_t>(most, 0));
  played_ = std::max(played_, static_cast<std::uint64_t>(frames));
  return played_;
}

}  // namespace pc::audio

namespace pc::detail {

void AudioCatchUp(std::uint64_t now) {
  auto& s = audio::g_stream;
  if (!s.open || s.device || now < s.startTime) return;
  const std::uint64_t due = (now - s.startTime) * static_cast<std::uint64_t>(s.rate) / 1000000;
  static std::array<std::int16_t, 2 * 4096> block;
  // Without a recorder the samples are thrown away: the source only moves on.
  std::int16_t* const samples = audio::g_recorder ? block.data() : nullptr;
  while (s.framesPulled < due) {
    const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(due - s.framesPulled, 4096));
    s.source(samples, frames);
    if (samples != nullptr) audio::g_recorder(samples, frames, s.rate);
    s.framesPulled += frames;
  }
}

void ResetAudio() {
  audio::g_stream = audio::Stream{};
  audio::g_recorder = nullptr;
}

}  // namespace pc::detail

void pc::host::SetAudioRecorder(AudioRecorder recorder) { audio::g_recorder = std::move(recorder); }
