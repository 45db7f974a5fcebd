#include "pc/ports.h"

#include <array>

#include "pc/backend.h"
#include "pc/clock.h"
#include "pc/detail.h"

namespace pc {
namespace {

struct DacState {
  std::array<std::uint8_t, 768> entries{};
  std::uint8_t writeIndex = 0, writePart = 0;
  std::uint8_t readIndex = 0, readPart = 0;
};
DacState g_dac;

// What the last read of the input status port returned.
bool g_haveStatus = false;
std::uint8_t g_lastStatus = 0;
std::uint64_t g_lastRetraceFrame = ~0ull;

std::uint8_t StatusAt(std::uint64_t t) {
  const std::uint64_t phase = t % clock::kFrameMicros;
  std::uint8_t value = 0;
  if (phase < clock::kRetraceMicros) value |= kStatusVerticalRetrace;
  if (phase < clock::kBlankMicros) value |= kStatusDisplayDisabled;
  return value;
}

// The next time after t at which the status value changes.
std::uint64_t NextStatusChange(std::uint64_t t) {
  const std::uint64_t frameStart = t - t % clock::kFrameMicros;
  const std::uint64_t phase = t - frameStart;
  if (phase < clock::kRetraceMicros) return frameStart + clock::kRetraceMicros;
  if (phase < clock::kBlankMicros) return frameStart + clock::kBlankMicros;
  return frameStart + clock::kFrameMicros;
}

std::uint8_t ReadStatus() {
  std::uint64_t t = detail::ClockSeen();
  std::uint8_t value = StatusAt(t);
  if (g_haveStatus && value == g_lastStatus) {
    // A polling loop would see nothing new before the next change: report
    // the value as it is right at that change. The retrace's start is
    // waited for; the changes within a frame are only shown, the sleep to
    // them left for the program's next look at the clock.
    t = NextStatusChange(t);
    if (t % clock::kFrameMicros == 0) {
      clock::WaitUntil(t);
    } else {
      detail::ShowClockAhead(t);
    }
    value = StatusAt(t);
  }
  if (g_haveStatus && (value & kStatusVerticalRetrace) && !(g_lastStatus & kStatusVerticalRetrace)) {
    const std::uint64_t frame = clock::FrameAt(t);
    if (frame != g_lastRetraceFrame) {
      g_lastRetraceFrame = frame;
      detail::TraceEvent(trace::Kind::kRetrace, 0, 0);
      CurrentBackend().Retrace(frame);
    }
  }
  g_haveStatus = true;
  g_lastStatus = value;
  return value;
}

}  // namespace

void Out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kDacReadIndex:
      g_dac.readIndex = value;
      g_dac.readPart = 0;
      break;
    case kDacWriteIndex:
      g_dac.writeIndex = value;
      g_dac.writePart = 0;
      detail::TraceEvent(trace::Kind::kDacUpload, value, 0);
      break;
    case kDacData:
      g_dac.entries[g_dac.writeIndex * 3u + g_dac.writePart] = value & 0x3F;
      if (++g_dac.writePart == 3) {
        g_dac.writePart = 0;
        ++g_dac.writeIndex;
      }
      detail::TraceAddBytes(1);
      break;
    default:
      break;
  }
}

std::uint8_t In(std::uint16_t port) {
  switch (port) {
    case kDacWriteIndex:
      return g_dac.writeIndex;
    case kDacData: {
      const std::uint8_t value = g_dac.entries[g_dac.readIndex * 3u + g_dac.readPart];
      if (++g_dac.readPart == 3) {
        g_dac.readPart = 0;
        ++g_dac.readIndex;
      }
      return value;
    }
    case kInputStatus:
      return ReadStatus();
    default:
      return 0xFF;
  }
}

const std::uint8_t* Dac() { return g_dac.entries.data(); }

void detail::SetDacEntryDirect(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  g_dac.entries[index * 3u] = red & 0x3F;
  g_dac.entries[index * 3u + 1] = green & 0x3F;
  g_dac.entries[index * 3u + 2] = blue & 0x3F;
}

void detail::ResetPorts() {
  g_dac = DacState{};
  g_haveStatus = false;
  g_lastStatus = 0;
  g_lastRetraceFrame = ~0ull;
}

}  // namespace pc
