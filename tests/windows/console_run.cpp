// Runs a program on this console and checks that it leaves the console as
// it found it: the input and output modes and both code pages. With
// "ctrl-c WAIT_MS" it also presses Ctrl-C twice for it after WAIT_MS, as the
// console does when Ctrl-C is typed: two Ctrl-C events a tenth of a second
// apart. Returns the program's exit code, 98 when the console was not put
// back (what changed on standard error), 99 when the program did not end
// within 20 s of the events.
//   console_run.exe [ctrl-c WAIT_MS] PROGRAM
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The events go to every process on the console: this one stays.
BOOL WINAPI Swallow(DWORD) { return TRUE; }

struct ConsoleState {
  DWORD inMode = 0, outMode = 0;
  UINT inCodePage = 0, outCodePage = 0;
};

ConsoleState Now() {
  ConsoleState state;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &state.inMode);
  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &state.outMode);
  state.inCodePage = GetConsoleCP();
  state.outCodePage = GetConsoleOutputCP();
  return state;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool ctrlC = argc == 4 && std::wcscmp(argv[1], L"ctrl-c") == 0;
  if (argc != 2 && !ctrlC) return 2;
  SetConsoleCtrlHandler(Swallow, TRUE);
  const ConsoleState before = Now();
  std::wstring command = L"\"" + std::wstring(argv[argc - 1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // In this process group: a new one would ignore Ctrl-C.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 3;
  }
  DWORD limit = INFINITE;
  if (ctrlC) {
    Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    Sleep(100);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    limit = 20000;
  }
  if (WaitForSingleObject(process.hProcess, limit) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    return 99;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  const ConsoleState after = Now();
  if (after.inMode != before.inMode || after.outMode != before.outMode || after.inCodePage != before.inCodePage ||
      after.outCodePage != before.outCodePage) {
    std::fprintf(stderr, "console not put back: input mode %lx -> %lx, output mode %lx -> %lx, code pages %u/%u -> %u/%u\n",
                 before.inMode, after.inMode, before.outMode, after.outMode, before.inCodePage, before.outCodePage,
                 after.inCodePage, after.outCodePage);
    return 98;
  }
  return static_cast<int>(code);
}
