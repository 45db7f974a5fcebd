// The window backend's way in when it is loaded as a module: the programs
// load it, and with it SDL and the sound and display libraries, only when the
// window is chosen.
#include "pc/window/window.h"

extern "C" const pc::window::Module* mvt_window_module() {
  static const pc::window::Module module{&pc::window::Available, &pc::window::Make};
  return &module;
}
