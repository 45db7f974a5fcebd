// The highlight-bar menu with its five built-in item lists.
#pragma once

#include <array>
#include <cstdint>

#include "pc/short_string.h"

namespace textui {

// Slots 1..9 are MenuItems[1..9]; index 0 is unused.
extern std::array<pc::ShortString<>, 10> MenuItems;
extern std::int16_t MenuCount;

// kind: 1 the roles, 2 modem speeds, 3 computer types, 4 graphics cards,
// 5 sound cards. BarMenu shows the list below row from sel and returns the
// item (1..MenuCount) Enter chose, also left in sel.
void LoadMenuItems(std::int16_t kind);
std::int16_t BarMenu(std::int16_t& sel, std::int16_t kind, std::int16_t column, std::int16_t row,
                     std::int16_t normFore, std::int16_t normBack, std::int16_t hiFore, std::int16_t hiBack);

}  // namespace textui
