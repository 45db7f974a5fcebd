// The channel levels of the status record, worked out from the register
// writes the player makes to the OPL2 and from its ticks.
//
// A note starts on a channel when its key bit (bit 5 of B0h+ch; in rhythm
// mode the channel's drum bits in BDh) goes from 0 to 1 in the same tick in
// which the player cleared it: the player keys a channel off right before
// every note it plays. A key bit that comes back on in a later tick (a slide
// after an instrument change rewrites B0h with the key the player still
// remembers) sounds no new note of the song and is not counted.
#pragma once

#include <array>
#include <cstdint>

namespace music {

inline constexpr int kChannels = 9;

// Registers of the modulator and carrier attenuation of each channel.
inline constexpr std::array<std::uint8_t, kChannels> kModulatorLevelRegister = {
    0x40, 0x41, 0x42, 0x48, 0x49, 0x4A, 0x50, 0x51, 0x52};
inline constexpr std::array<std::uint8_t, kChannels> kCarrierLevelRegister = {
    0x43, 0x44, 0x45, 0x4B, 0x4C, 0x4D, 0x53, 0x54, 0x55};

struct LevelMeter {
  std::array<std::uint8_t, 256> shadow{};   // every register as last written
  std::array<std::uint8_t, kChannels> level{};
  std::array<bool, kChannels> keyCleared{};  // B0h key bit cleared since the last tick
  std::uint8_t drumsCleared = 0;             // BDh drum bits cleared since the last tick
};

// Shadow zero, every level 255.
void ResetMeter(LevelMeter& meter);
// One register write of the player. Returns the channel on which it started a
// note, or -1.
int MeterWrite(LevelMeter& meter, int reg, int value);
// The end of one player tick: every level other than 255 drops by one, and
// 0 turns to 255.
void MeterTick(LevelMeter& meter);

// The level of a note started with modulator attenuation m and carrier
// attenuation c (low six bits, 0 loudest): min(15, (128 - m - c) div 8) + 1.
std::uint8_t NoteStartLevel(int m, int c);

}  // namespace music
