#include "pc/window/present_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "pc/window/x11.h"

namespace pc::window::present_x11 {
namespace {

// Longest wait for the server's note that it has read the pixels: a server
// that takes longer gets them written over rather than the program stopped.
constexpr int kIdleWaitMillis = 1000;

Display* g_display = nullptr;
::Window g_window = 0;
SDL_Window* g_sdlWindow = nullptr;
GC g_gc = nullptr;
Visual* g_visual = nullptr;
int g_depth = 0;
int g_completion = 0;  // the event type of the server's note
int g_shmRequest = 0;  // the extension's request number, for its errors
constexpr int kShmAttach = 1;  // the extension's minor request number of an attach
XImage* g_image = nullptr;
XShmSegmentInfo g_segment{};
bool g_pending = false;  // a put whose note has not come yet
// What a lost display leaves behind, kept for the process's end as SDL keeps
// its own: freeing it would go through the broken connection.
struct {
  Display* display;
  XImage* image;
  GC gc;
} g_left{};

// The attach of a new segment is the one request whose failure is expected
// (a server that cannot map the memory): its error is taken here and the
// window falls back to SDL's surface; any other goes to the watching handler.
XErrorHandler g_watchingHandler = nullptr;
bool g_attachFailed = false;

int OnAttachError(Display* display, XErrorEvent* error) {
  if (display == g_display && error->request_code == g_shmRequest && error->minor_code == kShmAttach) {
    g_attachFailed = true;
    return 0;
  }
  return g_watchingHandler != nullptr ? g_watchingHandler(display, error) : 0;
}

bool Usable() { return g_display != nullptr && x11::Lost() == x11::Loss::kNone; }

// Waits until the server has read what was last put: normally its note is
// already in, taken without blocking.
void WaitIdle() {
  int waited = 0;
  while (g_pending && Usable()) {
    while (g_pending && XPending(g_display) > 0) {
      XEvent event;
      XNextEvent(g_display, &event);
      if (event.type == g_completion) g_pending = false;
    }
    if (!g_pending || !Usable() || waited >= kIdleWaitMillis) break;
    pollfd fd{ConnectionNumber(g_display), POLLIN, 0};
    poll(&fd, 1, 10);
    waited += 10;
  }
  g_pending = false;
}

void DropImage() {
  if (g_image == nullptr) return;
  XShmDetach(g_display, &g_segment);
  XDestroyImage(g_image);  // the structure only: the pixels are the segment's
  shmdt(g_segment.shmaddr);
  g_image = nullptr;
  g_segment = {};
}

bool MakeImage(int w, int h) {
  XImage* image = XShmCreateImage(g_display, g_visual, static_cast<unsigned>(g_depth), ZPixmap, nullptr, &g_segment,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (image == nullptr) return false;
  // The scaler writes 0xAARRGGBB words: the server's pixels must be those.
  if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->red_mask != 0xFF0000ul ||
      image->green_mask != 0x00FF00ul || image->blue_mask != 0x0000FFul || image->bytes_per_line % 4 != 0) {
    XDestroyImage(image);
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h);
  g_segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (g_segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* memory = shmat(g_segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(g_segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  g_segment.shmaddr = image->data = static_cast<char*>(memory);
  g_segment.readOnly = False;
  g_attachFailed = false;
  g_watchingHandler = XSetErrorHandler(OnAttachError);
  const Status attached = XShmAttach(g_display, &g_segment);
  XSync(g_display, False);  // once per size: the answer says whether it took
  XSetErrorHandler(g_watchingHandler);
  // Marked for removal now: it goes when both sides have let it go, also
  // when the process is killed.
  shmctl(g_segment.shmid, IPC_RMID, nullptr);
  if (!attached || g_attachFailed || !Usable()) {
    XDestroyImage(image);
    shmdt(memory);
    g_segment = {};
    return false;
  }
  g_image = image;
  return true;
}

}  // namespace

bool Open(SDL_Window* window) {
  if (g_display != nullptr) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // Shared memory only works with a server on this machine.
  const char* name = DisplayString(info.info.x11.display);
  if (name == nullptr || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0)) return false;
  g_display = XOpenDisplay(name);
  if (g_display == nullptr) return false;
  x11::Adopt(g_display);
  g_window = info.info.x11.window;
  g_sdlWindow = window;
  // The window's visual as SDL chose it (DirectColor where there is one, its
  // colour map set to pass the pixels' values through, as a TrueColor does).
  int major = 0, event = 0, error = 0;
  XWindowAttributes attributes;
  if (!XQueryExtension(g_display, "MIT-SHM", &major, &event, &error) || !XShmQueryExtension(g_display) ||
      !XGetWindowAttributes(g_display, g_window, &attributes) ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
    Close();
    return false;
  }
  g_visual = attributes.visual;
  g_depth = attributes.depth;
  g_completion = XShmGetEventBase(g_display) + ShmCompletion;
  g_shmRequest = major;
  g_gc = XCreateGC(g_display, g_window, 0, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  if (g_gc == nullptr || !MakeImage(w, h)) {
    Close();
    return false;
  }
  return true;
}

void Close() {
  if (g_display == nullptr) return;
  if (x11::Lost() != x11::Loss::kDisplay) {
    WaitIdle();
    DropImage();
    if (g_gc != nullptr) XFreeGC(g_display, g_gc);
    // Errors of the last requests come in while they are still watched.
    XSync(g_display, False);
    x11::Release();
    XCloseDisplay(g_display);
  } else {
    x11::Release();
    g_left = {g_display, g_image, g_gc};
  }
  g_display = nullptr;
  g_image = nullptr;
  g_segment = {};
  g_gc = nullptr;
  g_pending = false;
  g_sdlWindow = nullptr;
  g_window = 0;
}

bool Active() { return g_display != nullptr; }

bool Begin(Pixels& pixels) {
  if (!Usable()) return false;
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(g_sdlWindow, &w, &h);
  WaitIdle();
  pixels.fresh = false;
  if (w <= 0 || h <= 0) return false;  // nothing to show it in
  if (g_image == nullptr || g_image->width != w || g_image->height != h) {
    DropImage();
    if (!MakeImage(w, h)) {
      if (Usable()) Close();
      return false;
    }
    pixels.fresh = true;
  }
  if (!Usable()) return false;
  pixels.data = reinterpret_cast<std::uint32_t*>(g_image->data);
  pixels.pitch = static_cast<std::size_t>(g_image->bytes_per_line) / 4;
  pixels.w = w;
  pixels.h = h;
  return true;
}

void Put(const SDL_Rect* rects, int count) {
  if (!Usable() || g_image == nullptr) return;
  int last = -1;
  for (int i = 0; i < count; ++i) {
    if (rects[i].w > 0 && rects[i].h > 0) last = i;
  }
  if (last < 0) return;
  for (int i = 0; i <= last; ++i) {
    const SDL_Rect& r = rects[i];
    if (r.w <= 0 || r.h <= 0) continue;
    // Only the last put asks for the note: the server does them in order.
    XShmPutImage(g_display, g_window, g_gc, g_image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == last ? True : False);
  }
  XFlush(g_display);
  g_pending = true;
}

}  // namespace pc::window::present_x11
