#include "music/emulator.h"

#include <adplug/emuopl.h>
#include <adplug/nemuopl.h>

#include <string>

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

}  // namespace

void CheckEmulatorSetting() { (void)Chosen(); }

std::unique_ptr<Copl> MakeEmulator(int rate) {
  if (Chosen() == Emulation::kNuked) return std::make_unique<CNemuopl>(rate);
  // 16-bit stereo; as a single OPL2 it writes the one voice to both sides
  // (the default type, two OPL2s, would leave the right side silent).
  auto chip = std::make_unique<CEmuopl>(rate, true, true);
  chip->settype(Copl::TYPE_OPL2);
  return chip;
}

std::string_view EmulatorName() {
  return Chosen() == Emulation::kNuked ? "Nuked OPL3 in OPL2 mode" : "YM3812 emulation from MAME";
}

}  // namespace music
