#include "pc/machine.h"

#include <utility>

#include "pc/clock.h"
#include "pc/detail.h"
#include "pc/keyboard.h"

namespace pc {
namespace {

std::unique_ptr<Backend> g_backend;
std::vector<std::string> g_arguments;

bool g_traceOn = false;
std::vector<trace::Event> g_events;
bool g_uploadOpen = false;

}  // namespace

void Reset(std::unique_ptr<Backend> backend) {
  g_backend = std::move(backend);
  detail::ResetAudio();
  detail::ResetMemory();
  detail::ResetPorts();
  detail::ResetConsole();
  keyboard::Clear();
  trace::Clear();
  detail::ResetBios();
  detail::ResetDos();
  trace::Clear();
  detail::StartConsole();
}

Backend& CurrentBackend() { return *g_backend; }

const std::vector<std::string>& Arguments() { return g_arguments; }

void detail::SetArguments(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; ++i) g_arguments.emplace_back(argv[i]);
}

void Exit(int code) { throw ProgramEnd{code, {}}; }

namespace trace {

void Enable(bool on) { g_traceOn = on; }
const std::vector<Event>& Events() { return g_events; }

void Clear() {
  g_events.clear();
  g_uploadOpen = false;
}

}  // namespace trace

namespace detail {

bool TraceEnabled() { return g_traceOn; }

void TraceEvent(int kind, std::uint8_t first, std::uint16_t bytes) {
  g_uploadOpen = kind == static_cast<int>(trace::Kind::kDacUpload);
  if (!g_traceOn) return;
  const std::uint64_t now = g_backend ? g_backend->Now() : 0;
  g_events.push_back({static_cast<trace::Kind>(kind), now, clock::FrameAt(now), first, bytes});
}

void TraceAddBytes(std::uint16_t bytes) {
  if (!g_traceOn || !g_uploadOpen || g_events.empty()) return;
  g_events.back().bytes = static_cast<std::uint16_t>(g_events.back().bytes + bytes);
}

}  // namespace detail

}  // namespace pc
