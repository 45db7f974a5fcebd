/*
 * Keeps a ring of records with a version count per entry, so that the writer never waits and a
 * reader notices a copy torn by a rewrite. Record makes the version odd, writes the data, makes it
 * even again and raises count. Find walks back from count and accepts a copy only if the version
 * was even and unchanged.
 */
#include "music/history.h"

namespace music {

void ClearHistory(StatusHistory& history) {
  for (auto& entry : history.entries) entry.version.store(0, std::memory_order_relaxed);
  history.count.store(0, std::memory_order_release);
}

void Record(StatusHistory& history, std::uint64_t frame, const std::uint8_t* status) {
  const std::uint64_t n = history.count.load(std::memory_order_relaxed);
  auto& entry = history.entries[n % StatusHistory::kEntries];
  const std::uint32_t version = entry.version.load(std::memory_order_relaxed);
  entry.version.store(version + 1, std::memory_order_relaxed);
  // Orders the odd version before the data: a reader that picked up a new byte sees the changed
  // version in its second check.
  std::atomic_thread_fence(std::memory_order_release);
  entry.frame.store(frame, std::memory_order_relaxed);
  for (std::size_t i = 0; i < kStatusBytes; ++i) entry.bytes[i].store(status[i], std::memory_order_relaxed);
  entry.version.store(version + 2, std::memory_order_release);
  history.count.store(n + 1, std::memory_order_release);
}

bool Find(const StatusHistory& history, std::uint64_t frame, std::uint8_t* dest) {
  const std::uint64_t n = history.count.load(std::memory_order_acquire);
  const std::uint64_t oldest = n > StatusHistory::kEntries ? n - StatusHistory::kEntries : 0;
  // Frames never decrease, so the first match from the newest end is the latest. With 70 records
  // made, this visits numbers 69 down to 6.
  for (std::uint64_t i = n; i > oldest; --i) {
    const auto& entry = history.entries[(i - 1) % StatusHistory::kEntries];
    const std::uint32_t before = entry.version.load(std::memory_order_acquire);
    if (before % 2 != 0) continue;
    const std::uint64_t at = entry.frame.load(std::memory_order_relaxed);
    if (at > frame) continue;
    // A rejected copy stays in dest, so its contents count only when the result is true.
    for (std::size_t b = 0; b < kStatusBytes; ++b) dest[b] = entry.bytes[b].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    // Rewritten meanwhile by a newer tick: the writer has lapped the reader.
    if (entry.version.load(std::memory_order_relaxed) != before) continue;
    return true;
  }
  return false;
}

}  // namespace music
