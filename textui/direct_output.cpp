#include "textui/direct_output.h"

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace textui {

// The colour page until DetectAdapter has looked, so that a direct write can
// never land anywhere but in video memory.
std::uint16_t TextPage = pc::kColourTextSegment;
bool RetraceSync = false;
std::uint8_t DirectFore = 15;
std::uint8_t DirectBack = 0;

namespace {

constexpr std::uint16_t kRowCells = 80;
constexpr std::size_t kMaxDirect = 80;

// Holds the store of one cell until the display leaves the screen alone: at
// once during a vertical retrace, else at the start of the next horizontal
// retrace, so that a CGA shows no snow. (The machine has no interrupts to mask.)
void WaitForQuietDisplay() {
  for (;;) {
    const std::uint8_t status = pc::In(pc::kInputStatus);
    if ((status & pc::kStatusVerticalRetrace) != 0) return;
    if ((status & pc::kStatusDisplayDisabled) != 0) continue;
    while ((pc::In(pc::kInputStatus) & pc::kStatusDisplayDisabled) == 0) {
    }
    return;
  }
}

}  // namespace

void DetectAdapter() {
  pc::Registers regs;
  regs.ax = 0x0F00;
  pc::Int10(regs);
  if (regs.al() == 7) {
    TextPage = pc::kMonoTextSegment;
    RetraceSync = false;
  } else {
    TextPage = pc::kColourTextSegment;
    RetraceSync = !IsEgaOrVga();
  }
}

bool IsEgaOrVga() {
  pc::Registers regs;
  regs.ax = 0x1C00;  // VGA: size of the state buffer for all three state kinds
  regs.cx = 0x0007;
  pc::Int10(regs);
  if (regs.al() == 0x1C) return true;

  regs = {};
  regs.ax = 0x1200;  // VGA: enable video addressing
  regs.bx = 0x0032;
  pc::Int10(regs);
  if (regs.al() == 0x12) return true;

  regs = {};
  regs.ax = 0x1200;  // EGA: configuration information; an EGA rewrites CX
  regs.bx = 0x0010;
  regs.cx = 0xFFFF;
  pc::Int10(regs);
  return regs.cx != 0xFFFF;
}

std::uint8_t MakeAttr(std::uint8_t fore, std::uint8_t back) {
  return static_cast<std::uint8_t>((back << 4) | fore);
}

void PutText(std::uint8_t column, std::uint8_t row, std::uint8_t attr, std::string_view text) {
  text = text.substr(0, kMaxDirect);
  auto offset = static_cast<std::uint16_t>(2 * (kRowCells * (row - 1) + (column - 1)));
  for (const char ch : text) {
    const auto cell = static_cast<std::uint16_t>((attr << 8) | static_cast<std::uint8_t>(ch));
    if (RetraceSync) WaitForQuietDisplay();
    pc::PokeWord(TextPage, offset, cell);
    offset = static_cast<std::uint16_t>(offset + 2);
  }
}

void PutAtCursor(std::string_view text) {
  text = text.substr(0, kMaxDirect);
  const int column = pc::console::WhereX();
  const int row = pc::console::WhereY();
  PutText(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), MakeAttr(DirectFore, DirectBack),
          text);
  // A text that ends in column 80 would put the cursor outside the window:
  // the console then leaves it where it was.
  pc::console::GotoXY(column + static_cast<int>(text.size()), row);
}

pc::ShortString<> RepeatChar(std::uint8_t count, char ch) {
  return pc::ShortString<>(std::string(count, ch));
}

void ClearRow(std::uint8_t row, std::uint8_t fore, std::uint8_t back) {
  PutText(1, row, MakeAttr(fore, back), RepeatChar(80, ' '));
}

void PutCentered(std::uint8_t row, std::uint8_t fore, std::uint8_t back, std::string_view text) {
  text = text.substr(0, kMaxDirect);
  const auto length = static_cast<std::uint8_t>(text.size());
  PutText(static_cast<std::uint8_t>(40 - length / 2), row, MakeAttr(fore, back), text);
}

}  // namespace textui
