// The loader's main sequence: from the DOS screen into the two scenes and back.
#pragma once

#include <cstdint>

#include "music/hsc.h"
#include "pc/memory.h"

namespace loader {

extern std::uint8_t SavedCursorX;  // 1-based column at start
extern std::uint8_t SavedCursorY;  // 1-based row at start
extern std::uint8_t SavedTextScreen[pc::kTextPageBytes];
extern std::uint8_t MusicStatus[music::kStatusBytes];
// First-scene frame counter: 0 when the scene starts, wrapping as a signed 16-bit number.
extern std::int16_t FrameCount;

inline constexpr const char* kTitleLine = "-  M V T  -";
inline constexpr const char* kNameLine = "- MORVANTINE -";
inline constexpr const char* kCreditLine = "Loader By: Drumvane [MvT]    Music: Pellwyn [MvT]";

void StartIntro();
// One frame of the first scene, ending at the start of the next retrace.
void ScrollerFrame();
void TitleScene();
void ShutDownIntro();

void BlankTextScreen();
void FlashWhite();
void StartMusic();
void EndMusic();
void HideTextCursor();
void ShowTextCursor();

// The program: module start-ups, the intro, exit code 0.
void Main();

}  // namespace loader
