#include "textui/check_list.h"

#include <string>

#include "pc/console.h"
#include "pc/keyboard.h"

namespace textui {

namespace {

using pc::keyboard::kBackspace;
using pc::keyboard::kEnter;
using pc::keyboard::kEsc;
constexpr std::uint8_t kBlank = pc::keyboard::kSpace;
constexpr std::uint8_t kScanUp = pc::keyboard::kUp;
constexpr std::uint8_t kScanDown = pc::keyboard::kDown;

void SetColours(std::uint8_t fore, std::uint8_t back) {
  pc::console::TextColor(fore);
  pc::console::TextBackground(back);
}

// One item line at the cursor, box included, wholly in the colours already set.
void WriteItem(const CheckListData& data, int i) {
  pc::console::Write("(");
  pc::console::WriteChar(static_cast<std::uint8_t>(data.Ticks[static_cast<std::size_t>(i)] ? data.Mark : ' '));
  pc::console::Write(") ");
  pc::console::Write(data.Items[static_cast<std::size_t>(i)]);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Digit positions 1 to 10 lie in groups of 3, 3 and 4 with one cell between.
int DigitOffset(int position) {
  if (position <= 3) return position - 1;
  if (position <= 6) return position;
  return position + 1;
}

}  // namespace

void CheckList(CheckListData& data) {
  // The items and ticks hold 20; a larger count would name no item.
  const int count = data.Count > data.Items.size() ? static_cast<int>(data.Items.size()) : data.Count;
  int cur = 0;
  std::uint8_t lastKey = 0x00;
  bool redraw = true;
  while (lastKey != kEnter && lastKey != kEsc) {
    if (redraw) {
      for (int i = 0; i < count; ++i) {
        if (i == cur) {
          SetColours(data.HiFore, data.HiBack);
        } else {
          SetColours(data.NormFore, data.NormBack);
        }
        pc::console::GotoXY(data.Column, data.Row + i);
        WriteItem(data, i);
      }
      redraw = false;
    }
    lastKey = pc::console::ReadKey();
    redraw = true;
    if (lastKey == kBlank) {
      data.Ticks[static_cast<std::size_t>(cur)] = !data.Ticks[static_cast<std::size_t>(cur)];
    }
    if (lastKey == 0x00) {
      lastKey = pc::console::ReadKey();
      if (lastKey == kScanUp && cur > 0) --cur;
      if (lastKey == kScanDown && cur < count - 1) ++cur;
    }
  }
  // No item is left highlighted.
  pc::console::GotoXY(data.Column, data.Row + cur);
  SetColours(data.NormFore, data.NormBack);
  WriteItem(data, cur);
}

pc::ShortString<> PhoneField(char filler) {
  std::array<char, 11> digits{};  // 1 to 10; 00h: not typed yet
  int pos = 0;                    // the last position filled; the cursor is on pos + 1
  bool complete = false;
  std::uint8_t lastKey = 0x00;
  bool redraw = true;
  const int originColumn = pc::console::WhereX();
  const int originRow = pc::console::WhereY();

  while (!(lastKey == kEnter && complete)) {
    if (redraw) {
      for (int k = 1; k <= 10; ++k) {
        pc::console::GotoXY(originColumn + DigitOffset(k), originRow);
        ShowDigit(digits[static_cast<std::size_t>(k)], filler);
      }
      redraw = false;
      pc::console::GotoXY(originColumn + DigitOffset(pos + 1), originRow);
    }
    // The 00h of an extended key changes nothing; its scan code comes next
    // and counts as a typed character.
    lastKey = pc::console::ReadKey();
    redraw = true;
    if (lastKey == kBackspace) {
      if (pos > 0) --pos;  // the digit stays and is typed over
    } else if (IsDigit(static_cast<char>(lastKey))) {
      ++pos;
      digits[static_cast<std::size_t>(pos)] = static_cast<char>(lastKey);
      if (pos > 9) pos = 9;  // the tenth digit can be typed over and over
      complete = true;
      for (int k = 1; k <= 10; ++k) complete = complete && IsDigit(digits[static_cast<std::size_t>(k)]);
    } else if (lastKey == kBlank) {
      complete = false;
      digits[static_cast<std::size_t>(pos + 1)] = ' ';
      if (pos < 9) ++pos;
    }
  }

  std::string number;
  for (int k = 1; k <= 10; ++k) {
    number += digits[static_cast<std::size_t>(k)];
    if (k == 3 || k == 6) number += '-';
  }
  return pc::ShortString<>(number);
}

void ShowDigit(char ch, char filler) {
  pc::console::WriteChar(static_cast<std::uint8_t>(IsDigit(ch) ? ch : filler));
}

void WritePadded(std::string_view text, std::int16_t width) {
  const pc::ShortString<> shown(text);
  SetColours(15, 0);
  pc::console::Write(shown);
  for (int i = static_cast<int>(shown.size()); i < width; ++i) pc::console::WriteChar(' ');
}

}  // namespace textui
