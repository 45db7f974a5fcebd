// Where the window is not shown through X11 (Windows): nothing to watch and
// no shared memory to present through; the backend draws into SDL's window
// surface and SDL tells its events.
#include "pc/window/present_x11.h"
#include "pc/window/x11.h"

namespace pc::window {

namespace x11 {
void Watch(SDL_Window*, const char*) {}
void Adopt(_XDisplay*) {}
void Release() {}
void Unwatch() {}
void Closed() {}
bool EventsWaiting() { return true; }
Loss Lost() { return Loss::kNone; }
std::string Detail() { return {}; }
}  // namespace x11

namespace present_x11 {
bool Open(SDL_Window*) { return false; }
void Close() {}
bool Active() { return false; }
bool Begin(Pixels&) { return false; }
void Put(const SDL_Rect*, int) {}
}  // namespace present_x11

}  // namespace pc::window
