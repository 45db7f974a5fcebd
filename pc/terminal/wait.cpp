/*
 * Waits in a single ppoll over input, signal pipe and output, then reduces the result to two flags
 * for the caller.
 */
#include "pc/terminal/wait.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <csignal>

#include "pc/end.h"
#include "pc/terminal/tty.h"

namespace pc::terminal {

Woken Sleep(const clock::HostClock& clock, std::uint64_t until, bool readInput, int outputFd) {
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {tty::WakeFd(), POLLIN, 0}, {outputFd, POLLOUT, 0}};
  // ppoll ignores negative descriptors and leaves their revents 0.
  if (!readInput) fds[0].fd = -1;
  timespec timeout{};
  const std::uint64_t now = clock.Micros();
  // A deadline already past gives 0, not an unsigned wrap into a huge wait.
  const std::uint64_t wait = until > now ? until - now : 0;
  timespec* limit = nullptr;
  if (until != kNoLimit) {
    timeout.tv_sec = static_cast<time_t>(wait / 1000000u);
    timeout.tv_nsec = static_cast<long>(wait % 1000000u) * 1000;
    limit = &timeout;
  }
  const int ready = ppoll(fds, 3, limit, nullptr);
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    raise(SIGHUP);  // the terminal has gone: end as a hangup does
    // Started with hangups ignored (nohup), the run still cannot go on.
    throw ProgramEnd{128 + SIGHUP, "the terminal has gone"};
  }
  Woken woken;
  // A signal that interrupts ppoll makes it return -1; that counts as readable, so its event is
  // not missed.
  woken.readable = ready != 0 && (ready < 0 || fds[0].revents != 0 || fds[1].revents != 0);
  woken.writable = ready > 0 && fds[2].revents != 0;
  return woken;
}

}  // namespace pc::terminal
