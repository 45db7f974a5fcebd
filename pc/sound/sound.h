// The host's sound device through SDL's audio alone (no video): a stream of
// 16-bit stereo frames that the device's thread pulls from a source, in large
// blocks, and where in it the device is by now.
//
// The window backend links it; the terminal backend loads it as a module
// (mvt-sound.so) only when a program opens its sound, so that a program that
// never does loads no SDL.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/backend.h"

namespace pc::sound {

class Device {
 public:
  virtual ~Device() = default;
  // Opens the default output and starts pulling from source (copied);
  // false when there is no output (nothing was left open). SDL's audio
  // stays initialised until the device object goes.
  virtual bool Open(int rate, const Backend::AudioSource& source) = 0;
  // Returns once the source is not called again. Idempotent.
  virtual void Close() = 0;
  // The frames played out by now, counted from Open, the output's latency
  // taken into account.
  virtual std::uint64_t FramesPlayed() = 0;
};

std::unique_ptr<Device> Make();

// Make as the sound module hands it over (mvt_sound_module()).
struct Module {
  std::unique_ptr<Device> (*make)();
};
inline constexpr const char* kModuleName = "mvt-sound";
inline constexpr const char* kModuleEntry = "mvt_sound_module";

}  // namespace pc::sound
