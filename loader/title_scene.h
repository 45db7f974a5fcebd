// The second scene's palette effects: a red gradient over every row that
// moves towards the middle row, the grey ramp, and the zooming logo.
#pragma once

#include <cstdint>

namespace loader {

extern std::uint8_t RampTop[101];     // index 1 to 100: red of the upper half
extern std::uint8_t RampBottom[101];  // index 1 to 100: red of the lower half

// Blacks out entries 51 to 250.
void ClearTitleEntries();
// Every row y in colour y + 50.
void DrawTitleBackdrop();
// Fills the gradient in from the top and the bottom over 100 retraces, then
// sets the grey ramp and white.
void RevealTitleGradient();
// Moves both halves' patterns one row towards the middle.
void CycleTitleGradient();
// The logo, transposed, at magnification s (1 to 5) around the screen's middle.
void DrawLogo(int s);
// The same with another 902-byte image.
void DrawLogo(int s, const std::uint8_t* image);

}  // namespace loader
