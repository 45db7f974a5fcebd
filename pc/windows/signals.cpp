// The signals of Windows' C library that end the process: Ctrl-C (SIGINT),
// SIGTERM and the faults. The handler puts the host terminal back and
// removes the new file of a write in progress, then ends the process as the
// default action would. (Closing the console window and Ctrl-Break are
// console events, not signals.)
#include "pc/signals.h"

#include <signal.h>

#include <atomic>

#include "pc/detail.h"

namespace pc::signals {
namespace {

std::atomic<void (*)()> g_restore{nullptr};
bool g_installed = false;

void OnEnding(int sig) {
  if (void (*restore)() = g_restore.load()) restore();
  detail::RemoveUnfinishedFile();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

const std::vector<int>& Ending() {
  static const std::vector<int> ending = {SIGINT, SIGTERM, SIGSEGV, SIGILL, SIGFPE, SIGABRT};
  return ending;
}

void Install() {
  if (g_installed) return;
  g_installed = true;
  for (int sig : Ending()) signal(sig, OnEnding);
}

void Release(int sig) {
  // Windows' signal() is the one way to read a handler: it is put back
  // where it was not the kit's.
  const auto before = signal(sig, SIG_DFL);
  if (before != OnEnding) signal(sig, before);
}

void SetRestore(void (*restore)()) { g_restore.store(restore); }

}  // namespace pc::signals
