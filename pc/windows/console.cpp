// A window program started from cmd, PowerShell or Windows Terminal has no
// console of its own: its standard output and error lead nowhere unless they
// were redirected. Before main() runs, each C stream that leads nowhere is
// opened on the console of the process that started it, where there is one,
// so that the credit line and the banner show there as they do on Linux. A
// double click (no parent console) opens none.
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

// Whether the C library has no file behind the stream (a window program
// started without redirection: no descriptor, or one without a handle).
bool LeadsNowhere(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return true;
  const std::intptr_t handle = _get_osfhandle(fd);
  return handle == 0 || handle == -1 || handle == -2;
}

const bool g_attached = [] {
  const bool out = LeadsNowhere(stdout), err = LeadsNowhere(stderr);
  if (!out && !err) return false;
  // The parent's console; Wine has attached a window program to it already.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
  if (out) std::freopen("CONOUT$", "w", stdout);
  if (err) std::freopen("CONOUT$", "w", stderr);
  return true;
}();

}  // namespace
