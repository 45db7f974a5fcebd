// Modules on Windows: the window and the sound device are linked into each
// program (one .exe, nothing beside it to lose), and their entries are found
// here by the names the dynamic loader would look them up by elsewhere.
#include <cstring>

#include "pc/module.h"
#include "pc/sound/sound.h"
#include "pc/window/window.h"

extern "C" const pc::window::Module* mvt_window_module();
extern "C" const pc::sound::Module* mvt_sound_module();

namespace pc::module {

void* Entry(const char* name, const char* entry, std::string& error) {
  struct Linked {
    const char* name;
    const char* entry;
    void* found;
  };
  const Linked linked[] = {
      {window::kModuleName, window::kModuleEntry, reinterpret_cast<void*>(&mvt_window_module)},
      {sound::kModuleName, sound::kModuleEntry, reinterpret_cast<void*>(&mvt_sound_module)},
  };
  for (const Linked& module : linked) {
    if (std::strcmp(module.name, name) == 0 && std::strcmp(module.entry, entry) == 0) return module.found;
  }
  error = std::string("no module ") + name + " in this program";
  return nullptr;
}

}  // namespace pc::module
