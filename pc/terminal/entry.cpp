// The terminal backend in the table of backends. Its sound device comes as
// a module, loaded when a program first opens its sound.
#include "pc/backends.h"
#include "pc/module.h"
#include "pc/terminal/terminal.h"

namespace pc::terminal {
namespace {

// nullptr where the module cannot be loaded (a build without it too): the
// program then runs silent.
const sound::Module* SoundModule() {
  static const sound::Module* module = nullptr;
  static bool tried = false;
  if (tried) return module;
  tried = true;
  std::string error;
  if (void* entry = module::Entry(sound::kModuleName, sound::kModuleEntry, error)) {
    module = reinterpret_cast<const sound::Module* (*)()>(entry)();
  }
  return module;
}

std::unique_ptr<Backend> MakeIt(std::string& why) {
  Settings chosen = ReadSettings();
  chosen.soundModule = &SoundModule;
  why = Unavailable();
  if (!why.empty()) return nullptr;
  return Make(chosen);
}

}  // namespace

const BackendEntry& Entry() {
  static const BackendEntry entry{"terminal", &Unavailable, &MakeIt};
  return entry;
}

}  // namespace pc::terminal
