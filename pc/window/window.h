// The window backend (SDL2): mode 13h and the text page in a window, sound
// through the host's audio device.
#pragma once

#include <memory>
#include <string>

#include "pc/host.h"

namespace pc::window {

inline constexpr int kMaxScale = 8;

struct Settings {
  int scale = 0;  // 0: as large as fits the display
  std::string screenshotDir;
  std::string name;  // the window's title and the start of its screenshots' names
};
// Reads its settings (PC_SCALE, PC_SCREENSHOT_DIR); a bad value ends the
// program. Without SDL, in the program itself, as DisplayNamed is.
Settings ReadSettings();
// Whether DISPLAY or WAYLAND_DISPLAY names a display; without one there is
// none. Always on Windows.
bool DisplayNamed();

// Whether a display can be opened (X11 or Wayland).
bool Available();
std::unique_ptr<Backend> Make(Settings settings);

// The two as the window module hands them over (mvt_window_module()).
struct Module {
  bool (*available)();
  std::unique_ptr<Backend> (*make)(Settings settings);
};
inline constexpr const char* kModuleName = "mvt-window";
inline constexpr const char* kModuleEntry = "mvt_window_module";

}  // namespace pc::window
