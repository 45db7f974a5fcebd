// The window backend in the table of backends. Its settings and whether a
// display is named are read here, in the program; the backend itself is in
// its module, loaded (and SDL with it) only once a display is named.
#include "pc/backends.h"
#include "pc/end.h"
#include "pc/module.h"
#include "pc/settings.h"
#include "pc/window/window.h"

namespace pc::window {
namespace {

const Module& Loaded() {
  static const Module* module = nullptr;
  if (module != nullptr) return *module;
  std::string error;
  void* entry = module::Entry(kModuleName, kModuleEntry, error);
  if (entry == nullptr) throw ProgramEnd{1, "cannot load the window backend: " + error};
  module = reinterpret_cast<const Module* (*)()>(entry)();
  return *module;
}

std::string NoDisplay() {
  if (!DisplayNamed()) return "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
  if (Loaded().available()) return {};
  const std::string display = settings::Get("DISPLAY");
  return "no display found (cannot open the display " + (display.empty() ? settings::Get("WAYLAND_DISPLAY") : display) +
         ")";
}

std::unique_ptr<Backend> MakeIt(std::string& why) {
  Settings chosen = ReadSettings();
  why = NoDisplay();
  if (!why.empty()) return nullptr;
  // The window and its screenshots go by the name the program was started by.
  chosen.name = host::ProgramName();
  return Loaded().make(std::move(chosen));
}

}  // namespace

const BackendEntry& Entry() {
  static const BackendEntry entry{"window", &NoDisplay, &MakeIt, kModuleName};
  return entry;
}

}  // namespace pc::window
