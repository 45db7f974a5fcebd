#include "pc/console.h"

#include <cstring>
#include <limits>
#include <vector>

#include "pc/backend.h"
#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/detail.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/memory.h"

namespace pc::console {
namespace {

constexpr int kColumns = kTextColumns;
constexpr int kRows = kTextRows;

std::uint8_t g_attr = 0x07;
bool g_scanPending = false;
std::uint8_t g_pendingScan = 0;

// The program's latest run of Writes, each beginning where the one before it
// left the cursor (a banner line, then, once the screen is put back, the line
// that follows it), for echoing what it wrote: the cells of each line it
// wrote, as indexes row * 80 + column, moved up with the text by every scroll.
struct WrittenLine {
  int from = 0, to = 0;
  bool open = true;  // still being written: it ends at the cursor
};
std::vector<WrittenLine> g_run;
int g_runEnd = -1;  // where the latest Write left the cursor

int CellOf(const detail::CursorPos& pos) { return pos.row * kColumns + pos.column; }

void ScrollUp() {
  std::uint8_t* page = TextPage();
  std::memmove(page, page + kColumns * 2, (kRows - 1) * kColumns * 2);
  std::uint8_t* last = page + (kRows - 1) * kColumns * 2;
  for (int c = 0; c < kColumns; ++c) {
    last[c * 2] = ' ';
    last[c * 2 + 1] = g_attr;
  }
  // A finished line that leaves the top is gone; an open one stays, below
  // zero, so that it is not taken for a new line. What is below zero stays
  // there: a program may scroll for ever.
  for (WrittenLine& line : g_run) {
    if (line.from < 0) continue;
    line.from -= kColumns;
    line.to -= kColumns;
  }
  std::erase_if(g_run, [](const WrittenLine& line) { return !line.open && line.from < 0; });
  if (g_runEnd >= 0) g_runEnd -= kColumns;
}

void LineFeed(detail::CursorPos& pos) {
  if (pos.row + 1 >= kRows) {
    ScrollUp();
  } else {
    ++pos.row;
  }
}

// Notes where the program's written lines begin and end.
void Note(const detail::CursorPos& pos, std::uint8_t ch) {
  const bool open = !g_run.empty() && g_run.back().open;
  if (ch == '\r' || ch == '\n') {
    if (open) {
      g_run.back().to = CellOf(pos);
      g_run.back().open = false;
    }
  } else if (ch != '\b' && ch != 0x07 && !open) {
    g_run.push_back({CellOf(pos), 0, true});
  }
}

void Put(detail::CursorPos& pos, std::uint8_t ch) {
  switch (ch) {
    case '\r':
      pos.column = 0;
      return;
    case '\n':
      LineFeed(pos);
      return;
    case '\b':
      if (pos.column > 0) --pos.column;
      return;
    case 0x07:
      return;  // the bell sounds nothing here
    default:
      break;
  }
  std::uint8_t* cell = TextPage() + (pos.row * kColumns + pos.column) * 2;
  cell[0] = ch;
  cell[1] = g_attr;
  if (++pos.column >= kColumns) {
    pos.column = 0;
    LineFeed(pos);
  }
}

}  // namespace

int WhereX() { return detail::Cursor().column + 1; }
int WhereY() { return detail::Cursor().row + 1; }

void GotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  detail::SetCursor({static_cast<std::uint8_t>(column - 1), static_cast<std::uint8_t>(row - 1)});
}

void TextColor(int colour) { g_attr = static_cast<std::uint8_t>((g_attr & 0x70) | (colour & 0x8F)); }
void TextBackground(int colour) { g_attr = static_cast<std::uint8_t>((g_attr & 0x8F) | ((colour << 4) & 0x70)); }
std::uint8_t TextAttr() { return g_attr; }
void SetTextAttr(std::uint8_t attr) { g_attr = attr; }

void ClrScr() {
  std::uint8_t* page = TextPage();
  for (int i = 0; i < kColumns * kRows; ++i) {
    page[i * 2] = ' ';
    page[i * 2 + 1] = g_attr;
  }
  detail::SetCursor({0, 0});
}

void Write(std::string_view text) {
  detail::CursorPos pos = detail::Cursor();
  if (CellOf(pos) != g_runEnd) g_run.clear();
  for (char ch : text) {
    Note(pos, static_cast<std::uint8_t>(ch));
    Put(pos, static_cast<std::uint8_t>(ch));
  }
  detail::SetCursor(pos);
  g_runEnd = CellOf(pos);
}

void WriteChar(std::uint8_t ch) {
  detail::CursorPos pos = detail::Cursor();
  Put(pos, ch);
  detail::SetCursor(pos);
}

void WriteLn() { Write("\r\n"); }

bool KeyPressed() {
  if (g_scanPending) return true;
  CurrentBackend().Poll();
  return keyboard::Count() > 0;
}

std::uint8_t ReadKey() {
  if (g_scanPending) {
    g_scanPending = false;
    return g_pendingScan;
  }
  while (keyboard::Count() == 0) clock::WaitUntil(std::numeric_limits<std::uint64_t>::max(), true);
  const keyboard::Key key = keyboard::Pop();
  if (key.ascii == 0) {
    g_scanPending = true;
    g_pendingScan = key.scan;
  }
  return key.ascii;
}

void Delay(unsigned ms) { clock::WaitUntil(clock::Now() + static_cast<std::uint64_t>(ms) * 1000); }

}  // namespace pc::console

namespace pc::host {

bool ScanPending() { return console::g_scanPending; }

std::string LastWrittenText() {
  const int cursor = console::CellOf(detail::Cursor());
  const std::uint8_t* page = TextPage();
  std::string text;
  bool first = true;
  for (const console::WrittenLine& line : console::g_run) {
    const int to = line.open ? cursor : line.to;
    if (line.from < 0 || to <= line.from) continue;  // scrolled off the top, or the cursor stands before it
    if (!first) text += '\n';
    first = false;
    for (int cell = line.from; cell < to; ++cell) text += static_cast<char>(page[cell * 2]);
  }
  return text;
}

std::string LastWrittenLines() {
  if (VideoMode() == 0x13) return {};
  const std::string text = LastWrittenText();
  std::string lines;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    for (char& ch : line) {
      if (ch == '\0') ch = ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines += cp437::ToUtf8(line) + "\n";
    from = end + 1;
  }
  lines.erase(lines.find_last_not_of('\n') + 1);
  if (!lines.empty()) lines += '\n';
  return lines;
}

}  // namespace pc::host

namespace pc::detail {

void StartConsole() {
  // The DOS screen laid out before the program is not its text.
  console::g_run.clear();
  console::g_runEnd = -1;
  const CursorPos pos = Cursor();
  const std::uint8_t* page = TextPage();
  console::g_attr = page[(pos.row * kTextColumns + pos.column) * 2 + 1] & 0x7F;
}

void ResetConsole() {
  console::g_run.clear();
  console::g_runEnd = -1;
  console::g_attr = 0x07;
  console::g_scanPending = false;
  console::g_pendingScan = 0;
}

}  // namespace pc::detail
