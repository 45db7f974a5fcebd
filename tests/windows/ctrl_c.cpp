// Presses Ctrl-C twice for a program on the same console, as the console
// does when it is typed: starts PROGRAM, waits WAIT_MS, sends two Ctrl-C
// events a tenth of a second apart, and returns the program's exit code (99
// when it does not end within 20 s).
//   ctrl_c.exe WAIT_MS PROGRAM
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// The events go to every process on the console: this one stays.
BOOL WINAPI Swallow(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  SetConsoleCtrlHandler(Swallow, TRUE);
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // In this process group: a new one would ignore Ctrl-C.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 3;
  }
  Sleep(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)));
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  Sleep(100);
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    return 99;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
