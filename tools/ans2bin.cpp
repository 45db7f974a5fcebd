// ans2bin INPUT.ans OUTPUT.bin
// Plays an ANSI art file onto an 80 x 25 colour text page and writes the page
// as 4000 bytes of (character, attribute) pairs, row-major.
//
// Understood: the ANSI.SYS codes that text-mode art editors save
//   ESC[...m  colours (0 reset, 1 bright foreground, 5 blink, 22, 25, 30-37, 39, 40-47, 49)
//   ESC[nA/B/C/D, ESC[r;cH or f, ESC[s, ESC[u, ESC[2J, ESC[K  cursor and erasing
//   CR, LF, TAB; writing past column 80 wraps to the next row.
// The file ends at the first 1Ah byte or at its SAUCE record. Every other byte
// is a code page 437 glyph. A glyph written below row 25 is an error: the
// picture would not fit the page; so is a parameter above 65535, which no
// picture of 80 x 25 cells has use for.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "tools/tool_io.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::uint8_t kDefaultAttr = 0x07;
constexpr int kMaxParameter = 65535;

// ANSI colour numbers (red = 1, green = 2, ...) to the text-mode ones (blue = 1, green = 2, ...).
constexpr std::array<std::uint8_t, 8> kAnsiToText = {0, 4, 2, 6, 1, 5, 3, 7};

struct Page {
  std::array<std::uint8_t, kColumns * kRows * 2> cells{};
  int column = 0;  // 0-based
  int row = 0;
  int savedColumn = 0;
  int savedRow = 0;
  std::uint8_t fore = 7;  // 0..7, brightness kept apart
  std::uint8_t back = 0;
  bool bright = false;
  bool blink = false;
  bool overflow = false;

  Page() { Clear(0, kColumns * kRows); }

  std::uint8_t Attr() const {
    return static_cast<std::uint8_t>((blink ? 0x80 : 0) | (back << 4) | (bright ? 8 : 0) | fore);
  }
  void Clear(int from, int to) {
    for (int i = from; i < to; ++i) {
      cells[2 * i] = ' ';
      cells[2 * i + 1] = kDefaultAttr;
    }
  }
  void Put(std::uint8_t glyph) {
    if (row >= kRows) {
      overflow = true;
      return;
    }
    const int i = row * kColumns + column;
    cells[2 * i] = glyph;
    cells[2 * i + 1] = Attr();
    if (++column == kColumns) {
      column = 0;
      ++row;
    }
  }
  void Sgr(const std::vector<int>& params) {
    if (params.empty()) {
      Reset();
      return;
    }
    for (int p : params) {
      if (p == 0) Reset();
      else if (p == 1) bright = true;
      else if (p == 5 || p == 6) blink = true;
      else if (p == 22) bright = false;
      else if (p == 25) blink = false;
      else if (p >= 30 && p <= 37) fore = kAnsiToText[p - 30];
      else if (p == 39) fore = 7;
      else if (p >= 40 && p <= 47) back = kAnsiToText[p - 40];
      else if (p == 49) back = 0;
      // Other attributes (underline, reverse, ...) have no use in the art and are ignored.
    }
  }
  void Reset() {
    fore = 7;
    back = 0;
    bright = false;
    blink = false;
  }
};

int Param(const std::vector<int>& params, std::size_t index, int fallback) {
  return index < params.size() && params[index] > 0 ? params[index] : fallback;
}

// Runs one control sequence whose parameters have been read; `final` is its last byte.
void Control(Page& page, char final, const std::vector<int>& params) {
  const int n = Param(params, 0, 1);
  switch (final) {
    case 'm': page.Sgr(params); break;
    case 'A': page.row = std::max(0, page.row - n); break;
    case 'B': page.row = std::min(kRows - 1, page.row + n); break;
    case 'C': page.column = std::min(kColumns - 1, page.column + n); break;
    case 'D': page.column = std::max(0, page.column - n); break;
    case 'H':
    case 'f':
      page.row = std::clamp(Param(params, 0, 1), 1, kRows) - 1;
      page.column = std::clamp(Param(params, 1, 1), 1, kColumns) - 1;
      break;
    case 's':
      page.savedColumn = page.column;
      page.savedRow = page.row;
      break;
    case 'u':
      page.column = page.savedColumn;
      page.row = page.savedRow;
      break;
    case 'J':
      if (Param(params, 0, 0) == 2) {
        page.Clear(0, kColumns * kRows);
        page.column = 0;
        page.row = 0;
      }
      break;
    case 'K':
      if (page.row < kRows) {
        page.Clear(page.row * kColumns + page.column, (page.row + 1) * kColumns);
      }
      break;
    default: break;  // modes such as ESC[?7h change nothing on the page
  }
}

// The bytes of the picture: up to the end-of-file mark, without a SAUCE record
// (and its comment block) that a file without the mark may carry.
std::size_t PictureLength(const std::vector<std::uint8_t>& bytes) {
  std::size_t length = bytes.size();
  if (length >= 128 && std::equal(bytes.end() - 128, bytes.end() - 121, "SAUCE00")) {
    length -= 128;
    const std::size_t comments = bytes[bytes.size() - 128 + 104];
    const std::size_t block = 5 + 64 * comments;
    if (comments > 0 && length >= block && std::equal(bytes.begin() + static_cast<long>(length - block),
                                                      bytes.begin() + static_cast<long>(length - block + 5), "COMNT")) {
      length -= block;
    }
  }
  const auto eof = std::find(bytes.begin(), bytes.begin() + static_cast<long>(length), 0x1A);
  return static_cast<std::size_t>(eof - bytes.begin());
}

Page Play(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  Page page;
  const std::size_t length = PictureLength(bytes);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = bytes[i];
    if (b == 0x1B && i + 1 < length && bytes[i + 1] == '[') {
      std::vector<int> params;
      int value = -1;
      std::size_t j = i + 2;
      for (; j < length; ++j) {
        const std::uint8_t c = bytes[j];
        if (c >= '0' && c <= '9') {
          value = (value < 0 ? 0 : value * 10) + (c - '0');
          if (value > kMaxParameter) {
            tools::Fail(path + ": the control sequence at byte " + std::to_string(i) + " has a parameter above " +
                        std::to_string(kMaxParameter));
          }
        } else if (c == ';') {
          params.push_back(value < 0 ? 0 : value);
          value = -1;
        } else if (c == '?' || c == '=') {
          continue;
        } else {
          break;
        }
      }
      if (value >= 0) params.push_back(value);
      if (j < length) Control(page, static_cast<char>(bytes[j]), params);
      i = j;
    } else if (b == '\r') {
      page.column = 0;
    } else if (b == '\n') {
      ++page.row;
    } else if (b == '\t') {
      do page.Put(' ');
      while (page.column % 8 != 0);
    } else {
      page.Put(b);
    }
  }
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ans2bin INPUT.ans OUTPUT.bin\n";
    return 2;
  }
  return tools::Guarded("ans2bin", argv[1], [&] {
    const Page page = Play(tools::ReadFile(argv[1]), argv[1]);
    if (page.overflow) tools::Fail(std::string(argv[1]) + " draws below row " + std::to_string(kRows));
    tools::WriteFile(argv[2], page.cells.data(), page.cells.size());
    return 0;
  });
}
