// The window's pictures handed to a local X server through shared memory on
// a display connection of the backend's own: the changed rows are put and the
// connection flushed, and the server's note that it has read them is looked
// for only before the pixels are written again (a frame later, when it is
// long there), so a frame never waits for an answer from the server.
// Where the window is not on X11, the server is remote or has no shared
// memory, this is not opened and the backend draws into SDL's window surface.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace pc::window::present_x11 {

// Opens the connection for the window (after x11::Watch, which then watches
// it too); false where this way is not there.
bool Open(SDL_Window* window);
// Gives the pixels and the connection up (before the window is destroyed).
// After a lost display it only forgets them: they go with the process.
void Close();
bool Active();

// The window's pixels as large as the window is now, 0xAARRGGBB with `pitch`
// pixels a row. `fresh`: they were made anew (the first time, or the window's
// size changed), so all of them are to be drawn. Returns false where there
// is nothing to draw into now: the display was lost, the window has no
// pixels, or no memory of its size could be shared (then Active() is false
// from now on, and SDL's surface is the way).
struct Pixels {
  std::uint32_t* data = nullptr;
  std::size_t pitch = 0;
  int w = 0, h = 0;
  bool fresh = false;
};
bool Begin(Pixels& pixels);
// Hands these areas of the pixels to the server, without waiting for it.
void Put(const SDL_Rect* rects, int count);

}  // namespace pc::window::present_x11
