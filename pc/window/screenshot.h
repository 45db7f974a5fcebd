// Print Screen: a PNG of what the window shows, in its own pixels
// (320 x 200 or 640 x 400), named by the program and the time it was taken.
#pragma once

#include <chrono>
#include <string>

#include "pc/image/image.h"
#include "pc/window/frame_cache.h"

namespace pc::window {

// NAME-YYYYMMDD-HHMMSS-mmm.png in local time, in `dir` (empty: the current folder).
std::string ScreenshotPath(const std::string& dir, const std::string& name, std::chrono::system_clock::time_point wall);

// The picture the cache shows, before scaling.
image::Picture ShownPicture(const FrameCache& shown);

// Writes the PNG of what is shown, if anything, and tells on standard error
// where it went or why it could not be written.
void SaveScreenshot(const FrameCache& shown, const std::string& dir, const std::string& name);

}  // namespace pc::window
