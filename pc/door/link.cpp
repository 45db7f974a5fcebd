#include "pc/door/link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace pc::door {
namespace {

// One read takes at most this much, and one look at most kReadsALook reads:
// a flood is taken a piece at a time.
constexpr std::size_t kReadBytes = 4096;
constexpr int kReadsALook = 16;
// Bytes queued beyond this are a caller who reads nothing: the connection
// counts as gone rather than grow the queue.
constexpr std::size_t kMostPending = 1 << 20;

bool Gone(int err) { return err != EAGAIN && err != EWOULDBLOCK && err != EINTR; }

}  // namespace

bool IsSocket(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

Link::Link(int in, int out, Protocol protocol) : in_(in), out_(out), socket_(IsSocket(out)) {
  if (protocol == Protocol::kTelnet) telnet_ = std::make_unique<Telnet>();
  // A socket is written with send()'s own flag; anything else is made
  // non-blocking for the run.
  if (!socket_) {
    outFlags_ = ::fcntl(out_, F_GETFL);
    if (outFlags_ >= 0) ::fcntl(out_, F_SETFL, outFlags_ | O_NONBLOCK);
  }
  // A terminal (a board's pseudo-terminal) passes every byte as it comes,
  // echoes nothing and makes no signal of Ctrl-C, for the run.
  if (::isatty(in_) && ::tcgetattr(in_, &modes_) == 0) {
    termios raw = modes_;
    cfmakeraw(&raw);
    rawMode_ = ::tcsetattr(in_, TCSANOW, &raw) == 0;
  }
}

Link::~Link() {
  if (rawMode_) ::tcsetattr(in_, TCSANOW, &modes_);
  if (outFlags_ >= 0) ::fcntl(out_, F_SETFL, outFlags_);
}

void Link::Open() {
  if (!telnet_) return;
  answers_.clear();
  telnet_->Open(answers_);
  pending_ += answers_;
  Flush();
}

bool Link::Read(std::string& typed) {
  char buffer[kReadBytes];
  for (int reads = 0; reads < kReadsALook && !hungUp_; ++reads) {
    pollfd fd{in_, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) break;
    const ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && Gone(errno))) {
      hungUp_ = true;
      break;
    }
    if (n < 0) break;
    const std::string_view raw(buffer, static_cast<std::size_t>(n));
    if (telnet_) {
      data_.clear();
      answers_.clear();
      telnet_->Receive(raw, data_, answers_);
      Fold(data_, typed);
      if (!answers_.empty()) {
        pending_ += answers_;
        Flush();
      }
    } else {
      Fold(raw, typed);
    }
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  return !hungUp_;
}

// Enter comes as CR NUL (telnet's own form), CR LF or a lone CR: one CR each.
void Link::Fold(std::string_view bytes, std::string& typed) {
  for (const char c : bytes) {
    if (afterCr_ && (c == '\0' || c == '\n')) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    typed.push_back(c);
  }
}

void Link::Send(std::string_view bytes) {
  if (hungUp_) return;
  if (telnet_) {
    answers_.clear();
    telnet_->Send(bytes, answers_);
    pending_ += answers_;
  } else {
    pending_.append(bytes);
  }
  if (pending_.size() - sent_ > kMostPending) hungUp_ = true;
  Flush();
}

bool Link::Flush() {
  while (!hungUp_ && sent_ < pending_.size()) {
    const char* data = pending_.data() + sent_;
    const std::size_t size = pending_.size() - sent_;
    const ssize_t n = socket_ ? ::send(out_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(out_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (Gone(errno)) hungUp_ = true;
      break;
    }
    sent_ += static_cast<std::size_t>(n);
  }
  if (sent_ == pending_.size() || hungUp_) {
    pending_.clear();
    sent_ = 0;
  }
  return !Busy();
}

void Link::Drain(int ms) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!Flush() && !hungUp_) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= ms) return;
    pollfd fd{out_, POLLOUT, 0};
    ::poll(&fd, 1, static_cast<int>(ms - spent));
  }
}

}  // namespace pc::door
