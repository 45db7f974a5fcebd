// The VGA's I/O ports as the programs use them.
//
//   3C7h  DAC read index (write): the next data reads start at this entry.
//   3C8h  DAC write index (write; reads back the write index).
//   3C9h  DAC data: three accesses (red, green, blue) per entry, then the index
//         advances by one entry (wrapping from 255 to 0). Only the low six bits
//         of a value written are kept.
//   3DAh  Input status 1 (read): bit 3 vertical retrace, bit 0 display
//         disabled (the vertical blanking interval), driven by the 70 Hz display
//         clock. A read that would return the same value as the read before it
//         blocks (sleeps, or advances virtual time) until the value changes, so
//         a polling loop costs two wake-ups per frame and never keeps a core busy.
//
// Writes to other ports are ignored; reads of other ports give FFh.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kInputStatus = 0x3DA;

inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;
inline constexpr std::uint8_t kStatusDisplayDisabled = 0x01;

void Out(std::uint16_t port, std::uint8_t value);
std::uint8_t In(std::uint16_t port);

// The 256 DAC entries as the display uses them: 768 bytes, red, green, blue,
// each 0..63. For backends, snapshots and tests; programs go through the ports.
const std::uint8_t* Dac();

}  // namespace pc
