// The stream's frames on their way from the machine's thread, which renders
// them at the retraces it wakes for anyway, to a sound device's thread, which
// only copies them out: one writer, one reader, no lock, so that neither
// thread ever waits for the other and the device's thread does no music.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pc::audio {

class Ring {
 public:
  static constexpr std::size_t kFrames = 16384;  // a power of two: positions wrap by masking

  // Frames written and not yet read.
  std::size_t Held() const {
    return static_cast<std::size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
  }

  // The writer: up to `frames` more, as much as there is room for, made by
  // fill(samples, n) straight into the ring (in two runs where it wraps).
  // Returns how many were written.
  template <typename Fill>
  std::size_t Write(std::size_t frames, Fill&& fill) {
    const std::uint64_t w = written_.load(std::memory_order_relaxed);
    const std::uint64_t r = read_.load(std::memory_order_acquire);
    const std::size_t n = std::min(frames, kFrames - static_cast<std::size_t>(w - r));
    const std::size_t at = static_cast<std::size_t>(w) & (kFrames - 1);
    const std::size_t first = std::min(n, kFrames - at);
    if (first > 0) fill(samples_.data() + 2 * at, first);
    if (n > first) fill(samples_.data(), n - first);
    written_.store(w + n, std::memory_order_release);
    return n;
  }

  // The reader: copies up to `frames` into out; returns how many there were.
  std::size_t Read(std::int16_t* out, std::size_t frames) {
    const std::uint64_t r = read_.load(std::memory_order_relaxed);
    const std::uint64_t w = written_.load(std::memory_order_acquire);
    const std::size_t n = std::min(frames, static_cast<std::size_t>(w - r));
    const std::size_t at = static_cast<std::size_t>(r) & (kFrames - 1);
    const std::size_t first = std::min(n, kFrames - at);
    std::memcpy(out, samples_.data() + 2 * at, 2 * first * sizeof(std::int16_t));
    std::memcpy(out + 2 * first, samples_.data(), 2 * (n - first) * sizeof(std::int16_t));
    read_.store(r + n, std::memory_order_release);
    return n;
  }

  // Empty again; only while neither thread uses it.
  void Clear() {
    written_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
  }

 private:
  std::array<std::int16_t, 2 * kFrames> samples_{};
  alignas(64) std::atomic<std::uint64_t> written_{0};
  alignas(64) std::atomic<std::uint64_t> read_{0};
};

}  // namespace pc::audio
