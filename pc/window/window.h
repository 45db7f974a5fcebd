// The window backend (SDL2): mode 13h and the text page in a window, sound
// through the host's audio device.
#pragma once

#include <memory>

#include "pc/backend.h"

namespace pc::window {

// Whether a display can be opened (X11 or Wayland).
bool Available();
// Reads its settings; a bad value ends the program.
std::unique_ptr<Backend> Make();

}  // namespace pc::window
