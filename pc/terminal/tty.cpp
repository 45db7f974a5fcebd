#include "pc/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/signals.h"

namespace pc::terminal::tty {
namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

constexpr auto& kCancel = kCancelBytes;
constexpr auto& kLeave = kLeaveBytes;
constexpr auto& kClear = kClearBytes;
constexpr auto& kEnter = kEnterBytes;

termios g_saved;
bool g_saved_valid = false;
volatile sig_atomic_t g_active = 0;
const char* volatile g_removal = nullptr;
volatile sig_atomic_t g_clearOnLeave = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
int g_pipe[2] = {-1, -1};
bool g_handlers = false;
bool g_atexit = false;

constexpr int kEventSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};

void WriteRaw(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(kOut, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{kOut, POLLOUT, 0};
      if (::poll(&out, 1, 1000) <= 0) return;
      continue;
    } else {
      return;  // the terminal is gone (EIO, EPIPE)
    }
  }
}

void Wake() {
  const int saved = errno;
  const char byte = 1;
  if (g_pipe[1] >= 0) (void)!::write(g_pipe[1], &byte, 1);
  errno = saved;
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OnEvent(int sig);

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void OnEvent(int sig) {
  const int saved = errno;
  if (sig == SIGWINCH) {
    g_resized = 1;
  } else if (sig == SIGCONT) {
    g_resumed = 1;
  } else if (sig == SIGTSTP) {
    // Stop with the terminal put back; the program's loop takes the terminal
    // again once it runs in the foreground (SIGCONT wakes it).
    Leave();
    signal(SIGTSTP, SIG_DFL);
    Unblock(SIGTSTP);
    raise(SIGTSTP);
    Install(SIGTSTP, OnEvent, SA_RESTART);
    g_resumed = 1;
  }
  Wake();
  errno = saved;
}

void OnExit() { Leave(); }

}  // namespace

bool Enter(bool clearOnLeave) {
  if (g_active) return true;
  if (!isatty(kIn) || !isatty(kOut)) return false;
  if (!g_saved_valid) {
    if (tcgetattr(kIn, &g_saved) != 0) return false;
    g_saved_valid = true;
  }
  termios raw = g_saved;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;  // reads never block: the program's loop polls
  raw.c_cc[VTIME] = 0;
  if (!g_atexit) {
    std::atexit(OnExit);
    g_atexit = true;
  }
  g_clearOnLeave = clearOnLeave ? 1 : 0;
  // From the background (tcgetpgrp() is not getpgrp()) the terminal sends
  // SIGTTOU, which stops the whole job, as it stops every full-screen
  // program; the call goes on once the job is continued in the foreground
  // (fg), or stops it again. An orphaned job cannot stop: it is refused.
  if (tcsetattr(kIn, TCSADRAIN, &raw) != 0) return false;
  g_active = 1;
  WriteRaw(kEnter, sizeof kEnter - 1);
  return true;
}

bool InputIsTerminal() { return isatty(kIn) != 0; }
bool OutputIsTerminal() { return isatty(kOut) != 0; }
bool NamesItsType() { return true; }
bool ShowsTrueColour() { return false; }

void Leave() {
  if (!g_active) return;
  g_active = 0;
  WriteRaw(kCancel, sizeof kCancel - 1);
  if (const char* removal = g_removal) WriteRaw(removal, std::strlen(removal));
  WriteRaw(kLeave, sizeof kLeave - 1);
  if (g_clearOnLeave) WriteRaw(kClear, sizeof kClear - 1);
  if (g_saved_valid) tcsetattr(kIn, TCSADRAIN, &g_saved);
}

bool Active() { return g_active != 0; }

void SetRemoval(const char* bytes) { g_removal = bytes; }

void InstallSignalHandlers() {
  if (g_handlers) return;
  g_handlers = true;
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_pipe[0] = g_pipe[1] = -1;
  // The signals that end the process put the terminal back first.
  signals::Install();
  signals::SetRestore(Leave);
  for (int sig : kEventSignals) Install(sig, OnEvent, SA_RESTART);
}

void RemoveSignalHandlers() {
  if (!g_handlers) return;
  g_handlers = false;
  for (int sig : kEventSignals) signal(sig, SIG_DFL);
  signals::SetRestore(nullptr);
}

int WakeFd() { return g_pipe[0]; }

Events TakeEvents(bool drain) {
  char buf[64];
  if (drain && g_pipe[0] >= 0) {
    while (::read(g_pipe[0], buf, sizeof buf) > 0) {
    }
  }
  Events events;
  if (g_resized) {
    g_resized = 0;
    events.resized = true;
  }
  if (g_resumed) {
    g_resumed = 0;
    events.resumed = true;
  }
  return events;
}

bool Size(int& columns, int& rows) {
  winsize size{};
  if (ioctl(kOut, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool PixelSize(int& width, int& height) {
  winsize size{};
  if (ioctl(kOut, TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_ypixel == 0) return false;
  width = size.ws_xpixel;
  height = size.ws_ypixel;
  return true;
}

void Write(std::string_view bytes) { WriteRaw(bytes.data(), bytes.size()); }

Writer::Writer() {
  // An open file description of its own, so that not blocking on it leaves
  // the shell's standard output as it was.
  char name[256];
  if (ttyname_r(kOut, name, sizeof name) == 0) fd_ = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

Writer::~Writer() {
  if (fd_ >= 0) ::close(fd_);
}

void Writer::Send(std::string_view bytes) {
  if (fd_ < 0) {
    WriteRaw(bytes.data(), bytes.size());
    return;
  }
  pending_.erase(0, sent_);
  sent_ = 0;
  pending_ += bytes;
  Flush();
}

bool Writer::Flush() {
  while (sent_ < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + sent_, pending_.size() - sent_);
    if (n > 0) {
      sent_ += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return false;
    } else {
      sent_ = pending_.size();  // the terminal is gone
    }
  }
  pending_.clear();
  sent_ = 0;
  return true;
}

void Writer::Drain(int timeoutMs) {
  while (!Flush()) {
    pollfd out{fd_, POLLOUT, 0};
    if (::poll(&out, 1, timeoutMs) <= 0) {
      pending_.clear();  // a terminal that takes nothing more: given up
      sent_ = 0;
      return;
    }
  }
}

}  // namespace pc::terminal::tty
