// The BIOS keyboard buffer: what the backends type into, what the console reads.
#pragma once

#include <cstdint>

namespace pc::keyboard {

// One key as the BIOS holds it: a character, or 00h and a PC scan code for an
// extended key.
struct Key {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
};

// Common scan codes of extended keys.
inline constexpr std::uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
inline constexpr std::uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52, kDel = 0x53, kCtrlLeft = 0x73, kCtrlRight = 0x74;

// Adds a key at the end of the buffer (backends call this).
void Push(Key key);
inline void PushChar(std::uint8_t ascii) { Push({ascii, 0}); }
inline void PushExtended(std::uint8_t scan) { Push({0, scan}); }

// Number of keys in the buffer.
int Count();
// Takes the first key; only when Count() > 0.
Key Pop();
void Clear();

}  // namespace pc::keyboard
