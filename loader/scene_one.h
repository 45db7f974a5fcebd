// The first scene's palette effects: five copper bars on sine paths over a
// backdrop whose every row has its own DAC entry, and the nine-channel equaliser.
#pragma once

#include <cstdint>

namespace loader {

extern std::uint8_t BarShade[7];  // index 1 to 6: a bar's rows, top to bottom
extern std::int16_t BarPos[6];    // index 1 to 5: each bar's colour offset, 30 to 130

void SetSceneOnePalette();
// Blacks out the entries 41 to 190 that the bars light.
void ClearBarEntries();
// Rows 50 to 199, row y in colour y - 9.
void DrawBarBackdrop();
// Places the bars for the current FrameCount and lights their entries.
void UpdateCopperBars();
// One column per channel from the levels in MusicStatus.
void DrawEqualizer();

}  // namespace loader
