// Print Screen: a PNG of what the window shows, in its own pixels
// (320 x 200 or 640 x 400), named by the program and the time it was taken;
// and one of it as the window shows it, 4:3 at the window's size.
#pragma once

#include <chrono>
#include <string>

#include "pc/image/image.h"
#include "pc/shown.h"

namespace pc::window {

// NAME-YYYYMMDD-HHMMSS-mmm.png in local time, in `dir` (empty: the current folder).
std::string ScreenshotPath(const std::string& dir, const std::string& name, std::chrono::system_clock::time_point wall);

// The same name for the picture at width x height: NAME-...-mmm-WxH.png.
std::string ScaledScreenshotPath(const std::string& path, int width, int height);

// The picture the cache shows, before scaling.
image::Picture ShownPicture(const display::Shown& shown);

// Writes the PNGs of what is shown, if anything (the scaled one where
// width and height are given), and tells on standard error where they went
// or why they could not be written.
void SaveScreenshot(const display::Shown& shown, const std::string& dir, const std::string& name, int width = 0,
                    int height = 0);

}  // namespace pc::window
