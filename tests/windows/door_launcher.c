/* A board's start of a door on Windows, for the tests under Wine: it listens
 * on 127.0.0.1 (PORT, 0 for any free one, told on standard output as
 * "port N"), accepts one caller, writes into DROPFILE (a DOOR32.SYS) comm type
 * 2 and the accepted socket's handle in place of its first two lines, starts
 * PROGRAM --door DROPFILE with that socket inherited, closes its own copy,
 * and exits with the door's exit status.
 * Usage: door_launcher.exe PORT DROPFILE PROGRAM */
#include <winsock2.h>
#include <ws2tcpip.h>
/* winsock2.h first: windows.h would bring the older winsock.h. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char *what) {
  fprintf(stderr, "door_launcher: %s (error %d)\n", what, WSAGetLastError() ? WSAGetLastError() : (int)GetLastError());
  return 3;
}

/* The drop file with its first two lines replaced: "2" and the handle. */
static int write_drop_file(const char *path, unsigned long long handle) {
  FILE *in = fopen(path, "rb");
  if (!in) return 0;
  static char text[65536];
  const size_t size = fread(text, 1, sizeof text - 1, in);
  fclose(in);
  text[size] = '\0';
  const char *rest = text;
  for (int line = 0; line < 2 && rest; ++line) {
    rest = strchr(rest, '\n');
    if (rest) ++rest;
  }
  FILE *out = fopen(path, "wb");
  if (!out) return 0;
  fprintf(out, "2\r\n%llu\r\n%s", handle, rest ? rest : "");
  return fclose(out) == 0;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: door_launcher.exe PORT DROPFILE PROGRAM\n");
    return 2;
  }
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return fail("WSAStartup");
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return fail("socket");
  struct sockaddr_in address = {0};
  address.sin_family = AF_INET;
  address.sin_port = htons((u_short)atoi(argv[1]));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (bind(listener, (struct sockaddr *)&address, sizeof address) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, (struct sockaddr *)&address, &size) != 0)
    return fail("listening");
  printf("port %u\n", ntohs(address.sin_port));
  fflush(stdout);

  SOCKET caller = accept(listener, NULL, NULL);
  if (caller == INVALID_SOCKET) return fail("accept");
  closesocket(listener);
  if (!SetHandleInformation((HANDLE)caller, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return fail("inheritable");
  if (!write_drop_file(argv[2], (unsigned long long)caller)) return fail("writing the drop file");

  char command[4096];
  snprintf(command, sizeof command, "\"%s\" --door \"%s\"", argv[3], argv[2]);
  STARTUPINFOA startup = {0};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) return fail("CreateProcess");
  closesocket(caller);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 3;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return (int)code;
}
