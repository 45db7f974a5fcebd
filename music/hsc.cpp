// The HSC player: AdPlug's HSC replayer driving an emulated OPL2, ticked at
// 18.2 Hz by counting samples inside the sound source, so that the song keeps
// its tempo whoever pulls the samples. The machine renders them on the
// program's thread, for a sound device well ahead of what it plays: the
// status read is then the one of the tick being heard.
#include "music/hsc.h"

#include <adplug/hsc.h>
#include <adplug/version.h>
#include <binstr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "music/chip.h"
#include "music/emulator.h"
#include "music/history.h"
#include "pc/audio.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/machine.h"

namespace music {

namespace {


// 18.2 ticks a second, as tenths.
constexpr long kTickTenthsPerSecond = 182;

// The song image as the one file the player's loader opens. The name only
// has to end in ".hsc".
class SongImage : public CFileProvider {
 public:
  SongImage(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  binistream* open(std::string) const override {
    // The stream only reads, but takes a non-const pointer.
    auto* stream = new binisstream(const_cast<std::uint8_t*>(data_), static_cast<unsigned long>(size_));
    stream->setFlag(binio::BigEndian, false);
    stream->setFlag(binio::FloatIEEE, true);
    return stream;
  }
  void close(binistream* stream) const override { delete stream; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// AdPlug's HSC player leaves some of its fields unset when it is built, and
// its first ticks write one of them to the chip: its storage is zeroed before
// it is built, as the data of a DOS program start, so that what it writes is
// the same in every run.
struct ZeroedPlayerDelete {
  void operator()(ChscPlayer* player) const {
    player->~ChscPlayer();
    ::operator delete(player);
  }
};
using PlayerPointer = std::unique_ptr<ChscPlayer, ZeroedPlayerDelete>;

PlayerPointer MakePlayer(Copl* chip) {
  void* storage = ::operator new(sizeof(ChscPlayer));
  std::memset(storage, 0, sizeof(ChscPlayer));
  return PlayerPointer(new (storage) ChscPlayer(chip));
}

struct Playback {
  int rate = pc::audio::kDefaultRate;
  std::unique_ptr<Copl> emulator;
  std::unique_ptr<WatchedChip> chip;
  PlayerPointer player;
  bool loaded = false;
  long tickPhase = 0;        // samples x 182 carried into the next tick
  std::size_t tickLeft = 0;  // samples still to render before the next tick
  std::uint64_t rendered = 0;  // samples rendered since the start
};

// Touched by the sound source, which the machine calls on the program's
// thread, and by the program itself.
std::unique_ptr<Playback> playback;

// Shared by the tick and the frame loop: each byte read and written whole.
std::array<std::atomic<std::uint8_t>, kStatusBytes> status;
std::atomic<bool> fading{false};
// The same record, tick by tick, by the sample at which each tick starts.
StatusHistory history;

void Put(std::size_t offset, unsigned value) {
  status[offset].store(static_cast<std::uint8_t>(value), std::memory_order_relaxed);
}

void Publish(Playback& p) {
  std::array<std::uint8_t, kStatusBytes> record{};
  record[kPlayingOffset] = 1;
  if (p.loaded) {
    record[kOrderOffset] = static_cast<std::uint8_t>(p.player->getorder());
    record[kRowOffset] = static_cast<std::uint8_t>(p.player->getrow());
    record[kSpeedOffset] = static_cast<std::uint8_t>(p.player->getspeed());
  }
  record[kFadeOffset] = static_cast<std::uint8_t>(p.chip->Fade());
  const LevelMeter& meter = p.chip->Meter();
  for (int ch = 0; ch < kChannels; ++ch) record[kLevelsOffset + ch] = meter.level[ch];
  for (std::size_t i = 0; i < kStatusBytes; ++i) Put(i, record[i]);
  Record(history, p.rendered, record.data());
}

void Tick(Playback& p) {
  // The player's return value says when the song wraps; the order list loops
  // it on regardless, which is what an intro wants.
  if (p.loaded) p.player->update();
  if (fading.load(std::memory_order_relaxed) && p.chip->Fade() < kMaxFadeSteps) {
    p.chip->SetFade(p.chip->Fade() + 1);
  }
  MeterTick(p.chip->Meter());
  Publish(p);

  p.tickPhase += static_cast<long>(p.rate) * 10;
  p.tickLeft = static_cast<std::size_t>(p.tickPhase / kTickTenthsPerSecond);
  p.tickPhase %= kTickTenthsPerSecond;
}

// Without samples (nobody hears them) only the ticks go on: the status comes
// from the register writes, which the chip still takes, so it is the same;
// the chip's own rendering, most of the music's work, is skipped.
void Render(std::int16_t* samples, std::size_t frames) {
  Playback& p = *playback;
  while (frames > 0) {
    if (p.tickLeft == 0) Tick(p);
    const std::size_t n = std::min(frames, p.tickLeft);
    if (samples != nullptr) {
      p.chip->update(samples, static_cast<int>(n));
      samples += 2 * n;
    }
    frames -= n;
    p.tickLeft -= n;
    p.rendered += n;
  }
}

}  // namespace

void HscStartup() {
  CheckEmulatorSetting();
  const auto& args = pc::Arguments();
  if (!args.empty() && args.back() == "/#") {
    pc::console::Write(std::string("HSC player over AdPlug " ADPLUG_VERSION ", ") + std::string(EmulatorName()) +
                       ", 18.2 Hz");
    pc::console::WriteLn();
  }
}

void HscStart(const std::uint8_t* song, std::size_t size) {
  HscStop();
  auto p = std::make_unique<Playback>();
  p->emulator = MakeEmulator(p->rate);
  p->chip = std::make_unique<WatchedChip>(*p->emulator);
  p->player = MakePlayer(p->chip.get());
  // Loading resets the chip and sets up the first nine instruments.
  p->loaded = p->player->load("SONG.HSC", SongImage(song, size));

  fading.store(false);
  for (auto& byte : status) byte.store(0, std::memory_order_relaxed);
  ClearHistory(history);
  Publish(*p);
  playback = std::move(p);
  pc::audio::Open(playback->rate, Render);
}

void HscStatus(std::uint8_t* dest) {
  // Without a device the machine pulls the samples as its clock advances:
  // the latest tick is the one being heard. With one, the record is the one
  // heard when the picture drawn from it is shown: at the next retrace.
  if (pc::audio::HasDevice()) {
    const std::uint64_t now = pc::clock::Now();
    const std::uint64_t shown = pc::clock::FrameStart(pc::clock::FrameAt(now) + 1);
    const std::uint64_t ahead = (shown - now) * static_cast<std::uint64_t>(pc::audio::Rate()) / 1000000;
    if (Find(history, pc::audio::FramesHeard() + ahead, dest)) return;
  }
  for (std::size_t i = 0; i < kStatusBytes; ++i) dest[i] = status[i].load(std::memory_order_relaxed);
}

void HscFade() { fading.store(true); }

void HscStop() {
  if (!playback) return;
  pc::audio::Close();
  playback.reset();
  Put(kPlayingOffset, 0);
}

}  // namespace music
