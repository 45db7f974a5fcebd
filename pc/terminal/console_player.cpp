/*
 * Runs a small byte-by-byte state machine over terminal output and keeps the resulting screen as a
 * grid of cells. Play splits text from escape sequences: characters go to Put, while a finished
 * sequence goes to Sequence, which moves the cursor, clears, or lets Graphics set the colours
 * later cells take. Put and Clear widen one range of changed rows, which TakeChanged hands out and
 * empties. Parser state lives in members, so a character or sequence may span calls.
 */
#include "pc/terminal/console_player.h"

#include <algorithm>

namespace pc::terminal {
namespace {

// The console's colours as a VGA shows them, by console colour number.
constexpr std::uint32_t kConsoleColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ANSI's colour order (red 1, green 2, blue 4) in the console's.
int FromAnsi(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2) | (ansi & 8); }

// Indexes 16 to 231 form a 6x6x6 cube, red counting slowest; 232 and up are greys. For 196, k is
// 180, giving levels 5, 0, 0 and so FF0000h.
std::uint32_t Palette256(int n) {
  if (n < 16) return kConsoleColours[FromAnsi(n)];
  if (n >= 232) {
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (n - 232));
    return grey << 16 | grey << 8 | grey;
  }
  constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int k = n - 16;
  return kLevels[k / 36] << 16 | kLevels[k / 6 % 6] << 8 | kLevels[k % 6];
}

}  // namespace

int NearestConsoleColour(std::uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int k = 0; k < 16; ++k) {
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      // Both sides become signed before subtracting, since an unsigned difference would wrap when
      // the console's part is the larger.
      const long d = static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((kConsoleColours[k] >> shift) & 0xFF);
      distance += d * d;
    }
    // Strictly less, so a tie keeps the lower number. FF0000h lies 7225 from AA0000h and 14450
    // from FF5555h, so it becomes colour 4.
    if (bestDistance < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

// The changed range starts as the whole window, so the first TakeChanged reports every row.
ConsolePlayer::ConsolePlayer(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)), lastChanged_(rows - 1) {}

void ConsolePlayer::TakeChanged(int& first, int& last) {
  first = firstChanged_;
  last = lastChanged_;
  // An empty range is first = rows_, last = -1, from which the min and max in Put yield exactly
  // the row written.
  firstChanged_ = rows_;
  lastChanged_ = -1;
}

// An omitted number is held as -1 and takes the default, but an explicit 0 comes back as 0;
// callers that need at least 1 enforce it themselves.
int ConsolePlayer::Param(std::size_t k, int otherwise) const {
  return k < params_.size() && params_[k] >= 0 ? params_[k] : otherwise;
}

void ConsolePlayer::Clear() {
  // Blanks take the current colours without the underline, and the cursor stays where it is.
  std::fill(cells_.begin(), cells_.end(), ConsoleCell{u' ', static_cast<std::uint16_t>(fg_ | bg_ << 4)});
  firstChanged_ = 0;
  lastChanged_ = rows_ - 1;
}

void ConsolePlayer::Put(char32_t c) {
  if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) return;
  std::uint16_t attribute = static_cast<std::uint16_t>(fg_ | bg_ << 4);
  if (underline_) attribute |= 0x8000;
  // The screen's characters are all in the 16-bit range (code page 437's).
  const char16_t ch = c <= 0xFFFF ? static_cast<char16_t>(c) : u'?';
  cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {ch, attribute};
  firstChanged_ = std::min(firstChanged_, row_);
  lastChanged_ = std::max(lastChanged_, row_);
  // No wrap: the encoder writes with autowrap off and never past the last column.
  if (column_ < columns_ - 1) ++column_;
}

void ConsolePlayer::Graphics() {
  // A bare CSI m means reset, the same as CSI 0 m.
  if (params_.empty()) params_.push_back(0);
  for (std::size_t k = 0; k < params_.size(); ++k) {
    const int p = Param(k, 0);
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      underline_ = false;
    } else if (p == 4 || p == 24) {
      underline_ = p == 4;
    } else if (p >= 30 && p <= 37) {
      fg_ = FromAnsi(p - 30);
    } else if (p >= 40 && p <= 47) {
      bg_ = FromAnsi(p - 40);
    } else if (p >= 90 && p <= 97) {
      fg_ = FromAnsi(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      bg_ = FromAnsi(p - 100 + 8);
    } else if ((p == 38 || p == 48) && Param(k + 1, 0) == 5) {
      (p == 38 ? fg_ : bg_) = NearestConsoleColour(Palette256(Param(k + 2, 0) & 0xFF));
      // Skips the colour's own numbers: in 38;5;4 the 4 would otherwise switch underlining on.
      k += 2;
    } else if ((p == 38 || p == 48) && Param(k + 1, 0) == 2) {
      const auto part = [&](std::size_t i) { return static_cast<std::uint32_t>(Param(i, 0) & 0xFF); };
      (p == 38 ? fg_ : bg_) = NearestConsoleColour(part(k + 2) << 16 | part(k + 3) << 8 | part(k + 4));
      k += 4;
    }
    // 5 and 25 (blink): a console cell cannot blink.
  }
}

void ConsolePlayer::Sequence(char final) {
  if (private_) {
    const bool set = final == 'h';
    if (final != 'h' && final != 'l') return;
    for (std::size_t k = 0; k < params_.size(); ++k) {
      if (params_[k] == 25) cursorVisible_ = set;
      if (params_[k] == 1049) {
        Clear();
        row_ = column_ = 0;
      }
    }
    return;
  }
  if (intermediate_) {
    // DECSCUSR: 1 and 2 are blocks, 3 and 4 underlines; 0 the terminal's own.
    if (final == 'q') cursorBlock_ = Param(0, 0) == 1 || Param(0, 0) == 2;
    return;
  }
  switch (final) {
    case 'H':
      // Positions count from 1 on the wire and from 0 here; clamping first makes 0 the first row
      // and an oversized number the last.
      row_ = std::clamp(Param(0, 1), 1, rows_) - 1;
      column_ = std::clamp(Param(1, 1), 1, columns_) - 1;
      break;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + std::max(1, Param(0, 1)));
      break;
    case 'm':
      Graphics();
      break;
    case 'J':
      if (Param(0, 0) == 2) Clear();
      break;
    default:
      break;
  }
}

void ConsolePlayer::Play(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto b = static_cast<std::uint8_t>(byte);
    switch (state_) {
      case State::kEsc:
        if (b == '[') {
          state_ = State::kCsi;
          params_.clear();
          private_ = intermediate_ = false;
        } else {
          state_ = State::kText;  // ESC > and the like: nothing to show
        }
        continue;
      case State::kCsi:
        if (b >= '0' && b <= '9') {
          // The -1 holds the place of a number not yet seen, so ;5H gives {-1, 5}: default row,
          // column 5.
          if (params_.empty()) params_.push_back(-1);
          params_.back() = (params_.back() < 0 ? 0 : params_.back()) * 10 + (b - '0');
          // Capping after each digit keeps the next multiplication by ten within int, however many
          // digits arrive.
          params_.back() = std::min(params_.back(), 65535);
        } else if (b == ';') {
          if (params_.empty()) params_.push_back(-1);
          params_.push_back(-1);
        } else if (b == '?') {
          private_ = true;
        } else if (b >= 0x20 && b <= 0x2F) {
          intermediate_ = true;
        } else {
          if (b >= 0x40 && b <= 0x7E) Sequence(static_cast<char>(b));
          state_ = State::kText;
        }
        continue;
      case State::kText:
        break;
    }
    if (utf8Left_ > 0) {
      if ((b & 0xC0) == 0x80) {
        utf8_ = utf8_ << 6 | (b & 0x3F);
        if (--utf8Left_ == 0) Put(utf8_);
        continue;
      }
      // The byte that broke it falls through and is handled in its own right.
      utf8Left_ = 0;  // a broken character: dropped
    }
    if (b == 0x1B) {
      state_ = State::kEsc;
    } else if (b == '\r') {
      column_ = 0;
    } else if (b == '\n') {
      // On the last row a line feed does nothing; the cells never scroll.
      if (row_ < rows_ - 1) ++row_;
    } else if (b >= 0xC0 && b < 0xF8) {
      utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      // The mask keeps the lead byte's payload bits. E2 96 88 starts as 2 with two bytes left,
      // then becomes 96h and finally 2588h.
      utf8_ = b & (0x3F >> utf8Left_);
    } else if (b >= 0x20 && b < 0x7F) {
      Put(b);
    }
    // Other controls (CAN among them) show nothing.
  }
}

}  // namespace pc::terminal
