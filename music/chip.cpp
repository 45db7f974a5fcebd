/*
 * Sits between the player and the wrapped chip, showing the player's register writes to the meter
 * before passing them on. A fade adds attenuation on the way out, and SetFade recomputes it from
 * the meter's shadow registers, so successive steps do not add up.
 */
#include "music/chip.h"

#include <algorithm>

namespace music {

namespace {

constexpr int kConnectionRegister = 0xC0;  // + channel; bit 0 set: both operators sound
constexpr int kRhythmRegister = 0xBD;
constexpr int kRhythmOn = 0x20;

}  // namespace

WatchedChip::WatchedChip(Copl& chip) : chip_(chip) {
  currType = chip.gettype();
  ResetMeter(meter_);
}

void WatchedChip::init() {
  chip_.init();
  ResetMeter(meter_);
}

void WatchedChip::update(short* buf, int samples) { chip_.update(buf, samples); }

void WatchedChip::write(int reg, int val) {
  // The meter gets the player's unfaded value, and gets it first, because Sounded consults the
  // shadow registers.
  MeterWrite(meter_, reg, val);
  chip_.write(reg, Sounded(reg & 0xFF, val & 0xFF));
}

bool WatchedChip::IsOutputOperator(int reg) const {
  for (int ch = 0; ch < kChannels; ++ch) {
    if (reg == kCarrierLevelRegister[ch]) return true;
    if (reg == kModulatorLevelRegister[ch]) {
      // In rhythm mode the modulators of channels 7 and 8 are the hi-hat and
      // the tom, which sound by themselves.
      const bool rhythm = (meter_.shadow[kRhythmRegister] & kRhythmOn) && ch >= 7;
      return rhythm || (meter_.shadow[kConnectionRegister + ch] & 1);
    }
  }
  return false;
}

int WatchedChip::Sounded(int reg, int value) const {
  if (fade_ == 0 || !IsOutputOperator(reg)) return value;
  // The top two bits pass unchanged; the six attenuation bits are capped so that they cannot spill
  // into them: 0x4A at fade 60 becomes 0x7F.
  return (value & 0xC0) | std::min(63, (value & 63) + fade_);
}

void WatchedChip::SetFade(int steps) {
  fade_ = std::clamp(steps, 0, kMaxFadeSteps);
  for (int ch = 0; ch < kChannels; ++ch) {
    for (int reg : {kModulatorLevelRegister[ch], kCarrierLevelRegister[ch]}) {
      if (IsOutputOperator(reg)) chip_.write(reg, Sounded(reg, meter_.shadow[reg]));
    }
  }
}

}  // namespace music
