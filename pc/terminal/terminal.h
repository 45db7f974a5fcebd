// The terminal backend: the text page shown in the terminal, its keys typed
// into the keyboard buffer, the sound through the sound device's module.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/host.h"
#include "pc/sound/sound.h"
#include "pc/terminal/capabilities.h"
#include "pc/terminal/screen.h"

namespace pc::terminal {

struct Settings {
  ColourMode colours = ColourMode::kBasic16;
  int escDelayMs = 0;
  // How mode 13h is drawn; not forced: as the terminal's answers say.
  std::optional<PictureMode> picture;
  // Gives the sound device's module, loaded when a program first opens its
  // sound; nullptr (or none given): the program runs silent.
  const sound::Module* (*soundModule)() = nullptr;
};
// Reads its settings (PC_COLOR, PC_ESCDELAY, PC_PICTURE); a bad value ends
// the program.
Settings ReadSettings();

// Whether standard input and output are both a terminal.
bool Available();
// Which of them is not, for a message ("standard input is not a terminal");
// empty when both are.
std::string Unavailable();

// Whether the sound is played on this machine's output. Over SSH
// (SSH_CONNECTION or SSH_CLIENT set) that output is the far machine's, not
// the viewer's: nothing is played there unless an output was chosen, with
// SDL_AUDIODRIVER or a sound server in PULSE_SERVER (one forwarded back).
bool SoundHere();
// The backend on this terminal; one that cannot show a full screen (TERM
// unset or dumb) ends the program.
std::unique_ptr<Backend> Make(const Settings& settings);

}  // namespace pc::terminal
