// The language run time's console: cursor, colours, text output, keyboard
// and delays, with the effects the programs rely on.
//
// The window is the whole 80 x 25 screen; positions are 1-based. Output goes
// into the text page of the current mode (B800h, or B000h in mode 7) in the
// console attribute, and does not move through the BIOS.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc::console {

// Cursor column (1..80) and row (1..25).
int WhereX();
int WhereY();
// Moves the cursor; a position outside 1..80 x 1..25 leaves it where it is.
void GotoXY(int column, int row);

// The console attribute. TextColor keeps the background and drops the blink
// bit for colours 0..15 (colour + 128 sets blink); TextBackground sets bits 4..6.
void TextColor(int colour);
void TextBackground(int colour);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Fills the screen with blanks in the console attribute; cursor to (1, 1).
void ClrScr();

// Writes code page 437 bytes at the cursor in the console attribute. CR moves
// to column 1, LF one row down, BS one column left (not past column 1), BEL
// sounds nothing; every other byte is stored. Past column 80 the text goes on
// at column 1 of the next row; past row 25 the screen scrolls up one row and
// the new bottom row is blank in the console attribute.
void Write(std::string_view text);
void WriteChar(std::uint8_t ch);
// CR LF.
void WriteLn();

// True when a key is waiting, also while the second half of an extended key
// is pending. Does not read it.
bool KeyPressed();
// Reads one character, waiting if none is there. An extended key gives 00h,
// and its scan code on the next call.
std::uint8_t ReadKey();

// Waits ms milliseconds.
void Delay(unsigned ms);

}  // namespace pc::console
