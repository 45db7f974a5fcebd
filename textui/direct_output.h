// Direct text output: cells stored straight into the text page, bypassing
// the console (its window, its attribute, its cursor and scrolling).
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/short_string.h"

namespace textui {

// Where the direct writers write (segment; offset 0), and whether every cell
// store waits for a display retrace (a colour adapter that is neither EGA nor VGA).
extern std::uint16_t TextPage;
extern bool RetraceSync;
// The colours of PutAtCursor: white on black.
extern std::uint8_t DirectFore;
extern std::uint8_t DirectBack;

// Start-up step: chooses TextPage and RetraceSync from the BIOS.
void DetectAdapter();
bool IsEgaOrVga();

std::uint8_t MakeAttr(std::uint8_t fore, std::uint8_t back);
void PutText(std::uint8_t column, std::uint8_t row, std::uint8_t attr, std::string_view text);
void PutAtCursor(std::string_view text);
pc::ShortString<> RepeatChar(std::uint8_t count, char ch);
void ClearRow(std::uint8_t row, std::uint8_t fore, std::uint8_t back);
void PutCentered(std::uint8_t row, std::uint8_t fore, std::uint8_t back, std::string_view text);

}  // namespace textui
