// The terminal backend's host on Windows: the console in virtual-terminal
// mode, which takes the very bytes a POSIX terminal gets (tty.h), its key
// records read as the PC's keys (console_keys.h), its waits on its input
// handle, and its control events: Ctrl-C is the Ctrl-C key (typing.h),
// Ctrl-Break an interrupt from outside, closing the console window a hangup.
// Every way out puts its modes and code pages back as they were. A console
// that keeps the sequences as text (Wine's) gets the same bytes played into
// its cells (console_player.h).
#include <windows.h>
// windows.h first: the multimedia timer's header needs its types.
#include <mmsystem.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/detail.h"
#include "pc/signals.h"
#include "pc/terminal/console_keys.h"
#include "pc/terminal/console_player.h"
#include "pc/terminal/reader.h"
#include "pc/terminal/screen.h"
#include "pc/terminal/tty.h"
#include "pc/terminal/typing.h"
#include "pc/terminal/wait.h"

namespace pc::terminal {
namespace {

// The console's modes and code pages as the program found them.
struct Saved {
  DWORD inMode = 0, outMode = 0;
  UINT inCodePage = 0, outCodePage = 0;
};
Saved g_saved;
bool g_savedValid = false;
std::atomic<bool> g_active{false};
std::atomic<bool> g_clearOnLeave{false};
// What Leave writes first: the pictures in pixels taken off the screen.
std::atomic<const char*> g_removal{nullptr};
// Ctrl-C events not yet typed, from the control handler's thread.
std::atomic<int> g_ctrlC{0};
// Set by the control handler, so that a sleep ends when a Ctrl-C comes.
HANDLE g_wake = nullptr;
bool g_handlers = false;
bool g_atexit = false;
bool g_sized = false;
// What the console's input held since the reader last took it.
std::vector<keyboard::Key> g_keys;
bool g_resized = false;

// Where the console does not act on the sequences: their player, and the
// window's top left corner in the console's buffer.
std::unique_ptr<ConsolePlayer> g_player;
COORD g_origin{0, 0};

HANDLE In() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE Out() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Whether the console acts on a sequence rather than showing it: the cursor
// stays where it was. What one that shows it showed is blanked again.
bool ActsOnSequences(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO before, after;
  if (!GetConsoleScreenBufferInfo(out, &before)) return true;
  static constexpr wchar_t kProbe[] = L"\x1b[0m";
  constexpr DWORD kLength = sizeof kProbe / sizeof kProbe[0] - 1;
  DWORD written = 0;
  WriteConsoleW(out, kProbe, kLength, &written, nullptr);
  if (!GetConsoleScreenBufferInfo(out, &after)) return true;
  if (after.dwCursorPosition.X == before.dwCursorPosition.X && after.dwCursorPosition.Y == before.dwCursorPosition.Y) {
    return true;
  }
  DWORD blanked = 0;
  FillConsoleOutputCharacterW(out, L' ', written, before.dwCursorPosition, &blanked);
  SetConsoleCursorPosition(out, before.dwCursorPosition);
  return false;
}

// A player the size of the console's window, blank.
void MakePlayer(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  g_origin = COORD{info.srWindow.Left, info.srWindow.Top};
  g_player = std::make_unique<ConsolePlayer>(info.srWindow.Right - info.srWindow.Left + 1,
                                             info.srWindow.Bottom - info.srWindow.Top + 1);
}

// The rows the player changed into the console's window, and its cursor.
void ShowPlayed(HANDLE out) {
  ConsolePlayer& player = *g_player;
  int first = 0, last = -1;
  player.TakeChanged(first, last);
  const int columns = player.columns();
  if (first <= last) {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns * (last - first + 1)));
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const ConsoleCell& cell = player.cells()[static_cast<std::size_t>(first * columns) + k];
      cells[k].Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
      cells[k].Attributes = cell.attribute;
    }
    SMALL_RECT region{g_origin.X, static_cast<SHORT>(g_origin.Y + first), static_cast<SHORT>(g_origin.X + columns - 1),
                      static_cast<SHORT>(g_origin.Y + last)};
    WriteConsoleOutputW(out, cells.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(last - first + 1)},
                        COORD{0, 0}, &region);
  }
  SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(g_origin.X + player.cursorColumn()),
                                      static_cast<SHORT>(g_origin.Y + player.cursorRow())});
  const CONSOLE_CURSOR_INFO cursor{player.cursorBlock() ? 100u : 25u, player.cursorVisible() ? TRUE : FALSE};
  SetConsoleCursorInfo(out, &cursor);
}

// Held while bytes are written: the control handler's thread puts the
// console back while the program's may be writing. A critical section, which
// the thread holding it may enter again (a crash inside a write ends
// through Leave on that thread).
void WriteUnlocked(std::string_view bytes);

CRITICAL_SECTION g_writing;
const bool g_writingMade = (InitializeCriticalSection(&g_writing), true);

// Enters g_writing, waiting up to a tenth of a second for another thread to
// leave it: the way out does not hang on a write that does not end.
bool EnterWriting() {
  for (int k = 0; k < 100; ++k) {
    if (TryEnterCriticalSection(&g_writing)) return true;
    ::Sleep(1);
  }
  return false;
}

// The bytes, UTF-8, as characters of the console (whatever its code page
// is by then), or played into its cells; to anything else standard output
// is, as bytes.
void WriteRaw(std::string_view bytes) {
  EnterCriticalSection(&g_writing);
  WriteUnlocked(bytes);
  LeaveCriticalSection(&g_writing);
}

void WriteUnlocked(std::string_view bytes) {
  const HANDLE out = Out();
  if (bytes.empty() || out == nullptr || out == INVALID_HANDLE_VALUE) return;
  if (g_player) {
    g_player->Play(bytes);
    ShowPlayed(out);
    return;
  }
  if (IsConsole(out)) {
    const int size = static_cast<int>(bytes.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), wide);
    std::size_t done = 0;
    while (done < text.size()) {
      DWORD written = 0;
      if (!WriteConsoleW(out, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
          written == 0) {
        return;  // the console has gone
      }
      done += written;
    }
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

// A console of its own (opened for it by a double click: no other process
// is attached, and it has a window) is made the PC's 80 x 25, window and
// buffer alike. One in a terminal (Wine's, in a POSIX terminal) has no
// window: its size is the terminal's.
void SizeOwnConsole(HANDLE out) {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1 || GetConsoleWindow() == nullptr) return;
  SMALL_RECT corner{0, 0, 0, 0};
  SetConsoleWindowInfo(out, TRUE, &corner);  // a buffer is never smaller than its window
  SetConsoleScreenBufferSize(out, COORD{kColumns, kRows});
  SMALL_RECT whole{0, 0, kColumns - 1, kRows - 1};
  SetConsoleWindowInfo(out, TRUE, &whole);
}

// The Ctrl-C key, twice within a second the end, as on a terminal in raw
// mode; Ctrl-Break as an interrupt sent from outside, closing the console
// window (or the session's end) as the terminal hanging up: the console put
// back, the new file of a write in progress removed, the process ended.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      if (!g_active.load()) return FALSE;
      g_ctrlC.fetch_add(1);
      if (g_wake != nullptr) SetEvent(g_wake);
      return TRUE;
    case CTRL_BREAK_EVENT:
      tty::Leave();
      detail::RemoveUnfinishedFile();
      TerminateProcess(GetCurrentProcess(), kInterruptedCode);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      tty::Leave();
      detail::RemoveUnfinishedFile();
      TerminateProcess(GetCurrentProcess(), kHangupCode);
      return TRUE;
    default:
      return FALSE;
  }
}

void OnExit() { tty::Leave(); }

}  // namespace

namespace tty {

bool Enter(bool clearOnLeave) {
  if (g_active.load()) return true;
  const HANDLE in = In(), out = Out();
  if (!IsConsole(in) || !IsConsole(out)) return false;
  if (!g_savedValid) {
    GetConsoleMode(in, &g_saved.inMode);
    GetConsoleMode(out, &g_saved.outMode);
    g_saved.inCodePage = GetConsoleCP();
    g_saved.outCodePage = GetConsoleOutputCP();
    g_savedValid = true;
  }
  if (!g_sized) {
    g_sized = true;
    SizeOwnConsole(out);
  }
  // Virtual-terminal processing reads the bytes a terminal reads; line feeds
  // only move down, as a terminal's do in raw mode.
  const DWORD outMode = g_saved.outMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                        DISABLE_NEWLINE_AUTO_RETURN;
  if (!SetConsoleMode(out, outMode)) return false;
  if (!g_player && !ActsOnSequences(out)) MakePlayer(out);
  // Key records one by one, Ctrl-C among them, and the buffer's size
  // changes; no line editing, no echo, no mouse. Quick edit (selecting with
  // the mouse) and the insert mode stay as the user set them.
  const DWORD inMode =
      ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (g_saved.inMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE));
  SetConsoleMode(in, inMode);
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  // Delays of a few milliseconds as the program asks them, not in the
  // scheduler's default steps of 15.6 ms.
  timeBeginPeriod(1);
  if (!g_atexit) {
    std::atexit(OnExit);
    g_atexit = true;
  }
  g_clearOnLeave.store(clearOnLeave);
  g_active.store(true);
  WriteRaw(std::string_view(kEnterBytes, sizeof kEnterBytes - 1));
  return true;
}

void Leave() {
  if (!g_active.exchange(false)) return;
  if (EnterWriting()) {
    WriteUnlocked(std::string_view(kCancelBytes, sizeof kCancelBytes - 1));
    if (const char* removal = g_removal.load()) WriteUnlocked(removal);
    WriteUnlocked(std::string_view(kLeaveBytes, sizeof kLeaveBytes - 1));
    if (g_clearOnLeave.load()) WriteUnlocked(std::string_view(kClearBytes, sizeof kClearBytes - 1));
    LeaveCriticalSection(&g_writing);
  }
  if (g_savedValid) {
    SetConsoleMode(In(), g_saved.inMode);
    SetConsoleMode(Out(), g_saved.outMode);
    SetConsoleCP(g_saved.inCodePage);
    SetConsoleOutputCP(g_saved.outCodePage);
  }
  timeEndPeriod(1);
}

bool Active() { return g_active.load(); }

void SetRemoval(const char* bytes) { g_removal.store(bytes); }

// The console tells its size in cells only.
bool PixelSize(int& width, int& height) {
  (void)width;
  (void)height;
  return false;
}

bool InputIsTerminal() { return IsConsole(In()); }
bool OutputIsTerminal() { return IsConsole(Out()); }
bool NamesItsType() { return false; }
bool ShowsTrueColour() { return true; }

void InstallSignalHandlers() {
  if (g_handlers) return;
  g_handlers = true;
  if (g_wake == nullptr) g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  signals::Install();
  signals::SetRestore(Leave);
  // Called before the C library's own handler (the last one set is asked
  // first), which would end the process on Ctrl-C as a SIGINT.
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void RemoveSignalHandlers() {
  if (!g_handlers) return;
  g_handlers = false;
  SetConsoleCtrlHandler(OnControl, FALSE);
  signals::SetRestore(nullptr);
}

int WakeFd() { return -1; }

Events TakeEvents(bool drain) {
  if (drain && g_active.load()) {
    const HANDLE in = In();
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(in, &waiting) && waiting > 0) {
      INPUT_RECORD records[64];
      DWORD read = 0;
      if (!ReadConsoleInputW(in, records, 64, &read) || read == 0) break;
      for (DWORD k = 0; k < read; ++k) {
        const INPUT_RECORD& record = records[k];
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
          g_resized = true;
        } else if (record.EventType == KEY_EVENT) {
          const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
          AppendConsoleKeys({key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode, key.wVirtualScanCode,
                             static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState},
                            g_keys);
        }
      }
    }
  }
  for (int n = g_ctrlC.exchange(0); n > 0; --n) g_keys.push_back({keyboard::CtrlLetter('C'), 0});
  Events events;
  events.resized = g_resized;
  g_resized = false;
  return events;
}

bool Size(int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Out(), &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  // A new size is drawn anew, into a player of that size.
  if (g_player && (g_player->columns() != columns || g_player->rows() != rows)) MakePlayer(Out());
  return columns > 0 && rows > 0;
}

void Write(std::string_view bytes) { WriteRaw(bytes); }

// The console takes what it is given at once: nothing is ever pending.
Writer::Writer() = default;
Writer::~Writer() = default;
void Writer::Send(std::string_view bytes) { WriteRaw(bytes); }
bool Writer::Flush() { return true; }
void Writer::Drain(int timeoutMs) { (void)timeoutMs; }

}  // namespace tty

Woken Sleep(const clock::HostClock& clock, std::uint64_t until, bool readInput, int outputFd) {
  (void)outputFd;  // nothing is pending on the console
  HANDLE handles[2];
  DWORD count = 0;
  if (g_wake != nullptr) handles[count++] = g_wake;
  if (readInput) handles[count++] = In();
  DWORD timeout = INFINITE;
  if (until != kNoLimit) {
    const std::uint64_t now = clock.Micros();
    const std::uint64_t wait = until > now ? until - now : 0;
    timeout = static_cast<DWORD>((wait + 999) / 1000);  // never short of `until`
  }
  const DWORD result =
      count == 0 ? (::Sleep(timeout), WAIT_TIMEOUT) : WaitForMultipleObjects(count, handles, FALSE, timeout);
  Woken woken;
  woken.readable = result != WAIT_TIMEOUT;
  return woken;
}

// Windows' reader: the console's records are taken with its events
// (tty::TakeEvents), already the PC's keys; only their typing is left.
struct Reader::Host {
  Typist typist;
};

Reader::Reader(const char* term, int escDelayMs) : host_(std::make_unique<Host>()) {
  (void)term;
  (void)escDelayMs;
}

Reader::~Reader() = default;

void Reader::Take(bool look, std::uint64_t now) {
  (void)look;
  std::vector<keyboard::Key> keys;
  keys.swap(g_keys);
  host_->typist.Type(keys, now);
}

void Reader::Sift(std::function<void(std::string_view, std::uint64_t)> sift) { (void)sift; }

void Reader::Type(std::string_view bytes, std::uint64_t now) {
  (void)bytes;
  (void)now;
}

std::uint64_t Reader::Deadline() const { return kNever; }

bool Reader::Drop() {
  const bool ctrlC = HoldsCtrlC(g_keys);
  g_keys.clear();
  return ctrlC;
}

}  // namespace pc::terminal
