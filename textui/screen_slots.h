// Saved screens and the palette fades of DAC entries 0 to 63.
#pragma once

#include <array>
#include <cstdint>

namespace textui {

struct FadeEntry {
  std::uint8_t red = 0, green = 0, blue = 0;
};
extern std::array<FadeEntry, 64> FadeTable;

// Slots 1 to 4: the colour text page and the cursor position.
void SaveScreen(std::uint8_t slot);
void RestoreScreen(std::uint8_t slot);

// DAC entries 0..63 to black (64 levels, 15 ms apart) and back (20 ms apart).
void SetFadeLevel(std::uint8_t level);
void FadeOut();
void FadeIn();

}  // namespace textui
