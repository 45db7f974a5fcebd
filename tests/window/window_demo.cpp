// A small program for the real-window test, laid out as the loader is: with
// "/#" a banner line on the DOS screen first; a mode-13h colour grid until a
// key, a text screen until another key, then the DOS screen put back and a
// credit line written where its cursor was. With "cycle" the grid's last row
// of blocks changes colour at every retrace, so that every frame is drawn.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc/audio.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

void WaitRetrace() {
  while (pc::In(pc::kInputStatus) & pc::kStatusVerticalRetrace) {
  }
  while (!(pc::In(pc::kInputStatus) & pc::kStatusVerticalRetrace)) {
  }
}

// 16 x 8 blocks of 20 x 25 pixels, block i in colour i: red grows to the
// right, green downwards.
void DrawGrid() {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      pc::Poke(pc::kGraphicsSegment, static_cast<std::uint16_t>(y * 320 + x),
               static_cast<std::uint8_t>((y / 25) * 16 + x / 20));
    }
  }
  pc::Out(pc::kDacWriteIndex, 0);
  for (int i = 0; i < 128; ++i) {
    pc::Out(pc::kDacData, static_cast<std::uint8_t>((i % 16) * 4 + 3));
    pc::Out(pc::kDacData, static_cast<std::uint8_t>((i / 16) * 9));
    pc::Out(pc::kDacData, 32);
  }
}

void Put(std::uint8_t* page, int column, std::uint8_t attr, const char* text) {
  for (; *text != '\0'; ++text, ++column) {
    page[2 * column] = static_cast<std::uint8_t>(*text);
    page[2 * column + 1] = attr;
  }
}

void Demo() {
  const auto& args = pc::Arguments();
  if (!args.empty() && args.back() == "/#") {
    pc::console::Write("Window demo banner \xB0\xB1\xB2\xDB");
    pc::console::WriteLn();
  }
  const int cursorX = pc::console::WhereX(), cursorY = pc::console::WhereY();
  static std::uint8_t dosScreen[pc::kTextPageBytes];
  std::memcpy(dosScreen, pc::ColourTextPage(), sizeof dosScreen);

  unsigned long long played = 0;
  pc::audio::Open(pc::audio::kDefaultRate, [&played](std::int16_t* samples, std::size_t frames) {
    if (samples != nullptr) std::fill(samples, samples + 2 * frames, std::int16_t{0});
    played += frames;
  });
  pc::SetVideoMode(0x13);
  DrawGrid();
  const bool cycle = !args.empty() && args.front() == "cycle";
  for (std::uint8_t shade = 0; !pc::console::KeyPressed(); ++shade) {
    WaitRetrace();
    if (!cycle) continue;
    for (int entry = 112; entry < 128; ++entry) {
      pc::Out(pc::kDacWriteIndex, static_cast<std::uint8_t>(entry));
      pc::Out(pc::kDacData, static_cast<std::uint8_t>(shade & 63));
      pc::Out(pc::kDacData, 0);
      pc::Out(pc::kDacData, 0);
    }
  }
  pc::console::ReadKey();

  // The text screen is put into video memory, as art is: console writes
  // here would start another run of the program's text than the one echoed.
  pc::SetVideoMode(0x03);
  std::uint8_t* page = pc::ColourTextPage();
  for (std::size_t cell = 0; cell < pc::kTextPageBytes / 2; ++cell) {
    page[2 * cell] = ' ';
    page[2 * cell + 1] = 0x1E;
  }
  Put(page, 0, 0x1E, " Window backend \xB0\xB1\xB2\xDB ");
  Put(page, 21, 0x9F, "blinking");
  const std::uint8_t key = pc::console::ReadKey();
  if (key == 0) pc::console::ReadKey();
  pc::audio::Close();

  // Written from where the DOS screen's cursor was (PC_CURSOR=60,25: the
  // line wraps and scrolls the screen), and the terminal still gets all of
  // it, and the banner before it, when the window closes.
  std::memcpy(pc::ColourTextPage(), dosScreen, sizeof dosScreen);
  pc::console::GotoXY(cursorX, cursorY);
  pc::console::TextColor(7);
  pc::console::TextBackground(0);
  pc::console::Write("Shown by the window: \x82\xE1\x01");
}

}  // namespace

namespace {

const pc::Description kDemo{.name = "window_demo", .backend = "window", .withoutHost = "no window"};

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, kDemo, Demo); }
