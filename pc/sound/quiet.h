// Standard error sent to /dev/null for a while: the sound libraries that SDL
// probes print their own complaints there (on a machine without a sound card
// no sound is an ordinary case), and on a terminal that the program has
// taken over they would land in its picture.
#pragma once

#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pc::sound {

#ifdef _WIN32
// Windows' sound drivers print nothing of their own.
class QuietStderr {
 public:
  QuietStderr() {}
  ~QuietStderr() {}
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  void Restore() {}
};
#else
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // Standard error back where it was (once).
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};
#endif

// Runs f quietly.
template <typename F>
auto Quietly(F f) {
  QuietStderr quiet;
  return f();
}

}  // namespace pc::sound
