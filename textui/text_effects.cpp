#include "textui/text_effects.h"

#include <array>

#include "pc/console.h"
#include "pc/short_string.h"

namespace textui {

namespace {

constexpr unsigned kFlashStepMs = 100;
constexpr std::array<int, 4> kFadeOutColours = {15, 7, 8, 0};  // white, light grey, dark grey, black
constexpr std::array<int, 4> kFadeInColours = {0, 8, 7, 15};

constexpr std::uint8_t kFrameCorner = 254;
constexpr std::uint8_t kFrameHorizontal = 196;
constexpr std::uint8_t kFrameVertical = 179;

// The run time's substring: from 1-based `position` (below 1 counts as 1),
// at most `count` characters; empty past the end.
pc::ShortString<> Slice(const pc::ShortString<>& text, int position, int count) {
  if (position < 1) position = 1;
  if (count <= 0 || position > static_cast<int>(text.size())) return {};
  return text.view().substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

void FrameLine(int column, int row, int width) {
  pc::console::GotoXY(column, row);
  pc::console::WriteChar(kFrameCorner);
  for (int i = 0; i < width; ++i) pc::console::WriteChar(kFrameHorizontal);
  pc::console::WriteChar(kFrameCorner);
}

}  // namespace

void FlashText(std::string_view text, std::uint8_t column, std::uint8_t row, bool fadeOut) {
  const pc::ShortString<> shown(text);
  for (const int colour : fadeOut ? kFadeOutColours : kFadeInColours) {
    pc::console::GotoXY(column, row);
    pc::console::TextColor(colour);
    pc::console::Write(shown);
    pc::console::Delay(kFlashStepMs);
  }
}

// With bounce the text slides in from the right edge of the window until its
// first character reaches the left edge, then back, turning again as the
// numbers of the window and the text dictate. Without bounce it runs as a
// ticker: in from the right, out at the left, and in from the right again;
// it is followed by as many blanks as the window is wide, so that each view
// fills the whole window and the text leaves no trail.
void Marquee(std::int16_t column, std::int16_t row, std::int16_t width, std::string_view text,
             std::uint16_t delayMs, bool bounce, bool framed) {
  pc::ShortString<> s(text);
  const int textLength = static_cast<int>(s.size());

  pc::console::TextBackground(0);
  if (framed) {
    FrameLine(column, row, width);
    pc::console::GotoXY(column, row + 1);
    pc::console::WriteChar(kFrameVertical);
    pc::console::GotoXY(column + width + 1, row + 1);
    pc::console::WriteChar(kFrameVertical);
    FrameLine(column, row + 2, width);
  }

  for (int i = 0; i < width; ++i) s = pc::ShortString<>(" " + s.str());
  const int length = static_cast<int>(s.size());
  // Where a non-bouncing run starts over: the view after the text has left.
  int restartAfter = length;
  if (!bounce) {
    for (int i = 0; i < width; ++i) s += ' ';
    restartAfter = static_cast<int>(s.size()) - width;
  }

  std::int16_t pos = 1;
  bool forward = true;
  pc::ShortString<> slice;
  for (;;) {
    slice = Slice(s, pos, width);
    pc::console::GotoXY(column + 1, row + 1);
    pc::console::TextColor(15);
    pc::console::Write(slice);
    pc::console::WriteLn();

    pos = static_cast<std::int16_t>(pos + (forward ? 1 : -1));
    if (bounce) {
      if (pos == length - textLength + 1 || pos == 1) {
        forward = !forward;
      } else if (pos == textLength) {
        forward = true;
      }
    } else if (pos > restartAfter) {
      pos = 1;
    }

    pc::console::Delay(delayMs);
    if (pc::console::KeyPressed()) break;
  }

  FlashText(slice, static_cast<std::uint8_t>(column + 1), static_cast<std::uint8_t>(row + 1), true);
}

}  // namespace textui
