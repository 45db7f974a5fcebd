// The PC's video memory as the programs address it: real-mode segments.
//
// One array stands for the physical range A0000h..C7FFFh, so that every
// segment the programs use reaches a full 64 KiB from its base: A000h (the
// mode-13h frame), B000h (the monochrome text page; B000h:8000h is B800h:0000h
// as on real hardware) and B800h (the colour text page). A 16-bit offset from
// any of these can never leave the array.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

inline constexpr std::uint16_t kGraphicsSegment = 0xA000;
inline constexpr std::uint16_t kMonoTextSegment = 0xB000;
inline constexpr std::uint16_t kColourTextSegment = 0xB800;

// The screen's geometry: the text page's cells and the mode-13h frame's pixels.
inline constexpr int kTextColumns = 80, kTextRows = 25;
inline constexpr int kFrameWidth = 320, kFrameHeight = 200;

inline constexpr std::size_t kTextPageBytes = 2 * kTextColumns * kTextRows;  // 4000: char + attribute
inline constexpr std::size_t kFrameBytes = kFrameWidth * kFrameHeight;       // 64,000 shown in mode 13h
inline constexpr std::size_t kSegmentBytes = 0x10000;  // what a 16-bit offset reaches

// Start of a segment (A000h, B000h or B800h). [result, result + 64 KiB) is valid.
std::uint8_t* Segment(std::uint16_t segment);

// Byte and word access with 16-bit offset arithmetic (the offset wraps inside
// the segment). Words are little-endian: low byte at offset, high byte after it.
std::uint8_t Peek(std::uint16_t segment, std::uint16_t offset);
void Poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// The pages as the display shows them.
inline std::uint8_t* ColourTextPage() { return Segment(kColourTextSegment); }
inline std::uint8_t* MonoTextPage() { return Segment(kMonoTextSegment); }
inline std::uint8_t* GraphicsFrame() { return Segment(kGraphicsSegment); }

}  // namespace pc
