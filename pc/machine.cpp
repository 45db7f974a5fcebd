/*
 * Keeps the state of the one machine in the process: its backend, the program's arguments and
 * name, and the trace of display events. Reset installs a backend and brings the other parts back
 * to their start, but leaves the arguments, the trace switch and the sink as they were. Traced
 * events collect in a list, or go one by one to a sink if one is set.
 */
#include "pc/machine.h"

#include <optional>
#include <utility>

#include "pc/clock.h"
#include "pc/detail.h"
#include "pc/host.h"
#include "pc/keyboard.h"

namespace pc {
namespace {

std::unique_ptr<Backend> g_backend;
std::vector<std::string> g_arguments;
std::string g_programName;

bool g_traceOn = false;
std::vector<trace::Event> g_events;
bool g_uploadOpen = false;
trace::Sink g_sink;
std::optional<trace::Event> g_pending;  // with a sink: the latest event, still open

}  // namespace

void Reset(std::unique_ptr<Backend> backend) {
  // The old backend is destroyed here, so references from CurrentBackend end with it; before the
  // first Reset there is none to refer to.
  g_backend = std::move(backend);
  detail::ResetClock();
  detail::ResetAudio();
  detail::ResetMemory();
  detail::ResetPorts();
  detail::ResetConsole();
  keyboard::Clear();
  detail::ResetBios();
  detail::ResetDos();
  // After the resets, so nothing they trace stays, and before StartConsole, whose events are kept.
  trace::Clear();
  detail::StartConsole();
}

Backend& CurrentBackend() { return *g_backend; }

const std::vector<std::string>& Arguments() { return g_arguments; }

void host::SetArguments(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; ++i) g_arguments.emplace_back(argv[i]);
  g_programName = argc > 0 && argv[0] != nullptr ? argv[0] : "";
#ifdef _WIN32
  // Windows hands over the whole path, in either slash, and the .exe.
  g_programName.erase(0, g_programName.find_last_of("/\\") + 1);
  if (g_programName.size() > 4) {
    std::string ext = g_programName.substr(g_programName.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == ".exe") g_programName.resize(g_programName.size() - 4);
  }
#else
  // Without a slash rfind gives npos, and npos + 1 wraps to 0: nothing is erased.
  g_programName.erase(0, g_programName.rfind('/') + 1);
#endif
}

const std::string& host::ProgramName() { return g_programName; }
void host::SetProgramName(std::string name) { g_programName = std::move(name); }

void Exit(int code) { throw ProgramEnd{code, {}}; }

namespace trace {

void Enable(bool on) { g_traceOn = on; }
const std::vector<Event>& Events() { return g_events; }

void Clear() {
  g_events.clear();
  g_pending.reset();
  g_uploadOpen = false;
}

void SetSink(Sink sink) {
  g_sink = std::move(sink);
  // An event still pending is dropped, not delivered; Flush first to keep it.
  g_pending.reset();
}

void Flush() {
  if (!g_sink || !g_pending) return;
  const Event e = *g_pending;
  // Emptied before the call, so a sink that itself causes a Flush does not get the same event
  // twice.
  g_pending.reset();
  g_sink(e);
}

}  // namespace trace

namespace detail {

void TraceEvent(trace::Kind kind, std::uint8_t first, std::uint16_t bytes) {
  g_uploadOpen = kind == trace::Kind::kDacUpload;
  if (!g_traceOn) return;
  const std::uint64_t now = g_backend ? ClockSeen() : 0;  // the time the program is at
  const trace::Event e{kind, now, clock::FrameAt(now), first, bytes};
  if (!g_sink) {
    g_events.push_back(e);
    return;
  }
  // The event before can grow no more, so it goes out now; the new one waits, as TraceAddBytes may
  // still add to it. The last one needs a Flush from outside.
  trace::Flush();
  g_pending = e;
}

void TraceAddBytes(std::uint16_t bytes) {
  if (!g_traceOn || !g_uploadOpen) return;
  trace::Event* open = g_sink ? (g_pending ? &*g_pending : nullptr) : (g_events.empty() ? nullptr : &g_events.back());
  // A full palette written through the data port adds 1 for each of 768 bytes.
  if (open != nullptr) open->bytes = static_cast<std::uint16_t>(open->bytes + bytes);
}

}  // namespace detail

}  // namespace pc
