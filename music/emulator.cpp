#include "music/emulator.h"

#include <adplug/emuopl.h>
#include <adplug/nemuopl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/settings.h"

namespace music {

namespace {

enum class Emulation { kYm3812, kNuked };

Emulation Chosen() {
  const std::string value = pc::settings::Get("PC_OPL");
  if (value.empty() || value == "ym3812") return Emulation::kYm3812;
  if (value == "nuked") return Emulation::kNuked;
  pc::settings::Bad("PC_OPL", value, "ym3812 or nuked");
}

// What reaches the card's output socket: the chip's signal through the
// coupling capacitor, which keeps direct current off the line. A one-pole
// high-pass at 5 Hz, far below the song's lowest note (55 Hz loses 0.04 dB).
// Fixed point, so that silence settles to exactly 0.
class CouplingCapacitor {
 public:
  explicit CouplingCapacitor(int rate)
      : pole_(std::llround((1 - 2 * kPi * kCornerHz / rate) * double(std::int64_t{1} << kPoleBits))) {}

  // `in` is the chip's signal in 1/65536 of a sample step.
  std::int16_t Pass(std::int64_t in) {
    out_ = in - in_ + ((out_ * pole_) >> kPoleBits);
    in_ = in;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>((out_ + (1 << 15)) >> 16, -32768, 32767));
  }
  void Reset() { in_ = out_ = 0; }

 private:
  static constexpr double kPi = 3.14159265358979323846;
  static constexpr double kCornerHz = 5;
  static constexpr int kPoleBits = 24;
  std::int64_t pole_;
  std::int64_t in_ = 0;
  std::int64_t out_ = 0;
};

// Nuked OPL3 in OPL2 mode puts out the chip's own levels on both sides.
class NukedCard : public Copl {
 public:
  explicit NukedCard(int rate) : chip_(rate), sides_{CouplingCapacitor(rate), CouplingCapacitor(rate)} {
    currType = TYPE_OPL2;
  }

  void write(int reg, int val) override { chip_.write(reg, val); }
  void init() override {
    chip_.init();
    for (auto& side : sides_) side.Reset();
  }
  void update(short* buf, int samples) override {
    chip_.update(buf, samples);
    for (int i = 0; i < 2 * samples; ++i) buf[i] = sides_[i & 1].Pass(std::int64_t{buf[i]} << 16);
  }

 private:
  CNemuopl chip_;
  std::array<CouplingCapacitor, 2> sides_;
};

// AdPlug's YM3812 emulation works at twice the chip's level (a sine at full
// volume peaks at 8,191 where the chip's peaks at 4,084) and clamps the sum of
// its nine channels to 16 bits at that level, so that single samples clip where
// loud voices meet. Two of them, each playing some of the channels, are mixed
// here in 32 bits and halved: the chip's level, and the chip's headroom.
// Channels 6 to 8 stay together for rhythm mode. The emulation keeps some of
// its state in statics, reloaded whenever another instance renders: two
// rendered in turn on one thread stay independent.
class Ym3812Card : public Copl {
 public:
  explicit Ym3812Card(int rate) : output_(rate) {
    for (auto& half : halves_) {
      half = std::make_unique<CEmuopl>(rate, true, false);
      half->settype(TYPE_OPL2);
    }
    currType = TYPE_OPL2;
  }

  void write(int reg, int val) override {
    reg &= 0xFF;
    const int ch = Channel(reg);
    if (ch >= 0) {
      halves_[ch < kFirstOfSecondHalf ? 0 : 1]->write(reg, val);
    } else if (reg == kRhythmRegister) {
      // The depth of tremolo and vibrato is the whole chip's; the drums are
      // channels 6 to 8.
      halves_[0]->write(reg, val & 0xC0);
      halves_[1]->write(reg, val);
    } else {
      for (auto& half : halves_) half->write(reg, val);
    }
  }
  void init() override {
    for (auto& half : halves_) half->init();
    output_.Reset();
  }
  void update(short* buf, int samples) override {
    const auto n = static_cast<std::size_t>(samples);
    for (std::size_t h = 0; h < 2; ++h) {
      if (mix_[h].size() < n) mix_[h].resize(n);
      halves_[h]->update(mix_[h].data(), samples);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::int16_t out = output_.Pass((std::int64_t{mix_[0][i]} + mix_[1][i]) << 15);
      buf[2 * i] = buf[2 * i + 1] = out;
    }
  }

 private:
  static constexpr int kFirstOfSecondHalf = 5;
  static constexpr int kRhythmRegister = 0xBD;

  // The channel a register belongs to, or -1 for the registers of the whole chip.
  static int Channel(int reg) {
    // Operator registers: 22 offsets a group, three operator pairs to each
    // group of eight, the last two offsets of each eight unused.
    static constexpr std::array<int, 22> kOperatorChannel = {0, 1, 2, 0,  1,  2, -1, -1, 3, 4, 5,
                                                             3, 4, 5, -1, -1, 6, 7,  8,  6, 7, 8};
    const int group = reg & 0xE0;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
      const int offset = reg & 0x1F;
      return offset < 22 ? kOperatorChannel[static_cast<std::size_t>(offset)] : -1;
    }
    const int row = reg & 0xF0;
    if ((row == 0xA0 || row == 0xB0 || row == 0xC0) && (reg & 0x0F) < 9) return reg & 0x0F;
    return -1;
  }

  std::array<std::unique_ptr<CEmuopl>, 2> halves_;
  std::array<std::vector<short>, 2> mix_;
  CouplingCapacitor output_;
};

}  // namespace

void CheckEmulatorSetting() { (void)Chosen(); }

std::unique_ptr<Copl> MakeEmulator(int rate) {
  if (Chosen() == Emulation::kNuked) return std::make_unique<NukedCard>(rate);
  return std::make_unique<Ym3812Card>(rate);
}

std::string_view EmulatorName() {
  return Chosen() == Emulation::kNuked ? "Nuked OPL3 in OPL2 mode" : "YM3812 emulation from MAME";
}

}  // namespace music
