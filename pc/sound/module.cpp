// The sound device's way in when it is loaded as a module: the terminal
// backend loads it, and SDL's audio with it, only when a program opens its
// sound.
#include "pc/sound/sound.h"

extern "C" const pc::sound::Module* mvt_sound_module() {
  static const pc::sound::Module module{&pc::sound::Make};
  return &module;
}
