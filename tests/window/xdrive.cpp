// xdrive: drives a program's window on an X display for the real-window test.
//   xdrive wait TITLE SECONDS       waits until a window of that title is mapped
//   xdrive key TITLE KEYSYM         sends a press and release of KEYSYM (e.g. Return, Print)
//   xdrive text TITLE KEYSYM        the same, with the keysym's text
//   xdrive close TITLE              asks the window to close, as its close button does
//   xdrive destroy TITLE            destroys the window under its program, as another client may
//   xdrive grab TITLE OUT.png       writes what the window shows
//   xdrive resize TITLE W H         makes the window W x H pixels, as a window manager may
//   xdrive pixel FILE.png X Y       prints "r g b" of one pixel of a PNG
//   xdrive area W H                 prints "x y w h" of the picture in a W x H window
//   xdrive within BIG.png PART.png X Y   whether PART is BIG's pixels from (X, Y) on
// The picture module before X11, whose headers define macros of common words.
#include "pc/image/image.h"
#include "pc/image/scale.h"
#include "pc/window/layout.h"

#include <png.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

Window Find(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    if (match) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = Find(d, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

bool ReadRgb(const char* path, png_image& image, std::vector<unsigned char>& rgb) {
  image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

void SendKey(Display* d, Window w, const char* keysymName) {
  const KeySym sym = XStringToKeysym(keysymName);
  XKeyEvent e{};
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.same_screen = True;
  e.keycode = XKeysymToKeycode(d, sym);
  e.time = CurrentTime;
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  for (int type : {KeyPress, KeyRelease}) {
    e.type = type;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

}  // namespace

// The program may end, and its window go, while keys are still being sent.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xdrive wait|key|text|close|destroy|grab|resize TITLE [ARG...] | area W H | within | sharp | pixel ...\n");
    return 2;
  }
  if (std::string(argv[1]) == "area" && argc == 4) {
    const pc::window::Area a = pc::window::PictureArea(std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("%d %d %d %d\n", a.x, a.y, a.w, a.h);
    return 0;
  }
  if (std::string(argv[1]) == "within" && argc == 6) {
    png_image big, part;
    std::vector<unsigned char> bigRgb, partRgb;
    if (!ReadRgb(argv[2], big, bigRgb) || !ReadRgb(argv[3], part, partRgb)) return 1;
    const long x0 = std::atol(argv[4]), y0 = std::atol(argv[5]);
    if (x0 < 0 || y0 < 0 || x0 + part.width > big.width || y0 + part.height > big.height) {
      std::fprintf(stderr, "xdrive: %ux%u at %ld,%ld is outside %ux%u\n", part.width, part.height, x0, y0, big.width,
                   big.height);
      return 1;
    }
    for (long y = 0; y < static_cast<long>(part.height); ++y) {
      for (long x = 0; x < static_cast<long>(part.width); ++x) {
        const unsigned char* p = partRgb.data() + 3 * (y * part.width + x);
        const unsigned char* b = bigRgb.data() + 3 * ((y + y0) * big.width + x + x0);
        if (p[0] != b[0] || p[1] != b[1] || p[2] != b[2]) {
          std::fprintf(stderr, "xdrive: at %ld,%ld %d %d %d, not %d %d %d\n", x, y, b[0], b[1], b[2], p[0], p[1], p[2]);
          return 1;
        }
      }
    }
    return 0;
  }
  // sharp GRAB SRCW SRCH: the window's picture area in GRAB is the sharp
  // scale of a SRCW x SRCH picture: the source is read back from the target
  // pixels that show one source pixel alone, scaled again, and compared;
  // prints how many colours the source has. For a picture that moves, which
  // no screenshot catches at the moment of the grab.
  if (std::string(argv[1]) == "sharp" && argc == 5) {
    png_image grab;
    std::vector<unsigned char> rgb;
    if (!ReadRgb(argv[2], grab, rgb)) return 1;
    const int from[2] = {std::atoi(argv[3]), std::atoi(argv[4])};
    const pc::window::Area a =
        pc::window::PictureArea(static_cast<int>(grab.width), static_cast<int>(grab.height));
    const int to[2] = {a.w, a.h};
    // For each direction, a target pixel that shows each source pixel alone.
    std::vector<int> pure[2];
    for (int d = 0; d < 2; ++d) {
      const pc::image::ScaleAxis axis = pc::image::SharpAxis(from[d], to[d]);
      pure[d].assign(static_cast<std::size_t>(from[d]), -1);
      for (int i = 0; i < to[d]; ++i) {
        const int s = axis.taps.empty() ? i * from[d] / to[d] : axis.taps[static_cast<std::size_t>(i)].index;
        const bool alone = axis.taps.empty() || axis.taps[static_cast<std::size_t>(i)].weight == 0;
        if (alone && pure[d][static_cast<std::size_t>(s)] < 0) pure[d][static_cast<std::size_t>(s)] = i;
      }
      for (int s = 0; s < from[d]; ++s) {
        if (pure[d][static_cast<std::size_t>(s)] < 0) {
          std::fprintf(stderr, "xdrive: source pixel %d is shown mixed only\n", s);
          return 1;
        }
      }
    }
    auto at = [&](int x, int y) { return rgb.data() + 3 * ((static_cast<std::size_t>(y) + static_cast<std::size_t>(a.y)) * grab.width + static_cast<std::size_t>(x + a.x)); };
    pc::image::Picture source;
    source.width = from[0];
    source.height = from[1];
    for (int y = 0; y < from[1]; ++y) {
      for (int x = 0; x < from[0]; ++x) {
        const unsigned char* p = at(pure[0][static_cast<std::size_t>(x)], pure[1][static_cast<std::size_t>(y)]);
        source.rgb.insert(source.rgb.end(), p, p + 3);
      }
    }
    const pc::image::Picture scaled = pc::image::ScalePicture(source, a.w, a.h);
    for (int y = 0; y < a.h; ++y) {
      for (int x = 0; x < a.w; ++x) {
        const unsigned char* p = at(x, y);
        const std::uint8_t* q = scaled.rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.w) + static_cast<std::size_t>(x));
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
          std::fprintf(stderr, "xdrive: at %d,%d %d %d %d, the scale gives %d %d %d\n", x, y, p[0], p[1], p[2], q[0], q[1], q[2]);
          return 1;
        }
      }
    }
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i < source.rgb.size(); i += 3)
      colours.push_back(std::uint32_t{source.rgb[i]} << 16 | std::uint32_t{source.rgb[i + 1]} << 8 | source.rgb[i + 2]);
    std::sort(colours.begin(), colours.end());
    std::printf("%zu\n", static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin()));
    return 0;
  }
  if (std::string(argv[1]) == "pixel" && argc == 5) {
    png_image image;
    std::vector<unsigned char> rgb;
    if (!ReadRgb(argv[2], image, rgb)) return 1;
    const long x = std::atol(argv[3]), y = std::atol(argv[4]);
    if (x < 0 || y < 0 || x >= static_cast<long>(image.width) || y >= static_cast<long>(image.height)) return 1;
    const unsigned char* p = rgb.data() + 3 * (y * image.width + x);
    std::printf("%d %d %d\n", p[0], p[1], p[2]);
    return 0;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "xdrive: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const std::string command = argv[1], title = argv[2];
  const double seconds = command == "wait" && argc > 3 ? std::atof(argv[3]) : 5.0;
  Window w = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while ((w = Find(d, DefaultRootWindow(d), title)) == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (w == 0) {
    std::fprintf(stderr, "xdrive: no window \"%s\"\n", title.c_str());
    XCloseDisplay(d);
    return 1;
  }
  int status = 0;
  if (command == "wait") {
    // found: nothing more to do
  } else if (command == "key" && argc > 3) {
    SendKey(d, w, argv[3]);
  } else if (command == "close") {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
  } else if (command == "resize" && argc > 4) {
    XResizeWindow(d, w, static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
    XSync(d, False);
  } else if (command == "destroy") {
    XDestroyWindow(d, w);
    XSync(d, False);
  } else if (command == "grab" && argc > 3) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
      XCloseDisplay(d);
      return 1;
    }
    pc::image::Picture picture;
    picture.width = a.width;
    picture.height = a.height;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        picture.rgb.push_back(static_cast<std::uint8_t>((p & image->red_mask) >> 16));
        picture.rgb.push_back(static_cast<std::uint8_t>((p & image->green_mask) >> 8));
        picture.rgb.push_back(static_cast<std::uint8_t>(p & image->blue_mask));
      }
    }
    XDestroyImage(image);
    if (!pc::image::WritePng(argv[3], picture)) status = 1;
  } else {
    std::fprintf(stderr, "xdrive: unknown command %s\n", command.c_str());
    status = 2;
  }
  XCloseDisplay(d);
  return status;
}
