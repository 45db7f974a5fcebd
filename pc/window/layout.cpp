// Where the picture goes in the window.
#include "pc/window/layout.h"

#include <algorithm>

namespace pc::window {

namespace {
constexpr int kBaseWidth = 320, kBaseHeight = 240;
}

int ScaleToFit(int width, int height) { return std::max(1, std::min(width / kBaseWidth, height / kBaseHeight)); }

Area PictureArea(int windowWidth, int windowHeight) {
  Area a;
  const int k = std::min(windowWidth / kBaseWidth, windowHeight / kBaseHeight);
  if (k >= 1) {
    a.w = kBaseWidth * k;
    a.h = kBaseHeight * k;
  } else if (windowWidth * 3 > windowHeight * 4) {
    a.h = windowHeight;
    a.w = windowHeight * 4 / 3;
  } else {
    a.w = windowWidth;
    a.h = windowWidth * 3 / 4;
  }
  a.x = (windowWidth - a.w) / 2;
  a.y = (windowHeight - a.h) / 2;
  return a;
}

}  // namespace pc::window
