// The OPL2 the music sounds through: an emulation from AdPlug, chosen by the
// setting PC_OPL.
//
//   ym3812  (default) the YM3812 emulation that AdPlug takes from MAME: the
//           chip of an AdLib card, a few milliseconds of processor time for
//           each second of music.
//   nuked   Nuked OPL3 in OPL2 mode: emulates the chip cycle for cycle, at
//           about five times the processor time.
#pragma once

#include <adplug/opl.h>

#include <memory>
#include <string_view>

namespace music {

// Reads PC_OPL; a value it does not know ends the program (exit code 2).
void CheckEmulatorSetting();

// An OPL2 at `rate` samples a second, writing interleaved stereo from
// update(). Reads PC_OPL as CheckEmulatorSetting does.
std::unique_ptr<Copl> MakeEmulator(int rate);

// How the banner names the emulation in use.
std::string_view EmulatorName();

}  // namespace music
