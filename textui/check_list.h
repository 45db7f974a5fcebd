// The check list, the phone-number field and padded output.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/short_string.h"

namespace textui {

// Count items (at most 20) from (Column, Row) down, each "(Mark) item" when
// ticked; the caller sets Ticks, Space toggles one, Enter or Esc ends.
struct CheckListData {
  std::array<pc::ShortString<>, 20> Items{};
  std::uint8_t Column = 0;
  std::uint8_t Row = 0;
  std::uint8_t NormFore = 0, NormBack = 0;
  std::uint8_t HiFore = 0, HiBack = 0;
  char Mark = ' ';
  std::uint8_t Count = 0;
  std::array<bool, 20> Ticks{};
};

void CheckList(CheckListData& data);
pc::ShortString<> PhoneField(char filler);
void ShowDigit(char ch, char filler);
void WritePadded(std::string_view text, std::int16_t width);

}  // namespace textui
