// The machine: one per process, global like the hardware it stands for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/backend.h"

namespace pc {

// The programs the machine runs; each has its default backend.
enum class Program { kAppgen, kLoader };

// Runs `program` on the backend the settings choose and returns the exit code
// for main: 0 at the program's normal end, the code of Exit, the DOS error of
// a run-time error, 2 for a bad setting, 3 when a headless key script ran out.
int Run(int argc, char** argv, Program which, void (*program)());

// The program's command line (argv[1..]), as the programs read it.
const std::vector<std::string>& Arguments();

// Ends the program at once with an exit code (unwinds to Run).
[[noreturn]] void Exit(int code);

// Thrown by Exit and by the machine's own ends; Run catches it.
struct ProgramEnd {
  int code = 0;
  std::string message;  // printed to standard error after the backend stopped
};

// Power-on state with the given backend: memory cleared, mode 3 with its DAC
// defaults, cursor at (1, 1) with the underline shape, console attribute 07h,
// keyboard empty, audio closed. Run calls it; tests call it to start afresh.
void Reset(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();

// Events that tests and traces count.
namespace trace {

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

}  // namespace trace

}  // namespace pc
