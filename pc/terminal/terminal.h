// The terminal backend: the text page shown in the terminal, its keys typed
// into the keyboard buffer.
#pragma once

#include <memory>

#include "pc/host.h"
#include "pc/terminal/screen.h"

namespace pc::terminal {

struct Settings {
  ColourMode colours = ColourMode::kBasic16;
  int escDelayMs = 0;
};
// Reads its settings (PC_COLOR, PC_ESCDELAY); a bad value ends the program.
Settings ReadSettings();

// Whether standard input and output are both a terminal.
bool Available();
// The backend on this terminal; one that cannot show a full screen (TERM
// unset or dumb) ends the program.
std::unique_ptr<Backend> Make(const Settings& settings);

}  // namespace pc::terminal
