// The terminal backend: the text page shown in the terminal, its keys typed
// into the keyboard buffer.
#pragma once

#include <memory>

#include "pc/backend.h"

namespace pc::terminal {

// Whether standard input and output are both a terminal.
bool Available();
// Reads its settings (PC_COLOR, PC_ESCDELAY); a bad value ends the program.
std::unique_ptr<Backend> Make();

}  // namespace pc::terminal
