// Sends the console's control events to a program on the same console, as
// pressing Ctrl-C or Ctrl-Break in its window would: starts PROGRAM, waits,
// sends EVENT (ctrl-c: two Ctrl-C a tenth of a second apart; break: one
// Ctrl-Break), and returns the program's exit code (99 when it does not end).
//   control_events.exe ctrl-c|break WAIT_MS PROGRAM
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

// This process stays; the program gets the events as well.
BOOL WINAPI Swallow(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  SetConsoleCtrlHandler(Swallow, TRUE);
  std::wstring command = L"\"" + std::wstring(argv[3]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Both go to every process on the console (a new process group would
  // ignore Ctrl-C), this one included, which swallows them.
  const bool ctrlBreak = std::wcscmp(argv[1], L"break") == 0;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 3;
  }
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  if (ctrlBreak) {
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
  } else {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    Sleep(100);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  }
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    return 99;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
