#include "pc/signals.h"

#include <signal.h>

#include <atomic>
#include <cstring>

#include "pc/detail.h"

namespace pc::signals {
namespace {

// The signals that come of a fault of the program itself: caught even when
// they were ignored (a fault cannot be ignored), on a stack of their own.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

std::atomic<void (*)()> g_restore{nullptr};
bool g_installed = false;

bool IsCrash(int sig) {
  for (int crash : kCrashSignals) {
    if (crash == sig) return true;
  }
  return false;
}

// Installed with SA_RESETHAND: the default action is back when it runs, so
// raising the signal again ends the process as it would have ended.
void OnEnding(int sig) {
  if (void (*restore)() = g_restore.load()) restore();
  detail::RemoveUnfinishedFile();
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

const std::vector<int>& Ending() {
  static const std::vector<int> ending = [] {
    std::vector<int> list = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                             SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT};
    list.insert(list.end(), std::begin(kCrashSignals), std::end(kCrashSignals));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) list.push_back(sig);
    return list;
  }();
  return ending;
}

void Install() {
  if (g_installed) return;
  g_installed = true;
#ifndef __EMSCRIPTEN__  // a page's C library has no stacks for signals (nor signals from outside)
  // A stack of its own, so that the handler also runs on a stack overflow.
  static char altStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  sigaltstack(&stack, nullptr);
#endif

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnEnding;
  // A second signal waits until the first one's handler has ended the process.
  sigemptyset(&action.sa_mask);
  for (int sig : Ending()) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int sig : Ending()) {
    struct sigaction before;
    if (sigaction(sig, nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN && !IsCrash(sig)) continue;
    sigaction(sig, &action, nullptr);
  }
  // A reader that has gone and a file size limit are failed writes, told as such.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void Release(int sig) {
  struct sigaction now;
  if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == OnEnding) signal(sig, SIG_DFL);
}

void SetRestore(void (*restore)()) { g_restore.store(restore); }

}  // namespace pc::signals
