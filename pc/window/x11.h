// The window's X11 connection, watched: a window destroyed by another client
// and a display server that went away are noted here and end the program the
// way a closed window does, instead of Xlib's report and its exit from inside
// whatever call met them.
#pragma once

#include <SDL.h>

#include <string>

struct _XDisplay;  // Xlib's Display, whose header defines macros of common words

namespace pc::window::x11 {

enum class Loss {
  kNone,
  kWindow,   // the window was destroyed under the program
  kDisplay,  // the connection to the display server broke
  kError,    // any other X error: a fault, told as Xlib names it
};

// Takes Xlib's error handlers over for the window's connection, where SDL
// shows it through X11; elsewhere it does nothing. The program's name is for
// the one line told when the display is lost inside a call that cannot return.
void Watch(SDL_Window* window, const char* program);
// A connection of the backend's own to the window's display, watched as the
// window's is: its errors and its loss end the program the same way. Released
// before it is closed.
void Adopt(_XDisplay* display);
void Release();
// Hands the error handler back, once the window is destroyed.
void Unwatch();
// Hands the I/O error handler back, once SDL has closed the connection. Not
// after the display was lost: the backend then leaves SDL's connections as
// they are (closing them would break them again) for the process's end.
void Closed();

// Whether the window's connection may have events for SDL: some already
// read, or its socket readable. True where the window is not shown through
// X11, whose events only SDL can tell.
bool EventsWaiting();

Loss Lost();
// The display's name (kDisplay) or the error's text (kError).
std::string Detail();

}  // namespace pc::window::x11
