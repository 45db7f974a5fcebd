/*
 * Turns what the window shows into PNG files. SaveScreenshot draws the cached screen once into a
 * picture at its own resolution, names it by the clock and writes it, then scales that same
 * picture for the second file. Nothing is kept between calls, and a failed write is only reported,
 * so the caller carries on.
 */
#include "pc/window/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "pc/image/scale.h"

namespace pc::window {

std::string ScreenshotPath(const std::string& dir, const std::string& name,
                           std::chrono::system_clock::time_point wall) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  // Milliseconds within the second, 0 to 999: 12345 ms since the epoch gives 345. They keep shots
  // taken within one second apart.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char file[96];
  std::snprintf(file, sizeof file, "%s-%s-%03d.png", name.c_str(), stamp, static_cast<int>(millis));
  return dir.empty() ? std::string(file) : dir + "/" + file;
}

// "a.png" at 640 x 480 becomes "a-640x480.png"; a path without that ending is kept whole and
// extended.
std::string ScaledScreenshotPath(const std::string& path, int width, int height) {
  const std::string base = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0
                               ? path.substr(0, path.size() - 4) : path;
  return base + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
}

image::Picture ShownPicture(const display::Shown& shown) {
  if (shown.Graphics()) {
    // Rows are packed without padding, so the pitch passed on equals the width.
    std::vector<std::uint32_t> pixels(image::kFrameWidth * image::kFrameHeight);
    image::DrawFrame(shown.Frame(), image::DacColours(shown.Dac()), pixels.data(), image::kFrameWidth);
    return image::ToPicture(pixels.data(), image::kFrameWidth, image::kFrameHeight, image::kFrameWidth);
  }
  std::vector<std::uint32_t> pixels(image::kTextWidth * image::kTextHeight);
  image::DrawText(image::TextScreenOf(shown.Now()), pixels.data(), image::kTextWidth);
  return image::ToPicture(pixels.data(), image::kTextWidth, image::kTextHeight, image::kTextWidth);
}

namespace {

// Tells the file on standard error, after the program's name.
void Save(const std::string& program, const std::string& path, const image::Picture& picture) {
  if (image::WritePng(path, picture)) {
    std::fprintf(stderr, "%s: screenshot: %s\n", program.c_str(), path.c_str());
  } else {
    // The reason comes from errno, so no call that could change it may come between the write and
    // this line.
    std::fprintf(stderr, "%s: screenshot: cannot write %s: %s\n", program.c_str(), path.c_str(), std::strerror(errno));
  }
}

}  // namespace

void SaveScreenshot(const display::Shown& shown, const std::string& dir, const std::string& name, int width, int height) {
  if (!shown.Any()) return;
  const image::Picture picture = ShownPicture(shown);
  const std::string path = ScreenshotPath(dir, name, std::chrono::system_clock::now());
  Save(name, path, picture);
  // Tried even when the first write failed.
  if (width > 0 && height > 0)
    Save(name, ScaledScreenshotPath(path, width, height), image::ScalePicture(picture, width, height));
}

}  // namespace pc::window
