#include "pc/audio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "pc/audio_ring.h"
#include "pc/backend.h"
#include "pc/clock.h"
#include "pc/detail.h"
#include "pc/host.h"

namespace pc::audio {
namespace {

struct Stream {
  bool open = false;
  bool device = false;  // a device pulls; otherwise the machine does
  int rate = kDefaultRate;
  Source source;
  std::uint64_t startTime = 0;
  std::uint64_t framesPulled = 0;
  std::uint64_t lastTopUp = 0;  // when the machine last topped the ring up
  std::uint64_t heard = 0;      // the latest answer of FramesHeard
};
Stream g_stream;
host::AudioRecorder g_recorder;

// Between the machine's thread and the device's.
Ring g_ring;
std::thread::id g_machineThread;
// The ring holds its first frames: the device's first pull waits for them.
std::atomic<bool> g_primed{false};
// The device pulls on the program's own thread (a web page's audio): it
// renders there what the ring does not hold, and the ring is not topped up.
std::atomic<bool> g_pulledHere{false};
// Frames of silence the device played for want of rendered ones: not part of
// the stream, whose positions the music's status records are counted in.
std::atomic<std::uint64_t> g_silence{0};

// A first pull that comes before the ring is primed waits at most this long.
constexpr auto kPrimeWait = std::chrono::milliseconds(200);

// What the device's thread calls: copies from the ring, nothing else.
void Pull(std::int16_t* samples, std::size_t frames) {
  if (std::this_thread::get_id() == g_machineThread) {
    g_pulledHere.store(true, std::memory_order_relaxed);
    const std::size_t n = g_ring.Read(samples, frames);
    if (n < frames) g_stream.source(samples + 2 * n, frames - n);
    return;
  }
  for (auto waited = std::chrono::milliseconds(0); !g_primed.load(std::memory_order_acquire) && waited < kPrimeWait;
       waited += std::chrono::milliseconds(1)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::size_t n = g_ring.Read(samples, frames);
  if (n < frames) {
    std::memset(samples + 2 * n, 0, 2 * (frames - n) * sizeof(std::int16_t));
    g_silence.fetch_add(frames - n, std::memory_order_relaxed);
  }
}

// Renders on the program's thread what the ring lacks of kAheadFrames, once
// a pull has taken some: a device takes a whole block at a time, so this is
// a block at once, a few times a second, which costs less than a frame's
// worth at every frame (each burst pays again for the emulator's tables).
void TopUp(std::uint64_t now) {
  g_stream.lastTopUp = now;
  const std::size_t held = g_ring.Held();
  if (held + kDeviceBlockFrames / 4 > kAheadFrames) return;
  g_ring.Write(kAheadFrames - held, [](std::int16_t* samples, std::size_t frames) { g_stream.source(samples, frames); });
}

}  // namespace

void Open(int rate, Source source) {
  Close();
  g_stream.rate = rate;
  g_stream.source = std::move(source);
  g_ring.Clear();
  g_machineThread = std::this_thread::get_id();
  g_primed.store(false);
  g_pulledHere.store(false);
  g_silence.store(0);
  g_stream.device = CurrentBackend().OpenAudio(rate, &Pull);
  g_stream.startTime = clock::Now();
  g_stream.framesPulled = 0;
  g_stream.open = true;
  if (g_stream.device) {
    if (!g_pulledHere.load(std::memory_order_relaxed)) TopUp(g_stream.startTime);
    g_primed.store(true, std::memory_order_release);
  }
}

void Close() {
  if (!g_stream.open) return;
  if (g_stream.device) {
    CurrentBackend().CloseAudio();  // its thread pulls no more after this
  } else {
    detail::AudioCatchUp(clock::Now());
  }
  g_stream = Stream{};
  g_ring.Clear();
}

bool IsOpen() { return g_stream.open; }
int Rate() { return g_stream.rate; }
bool HasDevice() { return g_stream.open && g_stream.device; }

std::uint64_t FramesHeard() {
  if (!g_stream.open) return 0;
  if (!g_stream.device) return g_stream.framesPulled;
  const std::uint64_t played = CurrentBackend().AudioFramesPlayed();
  const std::uint64_t silence = g_silence.load(std::memory_order_relaxed);
  g_stream.heard = std::max(g_stream.heard, played > silence ? played - silence : 0);
  return g_stream.heard;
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

void AudioTopUp(std::uint64_t now) {
  const auto& s = audio::g_stream;
  if (s.open && s.device && !audio::g_pulledHere.load(std::memory_order_relaxed)) audio::TopUp(now);
}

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

std::uint64_t AudioTopUpDue() {
  const auto& s = audio::g_stream;
  if (!s.open || !s.device || audio::g_pulledHere.load(std::memory_order_relaxed)) return ~std::uint64_t{0};
  return s.lastTopUp + audio::kTopUpMicros;
}

void ResetAudio() {
  audio::g_stream = audio::Stream{};
  audio::g_recorder = nullptr;
  audio::g_ring.Clear();
}

}  // namespace pc::detail

void pc::host::SetAudioRecorder(AudioRecorder recorder) { audio::g_recorder = std::move(recorder); }
