/*
 * Turns the player's register writes into nine channel levels. MeterWrite shadows each write and,
 * when a key or drum bit comes back on after being cleared in the same tick, sets that channel's
 * level through StartNote. MeterTick then fades the levels and forgets the clears. ResetMeter has
 * to come first, as a fresh meter holds level 0, not 255.
 */
#include "music/levels.h"

#include <algorithm>

#include "music/hsc.h"

namespace music {

namespace {

constexpr int kKeyOn = 0x20;
constexpr int kRhythmRegister = 0xBD;
constexpr int kRhythmOn = 0x20;

// The drum bits of BDh and the channel each belongs to: bass drum (6),
// snare and hi-hat (7), tom and cymbal (8).
struct DrumBit {
  int bit;
  int channel;
};
constexpr std::array<DrumBit, 5> kDrums = {{{0x10, 6}, {0x08, 7}, {0x01, 7}, {0x04, 8}, {0x02, 8}}};

int StartNote(LevelMeter& meter, int ch) {
  // The mask drops the two key-scaling bits that share the register with the attenuation.
  meter.level[ch] = NoteStartLevel(meter.shadow[kModulatorLevelRegister[ch]] & 63,
                                   meter.shadow[kCarrierLevelRegister[ch]] & 63);
  return ch;
}

}  // namespace

std::uint8_t NoteStartLevel(int m, int c) {
  // Attenuations 63 and 63 give 2 / 8 = 0, so level 1; 0 and 0 give 16, cut to 15, so level 16.
  return static_cast<std::uint8_t>(std::min(15, (128 - m - c) / 8) + 1);
}

void ResetMeter(LevelMeter& meter) {
  meter.shadow.fill(0);
  meter.level.fill(kNoLevel);
  meter.keyCleared.fill(false);
  meter.drumsCleared = 0;
}

int MeterWrite(LevelMeter& meter, int reg, int value) {
  reg &= 0xFF;
  value &= 0xFF;
  const int old = meter.shadow[reg];
  meter.shadow[reg] = static_cast<std::uint8_t>(value);

  int started = -1;
  if (reg >= 0xB0 && reg < 0xB0 + kChannels) {
    const int ch = reg - 0xB0;
    if (!(value & kKeyOn)) {
      meter.keyCleared[ch] = true;
    } else if (!(old & kKeyOn) && meter.keyCleared[ch]) {
      return StartNote(meter, ch);
    }
  } else if (reg == kRhythmRegister) {
    for (const DrumBit& drum : kDrums) {
      if (!(value & drum.bit)) {
        meter.drumsCleared = static_cast<std::uint8_t>(meter.drumsCleared | drum.bit);
      } else if ((value & kRhythmOn) && !(old & drum.bit) && (meter.drumsCleared & drum.bit)) {
        // One write can start several drums; the last in table order is the channel returned.
        started = StartNote(meter, drum.channel);
      }
    }
  }
  return started;
}

void MeterTick(LevelMeter& meter) {
  for (std::uint8_t& level : meter.level) {
    if (level != kNoLevel) level = level == 0 ? kNoLevel : static_cast<std::uint8_t>(level - 1);
  }
  meter.keyCleared.fill(false);
  meter.drumsCleared = 0;
}

}  // namespace music
