// The caller's connection on POSIX: a descriptor the board left open (a
// socket), or standard input and output (a socket, pipes, a pseudo-terminal).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "pc/door/channel.h"
#include "pc/end.h"

namespace pc::door {
namespace {

bool Gone(int err) { return err != EAGAIN && err != EWOULDBLOCK && err != EINTR; }

bool IsSocket(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

class Descriptors final : public Channel {
 public:
  Descriptors(int in, int out) : in_(in), out_(out), socket_(IsSocket(out)) {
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

  ~Descriptors() override {
    if (rawMode_) ::tcsetattr(in_, TCSANOW, &modes_);
    if (outFlags_ >= 0) ::fcntl(out_, F_SETFL, outFlags_);
  }

  bool socket() const override { return socket_; }

  long long Read(char* buffer, std::size_t size) override {
    pollfd fd{in_, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) return 0;
    const ssize_t n = ::read(in_, buffer, size);
    if (n == 0 || (n < 0 && Gone(errno))) return -1;
    return n < 0 ? 0 : n;
  }

  long long Write(const char* data, std::size_t size) override {
    for (;;) {
      const ssize_t n = socket_ ? ::send(out_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(out_, data, size);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      return Gone(errno) ? -1 : 0;
    }
  }

  bool Wait(int ms, bool input, bool output) override {
    // The output is watched also when nothing is to be written: poll tells
    // its error and hang-up whatever is asked.
    pollfd fds[2] = {{input ? in_ : -1, POLLIN, 0}, {out_, static_cast<short>(output ? POLLOUT : 0), 0}};
    if (::poll(fds, 2, ms) <= 0) return true;
    return (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
  }

 private:
  int in_, out_;
  bool socket_;
  int outFlags_ = -1;  // the output's own flags, put back at the end
  termios modes_{};    // a terminal's own modes, put back at the end
  bool rawMode_ = false;
};

}  // namespace

std::unique_ptr<Channel> OpenChannel(int handle) {
  if (handle < 0) return std::make_unique<Descriptors>(STDIN_FILENO, STDOUT_FILENO);
  struct stat st {};
  if (::fstat(handle, &st) != 0) {
    throw ProgramEnd{2, "the drop file's handle " + std::to_string(handle) + " is no open connection (" +
                            std::strerror(errno) + ")"};
  }
  return std::make_unique<Descriptors>(handle, handle);
}

}  // namespace pc::door
