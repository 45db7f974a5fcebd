#include "pc/memory.h"

#include <array>
#include <cstring>

#include "pc/detail.h"

namespace pc {
namespace {

// Physical A0000h..C7FFFh: the reach of segments A000h, B000h and B800h.
constexpr std::size_t kBase = 0xA0000;
constexpr std::size_t kTop = 0xC8000;
std::array<std::uint8_t, kTop - kBase> g_memory{};
// Whether anything may have written the memory since it was cleared. It starts
// out zero; clearing it then would only have the system back all 160 KiB of it
// with pages before the first screen.
bool g_touched = false;

std::size_t Linear(std::uint16_t segment, std::uint16_t offset) {
  return (static_cast<std::size_t>(segment) << 4) + offset - kBase;
}

}  // namespace

std::uint8_t* Segment(std::uint16_t segment) {
  // Only the video segments exist on this machine.
  const std::size_t base = static_cast<std::size_t>(segment) << 4;
  if (base < kBase || base + kSegmentBytes > kTop) return nullptr;
  g_touched = true;
  return g_memory.data() + (base - kBase);
}

std::uint8_t Peek(std::uint16_t segment, std::uint16_t offset) { return g_memory[Linear(segment, offset)]; }

void Poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  g_touched = true;
  g_memory[Linear(segment, offset)] = value;
}

void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  Poke(segment, offset, static_cast<std::uint8_t>(value & 0xFF));
  Poke(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

void detail::ResetMemory() {
  if (g_touched) g_memory.fill(0);
  g_touched = false;
}

}  // namespace pc
