// What the monitor shows: the display state a backend draws from, and how a
// VGA turns text attributes and DAC entries into colours.
#pragma once

#include <array>
#include <cstdint>

#include "pc/bios.h"
#include "pc/memory.h"

namespace pc::display {

// Frames of the 70 Hz display clock per phase: the cursor is shown for 8
// frames and hidden for 8, blinking text for 16 and 16.
inline constexpr std::uint64_t kCursorBlinkFrames = 8;
inline constexpr std::uint64_t kTextBlinkFrames = 16;
inline constexpr bool BlinkVisibleAt(std::uint64_t frame) { return (frame / kTextBlinkFrames) % 2 == 0; }
inline constexpr bool CursorVisibleAt(std::uint64_t frame) { return (frame / kCursorBlinkFrames) % 2 == 0; }

// Everything a backend shows of the machine: the mode, the text page of that
// mode, the DAC, the BIOS cursor, whether attribute bit 7 blinks, the phases
// of blinking text and of the cursor, and in mode 13h the frame. The frame is
// a view of the bytes it was taken from, not a copy: == compares where it
// points, and a Shown (pc/shown.h) what it holds.
struct State {
  std::uint8_t mode = 3;
  std::array<std::uint8_t, kTextPageBytes> page{};
  std::array<std::uint8_t, 768> dac{};
  int cursorColumn = 0, cursorRow = 0;  // 0-based
  CursorShapeLines cursorShape{};
  bool blink = true;
  bool blinkVisible = true;   // blinking text is in its visible phase
  bool cursorVisible = true;  // the cursor is in its visible phase
  const std::uint8_t* frame = nullptr;  // kFrameBytes in mode 13h, else none

  bool graphics() const { return mode == 0x13; }
  bool monochrome() const { return mode == 0x07; }
  // The phases of display frame `displayFrame`.
  void PhasesAt(std::uint64_t displayFrame) {
    blinkVisible = BlinkVisibleAt(displayFrame);
    cursorVisible = CursorVisibleAt(displayFrame);
  }
  friend bool operator==(const State&, const State&) = default;
};

// The machine's display as it is now, into a state the caller keeps: in the
// phases of display frame `displayFrame`, or without one in the visible
// phases (for a backend whose screen blinks by itself).
void Look(State& state, std::uint64_t displayFrame);
void Look(State& state);
State Now(std::uint64_t displayFrame);
State Now();
// Whether the display shows mode 13h now: what a backend's schedule asks
// between two looks, without taking the whole state.
bool Graphics();

// The attribute controller's default palette registers: text colour 0..15 to
// DAC entry (0..5 and 7 to themselves, 6 to 14h, 8..15 to 38h..3Fh).
inline constexpr std::array<std::uint8_t, 16> kAttributePalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit DAC intensity as an 8-bit one (63 -> 255, 42 -> 170, 21 -> 85).
inline constexpr std::uint8_t Expand(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// The colour of DAC entry `entry` of a 768-byte DAC.
inline Rgb DacColour(const std::uint8_t* dac, std::uint8_t entry) {
  return {Expand(dac[entry * 3] & 0x3F), Expand(dac[entry * 3 + 1] & 0x3F), Expand(dac[entry * 3 + 2] & 0x3F)};
}

// The colour of text colour c (0..15) through the attribute palette and the DAC.
inline Rgb TextColour(const std::uint8_t* dac, int c) { return DacColour(dac, kAttributePalette[c & 15]); }

// How a text cell's attribute shows: the text colours (0..15) of its glyph
// and its background, whether the glyph blinks and whether it is underlined.
struct CellLook {
  int fg = 7, bg = 0;
  bool blink = false, underline = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The one decoding of a text attribute, for every backend and snapshot. In
// colour modes the low nibble is the foreground and the high one the
// background; with blink enabled bit 7 blinks and the background has eight
// colours. The monochrome adapter (mode 7) knows fewer looks: 70h (and 78h)
// is reverse video, a foreground of 0 shows nothing, anything else is grey,
// bright with bit 3 and underlined where the foreground is 1.
inline constexpr CellLook DecodeAttribute(std::uint8_t attr, bool monochrome, bool blinkEnabled) {
  const bool blink = blinkEnabled && (attr & 0x80) != 0;
  if (!monochrome) return {attr & 0x0F, blinkEnabled ? (attr >> 4) & 0x07 : attr >> 4, blink, false};
  if ((attr & 0x77) == 0x70) return {0, 7, blink, false};
  if ((attr & 0x07) == 0) return {0, 0, blink, false};
  return {(attr & 0x08) ? 15 : 7, 0, blink, (attr & 0x07) == 1};
}

}  // namespace pc::display
