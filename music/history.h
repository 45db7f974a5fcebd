// The status records of the latest ticks, each with the sample position at
// which its tick starts. The sound source renders ahead of what the device
// plays; a reader takes the record of the samples being heard now.
//
// One writer (the sound source's thread) and readers on another thread,
// without locks: a reader skips an entry the writer is rewriting.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "music/hsc.h"

namespace music {

struct StatusHistory {
  static constexpr std::size_t kEntries = 64;  // some 3.5 s of ticks
  struct Entry {
    std::atomic<std::uint32_t> version{0};  // odd while being written
    std::atomic<std::uint64_t> frame{0};
    std::array<std::atomic<std::uint8_t>, kStatusBytes> bytes{};
  };
  std::array<Entry, kEntries> entries;
  std::atomic<std::uint64_t> count{0};  // records ever made
};

// Forgets every record. Only while nobody writes or reads.
void ClearHistory(StatusHistory& history);
// Adds the record of the tick starting at sample `frame` (no earlier than the
// one before).
void Record(StatusHistory& history, std::uint64_t frame, const std::uint8_t* status);
// Copies into dest the latest record of a tick starting at or before `frame`;
// false when the history holds none.
bool Find(const StatusHistory& history, std::uint64_t frame, std::uint8_t* dest);

}  // namespace music
