#include "textui/bar_menu.h"

#include <initializer_list>
#include <string_view>

#include "pc/console.h"
#include "pc/keyboard.h"

namespace textui {

std::array<pc::ShortString<>, 10> MenuItems{};
std::int16_t MenuCount = 0;

namespace {

// Each list is padded to one width so that the bar is the same for every item:
// 21 characters for the roles, 19 for the hardware lists.
constexpr std::string_view kRoles[] = {
    "    ANSi Artist      ", "   VGA/RIP Artist    ", "     Programmer      ", "      Musician       ",
    "       Writer        ", "       Courier       ", "  Distribution Site  ", "   Exit Generator    ",
};
constexpr std::string_view kModemSpeeds[] = {
    "       2400        ", "       4800        ", "       9600        ",
    "       14.4k       ", "       19.2k       ", "       28.8k       ",
};
constexpr std::string_view kComputerTypes[] = {
    "     8088          ", "     80286         ", "     80386sx       ",
    "     80386dx       ", "     80486sx       ", "     80486dx       ",
};
constexpr std::string_view kGraphicsCards[] = {
    "    Monochrome     ", "       CGA         ", "       EGA         ",
    "       VGA         ", "      SVGA         ", "       XGA         ",
};
constexpr std::string_view kSoundCards[] = {
    "    PC Speaker     ", " Disney Sound Card ", "      Adlib        ",
    "   Sound Blaster   ", " Sound Blaster PRO ", "       GUS         ",
};

using pc::keyboard::kEnter;
// The arrows' scan codes, which the menu also takes as the characters they
// equal (Up is the capital H).
using pc::keyboard::kDown;
using pc::keyboard::kLeft;
using pc::keyboard::kRight;
using pc::keyboard::kUp;

template <std::size_t N>
void Load(const std::string_view (&items)[N]) {
  for (std::size_t i = 0; i < N; ++i) MenuItems[i + 1] = items[i];
  MenuCount = static_cast<std::int16_t>(N);
}

void SetColours(int fore, int back) {
  pc::console::TextColor(fore);
  pc::console::TextBackground(back);
}

// Item `item` at the cursor in the console colours. Items are numbered 1 to 9;
// any other number names no slot and writes nothing.
void WriteItem(int item) {
  if (item >= 1 && item < static_cast<int>(MenuItems.size())) {
    pc::console::Write(MenuItems[static_cast<std::size_t>(item)]);
  }
}

// Every character but these five is dropped, the 00h before a scan code too.
std::uint8_t ReadMenuKey() {
  for (;;) {
    const std::uint8_t ch = pc::console::ReadKey();
    for (const std::uint8_t accepted : {kEnter, kUp, kLeft, kRight, kDown}) {
      if (ch == accepted) return ch;
    }
  }
}

}  // namespace

void LoadMenuItems(std::int16_t kind) {
  switch (kind) {
    case 1: Load(kRoles); break;
    case 2: Load(kModemSpeeds); break;
    case 3: Load(kComputerTypes); break;
    case 4: Load(kGraphicsCards); break;
    case 5: Load(kSoundCards); break;
    default: break;
  }
}

std::int16_t BarMenu(std::int16_t& sel, std::int16_t kind, std::int16_t column, std::int16_t row,
                     std::int16_t normFore, std::int16_t normBack, std::int16_t hiFore, std::int16_t hiBack) {
  LoadMenuItems(kind);
  for (int i = 1; i <= MenuCount; ++i) {
    SetColours(normFore, normBack);
    pc::console::GotoXY(column, row + i);
    WriteItem(i);
    pc::console::WriteLn();
  }

  int prev = 0;
  int cur = sel;
  for (;;) {
    if (prev != 0) {
      pc::console::GotoXY(column, row + prev);
      SetColours(normFore, normBack);
      WriteItem(prev);
    }
    pc::console::GotoXY(column, row + cur);
    SetColours(hiFore, hiBack);
    WriteItem(cur);
    pc::console::TextBackground(0);

    const std::uint8_t key = ReadMenuKey();
    if (key == kEnter) break;
    prev = cur;
    if (key == kUp || key == kLeft) {
      cur = cur == 1 ? MenuCount : cur - 1;
    } else {
      cur = cur == MenuCount ? 1 : cur + 1;
    }
  }

  sel = static_cast<std::int16_t>(cur);
  pc::console::TextBackground(0);
  return sel;
}

}  // namespace textui
