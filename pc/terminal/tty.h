// The host terminal itself: raw mode and the alternate screen, put back on
// every way out (normal end, exit(), fatal signals, crashes, suspend), and the
// signals that concern the screen (size changes, resume) as wake-ups.
#pragma once

#include <string_view>

namespace pc::terminal::tty {

// Raw mode (keys arrive one by one, Ctrl-C and Ctrl-Z as characters), the
// alternate screen, autowrap off, cursor hidden. Saves the terminal's modes
// the first time. With clearOnLeave, the screen is also cleared on the way
// out (for terminals without an alternate screen). In the background the
// process stops here until it is in the foreground. False when the terminal
// refuses (not a terminal, or an orphaned job in the background).
bool Enter(bool clearOnLeave);
// Puts the terminal back as it was. Idempotent and safe inside a signal
// handler.
void Leave();
bool Active();

// Handlers for the fatal signals (put the terminal back, then die of the
// signal as before), for crashes, for suspend and resume, and for SIGWINCH.
void InstallSignalHandlers();
void RemoveSignalHandlers();

// The read end of a pipe that becomes readable when a size change or a resume
// is waiting to be taken.
int WakeFd();
struct Events {
  bool resized = false;
  bool resumed = false;
};
Events TakeEvents();

// Columns and rows of the terminal; false when it does not say.
bool Size(int& columns, int& rows);

// Writes all of `bytes` to the terminal, across interruptions; gives up
// quietly when the terminal has gone.
void Write(std::string_view bytes);

}  // namespace pc::terminal::tty
