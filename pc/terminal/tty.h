// The host terminal itself: raw mode and the alternate screen, put back on
// every way out (normal end, exit(), fatal signals, crashes, suspend), and the
// signals that concern the screen (size changes, resume) as wake-ups. On a
// POSIX terminal in tty.cpp; on the Windows console, in virtual-terminal mode
// with the same bytes, in windows_console.cpp.
#pragma once

#include <string>
#include <string_view>

namespace pc::terminal::tty {

// What taking the terminal writes, and putting it back, on every host: the
// alternate screen, autowrap off, cursor hidden, colours reset, the screen
// cleared; and back: a control sequence cut short by a refresh that was not
// written in full cancelled (CAN), colours reset, the user's cursor shape,
// autowrap on, normal cursor and keypad keys, cursor shown, the normal screen.
inline constexpr char kEnterBytes[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
inline constexpr char kCancelBytes[] = "\x18";
// (Between the two, what takes the pictures in pixels off the screen.)
inline constexpr char kLeaveBytes[] = "\x1b[0m\x1b[0 q\x1b[?7h\x1b[?1l\x1b>\x1b[?25h\x1b[?1049l";
// And for a terminal without an alternate screen, its screen cleared.
inline constexpr char kClearBytes[] = "\x1b[H\x1b[2J";

// Raw mode (keys arrive one by one, Ctrl-C and Ctrl-Z as characters), the
// alternate screen, autowrap off, cursor hidden. Saves the terminal's modes
// the first time. With clearOnLeave, the screen is also cleared on the way
// out (for terminals without an alternate screen). In the background the
// process stops here until it is in the foreground. False when the terminal
// refuses (not a terminal, or an orphaned job in the background).
bool Enter(bool clearOnLeave);
// Whether standard input, and standard output, are the terminal.
bool InputIsTerminal();
bool OutputIsTerminal();
// Whether the terminal must name its type (TERM) to be driven: a POSIX
// terminal must; the Windows console is the same everywhere.
bool NamesItsType();
// Whether the terminal shows 24-bit colour whatever the environment says
// (the Windows console in virtual-terminal mode does).
bool ShowsTrueColour();
// Puts the terminal back as it was. Idempotent and safe inside a signal
// handler.
void Leave();
// What Leave writes first, while the alternate screen is still there (the
// pictures drawn in pixels taken off it); a constant string, or nullptr.
void SetRemoval(const char* bytes);
bool Active();

// The terminal put back by the handler of the signals that end the process
// (pc/signals.h); handlers for suspend and resume, and for SIGWINCH.
void InstallSignalHandlers();
void RemoveSignalHandlers();

// The read end of a pipe that becomes readable when a size change or a resume
// is waiting to be taken.
int WakeFd();
struct Events {
  bool resized = false;
  bool resumed = false;
};
// The events that came; with `drain`, the pipe is emptied too (it must be
// once a poll has found it readable, or the next poll returns at once).
Events TakeEvents(bool drain = true);

// Columns and rows of the terminal; false when it does not say.
bool Size(int& columns, int& rows);
// Its text area in pixels (some terminals count their border in); false
// when it does not say.
bool PixelSize(int& width, int& height);

// Writes all of `bytes` to the terminal, across interruptions; gives up
// quietly when the terminal has gone.
void Write(std::string_view bytes);

// Writes to the terminal without waiting for it: what it cannot take yet
// stays pending and goes with the next Flush, so a slow terminal holds up
// only its own refreshes. Where the terminal cannot be opened again it
// writes as Write does.
class Writer {
 public:
  Writer();
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Appends bytes to what is pending and writes what the terminal takes.
  void Send(std::string_view bytes);
  // Writes what the terminal takes of what is pending; true when none is left.
  bool Flush();
  bool Busy() const { return sent_ < pending_.size(); }
  // Flushes, waiting up to timeoutMs each time the terminal takes nothing.
  void Drain(int timeoutMs);
  // Becomes writable when the terminal takes more (-1: always written at once).
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string pending_;
  std::size_t sent_ = 0;
};

}  // namespace pc::terminal::tty
