#include "textui/line_editor.h"

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "textui/direct_output.h"

namespace textui {

bool InsertMode = true;

namespace {

// Left over from a way back to the previous question that was never
// finished: Up counts the questions down, and the prompt repaint it would
// have made leaves the console in white on light grey.
int QuestionNumber = 1;

using pc::keyboard::kBackspace;
using pc::keyboard::kEsc;
constexpr std::uint8_t kCtrlE = pc::keyboard::CtrlLetter('E');
constexpr std::uint8_t kCtrlW = pc::keyboard::CtrlLetter('W');


constexpr std::uint8_t kLastStartColumn = 78;
constexpr std::size_t kMaxValue = 255;

// One edit: the working value (MaxLen characters while editing) and the
// field's geometry. Positions are 1-based as the user sees them.
struct Field {
  std::string text;
  int column = 0;
  int row = 0;
  int maxLen = 0;
  int cursorColumn = 0;
};

bool IsBlankAt(const Field& f, int position) {
  return position >= 1 && position <= static_cast<int>(f.text.size()) &&
         f.text[static_cast<std::size_t>(position - 1)] == ' ';
}
bool IsWordAt(const Field& f, int position) {
  return position >= 1 && position <= static_cast<int>(f.text.size()) &&
         f.text[static_cast<std::size_t>(position - 1)] != ' ';
}

int CursorPosition(const Field& f) { return f.cursorColumn - f.column + 1; }

void DeleteAt(Field& f, int position, int count) {
  if (position < 1 || position > static_cast<int>(f.text.size()) || count <= 0) return;
  f.text.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

void PadToWidth(Field& f) {
  if (static_cast<int>(f.text.size()) < f.maxLen) f.text.resize(static_cast<std::size_t>(f.maxLen), ' ');
}

// Every deletion keeps the field full by appending one blank.
void DeleteUnderCursor(Field& f) {
  DeleteAt(f, CursorPosition(f), 1);
  if (f.text.size() < kMaxValue) f.text.push_back(' ');
}

void TypeIn(Field& f, char ch) {
  const int p = CursorPosition(f);
  if (p < 1 || p > static_cast<int>(f.text.size())) return;
  if (InsertMode) {
    DeleteAt(f, f.maxLen, 1);  // the field's last character is lost
    f.text.insert(static_cast<std::size_t>(p - 1), 1, ch);
  } else {
    f.text[static_cast<std::size_t>(p - 1)] = ch;
  }
  ++f.cursorColumn;
}

void Backspace(Field& f) {
  const int p = CursorPosition(f);
  if (p <= 1) return;
  DeleteAt(f, p - 1, 1);
  f.text.push_back(' ');
  --f.cursorColumn;
}

void DeleteToEnd(Field& f) {
  const int p = CursorPosition(f);
  DeleteAt(f, p, f.maxLen - p + 1);
  PadToWidth(f);
}

// The rest of the word from the cursor on, and the blank after it.
void DeleteWord(Field& f) {
  const int p = CursorPosition(f);
  if (p < 1 || p > static_cast<int>(f.text.size())) return;
  do {
    DeleteUnderCursor(f);
  } while (!IsBlankAt(f, p));
  DeleteUnderCursor(f);
}

// Just after the text; a full field gives a column past it, pulled back later.
void EndOfText(Field& f) {
  int last = static_cast<int>(f.text.size());
  while (last >= 1 && IsBlankAt(f, last)) --last;
  f.cursorColumn = f.column + last;
}

// To the position after the next blank before the field's last position.
void WordRight(Field& f) {
  const int p = CursorPosition(f);
  const int lastSearched = p >= f.maxLen ? p : f.maxLen - 1;
  for (int j = p; j <= lastSearched; ++j) {
    if (IsBlankAt(f, j)) {
      f.cursorColumn = f.column + j;
      return;
    }
  }
}

// To the first character of the word before the one the cursor is in.
void WordLeft(Field& f) {
  int q = CursorPosition(f);
  while (q >= 1 && IsWordAt(f, q)) --q;
  while (q >= 1 && IsBlankAt(f, q)) --q;
  while (q >= 1 && IsWordAt(f, q)) --q;
  f.cursorColumn = f.column + q - 1;
  if (f.cursorColumn > f.column) ++f.cursorColumn;
}

void DrawField(Field& f) {
  HideCursor();
  if (f.column > kLastStartColumn) f.column = kLastStartColumn;
  pc::console::GotoXY(f.column, f.row);
  PutAtCursor(f.text);
}

void PlaceCursor(Field& f) {
  if (f.cursorColumn < f.column) f.cursorColumn = f.column;
  if (f.cursorColumn > f.column + f.maxLen - 1) f.cursorColumn = f.column + f.maxLen - 1;
  // The column is kept in a byte, as the caller's storage is.
  f.cursorColumn = static_cast<std::uint8_t>(f.cursorColumn);
  pc::console::GotoXY(f.cursorColumn, f.row);
  if (InsertMode) {
    BlockCursor();
  } else {
    ShowCursor();
  }
}

void LeaveToPreviousQuestion() {
  if (QuestionNumber > 1) --QuestionNumber;
  pc::console::TextColor(15);
  pc::console::TextBackground(7);
}

std::string Extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Handles one key; returns true with endKey set when the key ends the edit.
bool HandleExtended(Field& f, std::uint8_t scan, bool navigate, std::string& endKey) {
  switch (scan) {
    case pc::keyboard::kLeft: --f.cursorColumn; return false;
    case pc::keyboard::kRight: ++f.cursorColumn; return false;
    case pc::keyboard::kHome: f.cursorColumn = f.column; return false;
    case pc::keyboard::kEnd: EndOfText(f); return false;
    case pc::keyboard::kDel: DeleteUnderCursor(f); return false;
    case pc::keyboard::kIns:
      InsertMode = !InsertMode;
      if (InsertMode) {
        BlockCursor();
      } else {
        ShowCursor();
      }
      return false;
    case pc::keyboard::kCtrlLeft: WordLeft(f); return false;
    case pc::keyboard::kCtrlRight: WordRight(f); return false;
    case pc::keyboard::kUp:
      if (!navigate) return false;
      LeaveToPreviousQuestion();
      endKey = Extended(scan);
      return true;
    case pc::keyboard::kDown:
      if (!navigate) return false;
      endKey = Extended(scan);
      return true;
    case pc::keyboard::kPgUp: endKey = "I"; return true;
    case pc::keyboard::kPgDn: endKey = "Q"; return true;
    case pc::keyboard::kF10: endKey = "D"; return true;
    default: endKey = Extended(scan); return true;
  }
}

bool HandleCharacter(Field& f, std::uint8_t ch, std::string& endKey, bool& restoreEntry) {
  if (ch >= 0x20) {
    if (ch != 0xFF) TypeIn(f, static_cast<char>(ch));  // FFh is no character to type
    return false;
  }
  switch (ch) {
    case kBackspace: Backspace(f); return false;
    case kCtrlE: DeleteToEnd(f); return false;
    case kCtrlW: DeleteWord(f); return false;
    case kEsc: restoreEntry = true; break;
    default: break;
  }
  endKey = std::string(1, static_cast<char>(ch));
  return true;
}

}  // namespace

void EditLine(pc::ShortString<>& value, std::uint8_t& cursorColumn, std::uint8_t column, std::uint8_t row,
              std::uint8_t maxLen, pc::ShortString<2>& endKey, bool navigate) {
  cursorColumn = 0;
  const pc::ShortString<> entry = value;
  Field f;
  f.text = value.str();
  f.column = column;
  f.row = row;
  f.maxLen = maxLen;
  PadToWidth(f);
  EndOfText(f);

  std::string ended;
  bool restoreEntry = false;
  for (;;) {
    DrawField(f);
    PlaceCursor(f);
    cursorColumn = static_cast<std::uint8_t>(f.cursorColumn);
    const std::uint8_t ch = pc::console::ReadKey();
    const bool done = ch == 0x00 ? HandleExtended(f, pc::console::ReadKey(), navigate, ended)
                                 : HandleCharacter(f, ch, ended, restoreEntry);
    f.cursorColumn = static_cast<std::uint8_t>(f.cursorColumn);
    cursorColumn = static_cast<std::uint8_t>(f.cursorColumn);
    if (done) break;
  }

  // The field is not drawn again: after Esc the screen keeps the edited text.
  std::string result = restoreEntry ? entry.str() : f.text;
  result.erase(result.find_last_not_of(' ') + 1);
  value = result;
  endKey = ended;
}

void HideCursor() { pc::SetCursorShape(0x20, 0x20); }
void ShowCursor() { pc::SetCursorShape(6, 7); }
void BlockCursor() { pc::SetCursorShape(3, 7); }

}  // namespace textui
