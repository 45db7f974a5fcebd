// A window program started from cmd, PowerShell or Windows Terminal has no
// console of its own: its standard output and error lead nowhere unless they
// were redirected. Before main() runs, each stream that leads nowhere is
// opened on the console of the process that started it, where there is one,
// so that the credit line and the banner show there as they do on Linux. A
// double click (no parent console) opens none.
#include <windows.h>

#include <cstdio>

namespace {

bool LeadsNowhere(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

const bool g_attached = [] {
  const bool out = LeadsNowhere(STD_OUTPUT_HANDLE), err = LeadsNowhere(STD_ERROR_HANDLE);
  if (!out && !err) return false;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  if (out) std::freopen("CONOUT$", "w", stdout);
  if (err) std::freopen("CONOUT$", "w", stderr);
  return true;
}();

}  // namespace
