// The window's settings and whether a display is named, read without SDL:
// a program checks them, and finds it has no display, before it would load
// the window module.
#include "pc/window/window.h"

#include "pc/settings.h"

namespace pc::window {

#ifdef _WIN32
// Windows always has its desktop.
bool DisplayNamed() { return true; }
#else
bool DisplayNamed() { return !settings::Get("DISPLAY").empty() || !settings::Get("WAYLAND_DISPLAY").empty(); }
#endif

Settings ReadSettings() {
  Settings settings;
  const std::string scale = settings::Get("PC_SCALE");
  if (!scale.empty()) {
    const std::uint64_t k = settings::Number(scale, kMaxScale).value_or(0);
    if (k < 1) settings::Bad("PC_SCALE", scale, "a whole number from 1 to 8");
    settings.scale = static_cast<int>(k);
  }
  settings.screenshotDir = settings::Get("PC_SCREENSHOT_DIR");
  if (!settings.screenshotDir.empty()) settings::MakeFolder("PC_SCREENSHOT_DIR", settings.screenshotDir);
  return settings;
}

}  // namespace pc::window
