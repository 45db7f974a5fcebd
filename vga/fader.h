// The palette fader: moves a run of DAC registers from one palette to another
// in equal steps, one upload per vertical retrace, and holds the three
// palettes the loader fades between.
#pragma once

#include <cstdint>

#include "vga/primitives.h"

namespace vga {

extern Palette BlackPalette;  // every value 0
extern Palette WhitePalette;  // every value 63
extern Palette StartPalette;  // the DAC as it was at start-up

// The fader's work storage, kept between calls (the fader is not re-entrant).
extern std::int8_t FadeDelta[kPaletteBytes];
extern std::uint8_t FadeWork[kPaletteBytes];
extern std::uint16_t FadeBytes;

// Start-up: fills BlackPalette and WhitePalette, reads the DAC into StartPalette.
void FaderStartup();

// Fades registers first .. first + count - 1 from `from` to `to` (both read
// from their start) in `steps` steps: steps + 1 uploads, each right after the
// start of its own vertical retrace. count is 1 to 255, steps 1 to 254.
void FadePalette(const Palette& from, const Palette& to, std::uint8_t first, std::uint8_t count,
                 std::uint8_t steps);

}  // namespace vga
