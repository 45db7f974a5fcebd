#include "pc/sound/sound.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "pc/audio.h"
#include "pc/sound/quiet.h"

namespace pc::sound {
namespace {

// The device's block: about 165 ms at the OPL's rate. Through a sound server
// the device's thread wakes some three times a block (the server asks for
// the block in parts), so that a block of half this would make it a second
// clock of 50 wake-ups a second beside the frames' 70.
constexpr Uint16 kBlockFrames = 8192;
static_assert(kBlockFrames <= audio::kDeviceBlockFrames, "the machine renders ahead a device's block at most");

std::uint64_t Micros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

class SdlDevice final : public Device {
 public:
  ~SdlDevice() override {
    Close();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(int rate, const Backend::AudioSource& source) override {
    Close();
    if (!initialised_) {
      if (Quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) return false;
      initialised_ = true;
    }
    source_ = source;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Large blocks: the sound thread wakes a few times a second and copies
    // each block from what the machine rendered ahead. The music's status is
    // told by sample position, so the latency this adds does not put the
    // picture behind the sound.
    want.samples = kBlockFrames;
    want.callback = &SdlDevice::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device plays.
    device_ = Quietly([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); });
    if (device_ == 0) {
      source_ = nullptr;
      return false;
    }
    // What is still ahead of a block as it goes out: on ALSA one block (SDL
    // sets two periods of a block), through a sound server half a block and
    // the server's own 10 ms or so (measured on a server's null sink);
    // SDL's file and null outputs take each block as it comes.
    const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    std::size_t queued = have.samples / 2 + static_cast<std::size_t>(have.freq / 100);
    if (driver == "alsa") queued = have.samples;
    if (driver == "disk" || driver == "dummy") queued = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      clock_.Start(rate, queued);
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // returns once the callback is done
    device_ = 0;
    source_ = nullptr;
  }

  std::uint64_t FramesPlayed() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_.Played(Micros());
  }

 private:
  static void Fill(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlDevice*>(user);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->clock_.Pulled(frames, Micros());
    }
    if (self->source_) {
      self->source_(reinterpret_cast<std::int16_t*>(stream), frames);
    } else {
      std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
  }

  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  Backend::AudioSource source_;
  // Where the device is in its stream, from its thread's pulls.
  std::mutex mutex_;
  audio::PlayClock clock_;
};

}  // namespace

std::unique_ptr<Device> Make() { return std::make_unique<SdlDevice>(); }

}  // namespace pc::sound
