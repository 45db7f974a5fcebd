/*
 * Runs the intro from the text screen through two graphics scenes and back. Main starts the
 * modules, repeats ScrollerFrame until a key is waiting, then calls TitleScene and ShutDownIntro.
 * StartIntro saves the cursor position and text page that ShutDownIntro puts back.
 */
#include "loader/flow.h"

#include <cstring>

#include "loader/assets.h"
#include "loader/font.h"
#include "loader/scene_one.h"
#include "loader/scroller.h"
#include "loader/title_scene.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "vga/fader.h"
#include "vga/primitives.h"

namespace loader {

std::uint8_t SavedCursorX = 0;
std::uint8_t SavedCursorY = 0;
std::uint8_t SavedTextScreen[pc::kTextPageBytes];
std::uint8_t MusicStatus[music::kStatusBytes];
std::int16_t FrameCount = 0;

namespace {

// Every fade of the loader: DAC entries 0 to 254 (255 keeps its value) in 50 steps.
void Fade(const vga::Palette& from, const vga::Palette& to) { vga::FadePalette(from, to, 0, 255, 50); }

void SetCursorShape(std::uint16_t shape) {
  pc::Registers regs;
  regs.ax = 0x0100;
  regs.cx = shape;
  pc::Int10(regs);
}

}  // namespace

void HideTextCursor() { SetCursorShape(0x2000); }
void ShowTextCursor() { SetCursorShape(0x0607); }

void StartMusic() { music::HscStart(mvt::data::SongData, mvt::data::SongDataSize); }

void EndMusic() {
  music::HscFade();
  // 100 waits of 30 ms give the fade 3 seconds before the player is stopped.
  for (int i = 0; i < 100; ++i) pc::console::Delay(30);
  music::HscStop();
}

void BlankTextScreen() {
  Fade(vga::StartPalette, vga::BlackPalette);
  pc::console::ClrScr();
  vga::SetPalette(vga::StartPalette);
}

void FlashWhite() {
  Fade(vga::StartPalette, vga::WhitePalette);
  Fade(vga::WhitePalette, vga::StartPalette);
}

void StartIntro() {
  StartMusic();
  SavedCursorX = static_cast<std::uint8_t>(pc::console::WhereX());
  SavedCursorY = static_cast<std::uint8_t>(pc::console::WhereY());
  HideTextCursor();
  // Must come before BlankTextScreen, which clears the page.
  std::memcpy(SavedTextScreen, pc::ColourTextPage(), pc::kTextPageBytes);
  BlankTextScreen();
  vga::SetGraphicsMode();
  FlashWhite();
  InitScroller();
  ClearBarEntries();
  SetSceneOnePalette();
  DrawBarBackdrop();
  FrameCount = 0;
}

void ScrollerFrame() {
  UpdateCopperBars();
  // The sum is an int and is cast back, so 32767 is followed by -32768.
  FrameCount = static_cast<std::int16_t>(FrameCount + 1);
  music::HscStatus(MusicStatus);
  DrawEqualizer();
  ScrollerStep();
  ClearBarEntries();
}

void TitleScene() {
  ClearBarEntries();
  ClearTitleEntries();
  DrawTitleBackdrop();
  RevealTitleGradient();
  for (int s = 1; s <= 5; ++s) {
    DrawLogo(s);
    vga::WaitRetrace();
  }
  DrawText(70, 0, kTitleLine);
  DrawText(7, 170, kNameLine);
  // Takes the key that ended the first scene, which KeyPressed left waiting; without this the loop
  // below would stop after one pass.
  pc::console::ReadKey();
  do {
    CycleTitleGradient();
    vga::WaitRetrace();
  } while (!pc::console::KeyPressed());
}

void ShutDownIntro() {
  FreeFont();
  vga::SetTextMode();
  HideTextCursor();
  Fade(vga::StartPalette, vga::BlackPalette);
  // Copied between the two fades, while the palette is black, so the old screen fades in whole.
  std::memcpy(pc::ColourTextPage(), SavedTextScreen, pc::kTextPageBytes);
  Fade(vga::BlackPalette, vga::StartPalette);
  EndMusic();
  pc::console::GotoXY(SavedCursorX, SavedCursorY);
  pc::console::Write(kCreditLine);
  ShowTextCursor();
}

void Main() {
  music::HscStartup();
  vga::FaderStartup();
  StartIntro();
  do {
    ScrollerFrame();
  } while (!pc::console::KeyPressed());
  TitleScene();
  ShutDownIntro();
}

}  // namespace loader
