// Events of the machine that tests and traces count.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pc::trace {

enum class Kind : std::uint8_t {
  kDacUpload,  // an index write to 3C8h followed by data bytes
  kRetrace,    // the program saw a vertical retrace begin
  kModeSet,    // a BIOS mode set
};

struct Event {
  Kind kind;
  std::uint64_t time;   // microseconds
  std::uint64_t frame;  // display frame at that time
  std::uint8_t first;   // kDacUpload: first entry; kModeSet: the mode
  std::uint16_t bytes;  // kDacUpload: data bytes written
};

void Enable(bool on);
const std::vector<Event>& Events();
void Clear();

// With a sink, each event goes to it once it is complete (a DAC upload when
// the next event begins, the last one at Flush) instead of into Events(), so
// that a long run keeps none of them. An empty sink keeps them again.
using Sink = std::function<void(const Event&)>;
void SetSink(Sink sink);
void Flush();

}  // namespace pc::trace
