// Where the picture goes in the window.
#pragma once

namespace pc::window {

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

// Both modes fill the 4:3 shape of a VGA monitor (a mode-13h pixel is 1 wide
// and 1.2 high). The picture is the largest whole multiple of 320 x 240 that
// fits the window, centred; a window smaller than that gets the largest 4:3
// area that fits.
Area PictureArea(int windowWidth, int windowHeight);

// The largest whole factor of 320 x 240 that fits the given space, at least 1.
int ScaleToFit(int width, int height);

}  // namespace pc::window
