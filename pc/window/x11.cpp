#include "pc/window/x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace pc::window::x11 {
namespace {

// Xlib calls its handlers from inside the call that met the fault, with no
// way back into the program but returning: they only take note, and the
// backend ends the program at its next look at the window's events.
std::atomic<Loss> g_lost{Loss::kNone};
Display* g_display = nullptr;
Display* g_own = nullptr;  // the backend's own connection, for the pictures
::Window g_window = 0;
XErrorHandler g_previousError = nullptr;
XIOErrorHandler g_previousIoError = nullptr;
bool g_watching = false;
char g_detail[160] = "";
const char* g_program = "";

int OnError(Display* display, XErrorEvent* error) {
  if (display != g_display && display != g_own) return g_previousError != nullptr ? g_previousError(display, error) : 0;
  if (g_lost.load() != Loss::kNone) return 0;  // what follows from the first loss
  const bool windowGone = (error->error_code == BadWindow || error->error_code == BadDrawable) &&
                          error->resourceid == g_window;
  if (!windowGone) {
    char text[120] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::snprintf(g_detail, sizeof g_detail, "%s (request %d.%d)", text, error->request_code, error->minor_code);
  }
  g_lost.store(windowGone ? Loss::kWindow : Loss::kError);
  return 0;
}

#if MVT_X11_IO_EXIT_HANDLER
void OnIoExit(Display*, void*) {}
#endif

int OnIoError(Display* display) {
  if (g_lost.load() != Loss::kDisplay) {
    std::snprintf(g_detail, sizeof g_detail, "%s", DisplayString(display));
    g_lost.store(Loss::kDisplay);
  }
#if MVT_X11_IO_EXIT_HANDLER
  // The window's connection and the backend's own have an exit handler that
  // returns: Xlib gives the connection up and returns from the call that broke.
  if (display == g_display || display == g_own) return 0;
#endif
  // Another connection (SDL keeps a second one of its own), or an Xlib that
  // ends the process when this returns: end it here, told the way the
  // backend would tell it, with a closed window's exit code.
  std::fprintf(stderr, "%s: lost the connection to the display %s\n", g_program, g_detail);
  std::fflush(stderr);
  _exit(0);
}

}  // namespace

void Watch(SDL_Window* window, const char* program) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (g_watching || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  g_lost.store(Loss::kNone);
  g_detail[0] = '\0';
  g_previousError = XSetErrorHandler(OnError);
  g_previousIoError = XSetIOErrorHandler(OnIoError);
#if MVT_X11_IO_EXIT_HANDLER
  XSetIOErrorExitHandler(g_display, OnIoExit, nullptr);
#endif
  g_program = program;
  g_watching = true;
}

void Adopt(Display* display) {
  if (!g_watching) return;
  g_own = display;
#if MVT_X11_IO_EXIT_HANDLER
  XSetIOErrorExitHandler(g_own, OnIoExit, nullptr);
#endif
}

void Release() { g_own = nullptr; }

void Unwatch() {
  if (!g_watching) return;
  // Errors of the last requests (the window's destruction) come in now,
  // while the handler still knows the window.
  if (g_lost.load() != Loss::kDisplay) XSync(g_display, False);
  XSetErrorHandler(g_previousError);
  g_window = 0;
}

void Closed() {
  if (!g_watching) return;
  XSetIOErrorHandler(g_previousIoError);
  g_watching = false;
  g_display = nullptr;
}

bool EventsWaiting() {
  if (g_display == nullptr || g_lost.load() != Loss::kNone) return true;
  if (XEventsQueued(g_display, QueuedAlready) > 0) return true;
  pollfd fd{ConnectionNumber(g_display), POLLIN, 0};
  return poll(&fd, 1, 0) != 0;
}

Loss Lost() { return g_lost.load(); }

std::string Detail() { return g_detail; }

}  // namespace pc::window::x11
