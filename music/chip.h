// The OPL2 as the player sees it: every register write goes on to the
// emulated chip and to the level meter, and the output operators'
// attenuation can be raised for the fade.
#pragma once

#include <adplug/opl.h>

#include "music/levels.h"

namespace music {

inline constexpr int kMaxFadeSteps = 63;

class WatchedChip : public Copl {
 public:
  explicit WatchedChip(Copl& chip);

  void write(int reg, int val) override;
  void init() override;
  void update(short* buf, int samples) override;

  // Sounds the output operators `steps` (0..63) attenuation steps quieter than
  // the player set them, re-sending their levels.
  void SetFade(int steps);
  int Fade() const { return fade_; }

  LevelMeter& Meter() { return meter_; }

 private:
  bool IsOutputOperator(int reg) const;
  int Sounded(int reg, int value) const;

  Copl& chip_;
  LevelMeter meter_;
  int fade_ = 0;
};

}  // namespace music
