// The machine as the programs see it: one per process, global like the
// hardware it stands for.
#pragma once

#include <string>
#include <vector>

#include "pc/end.h"

namespace pc {

// What a program tells the machine about itself.
struct Description {
  std::string name;     // typed at the DOS prompt it starts from
  std::string backend;  // headless, terminal or window: where it runs unless PC_BACKEND says otherwise
  // The message that ends a run on the terminal backend without a terminal,
  // and on the window backend without a display.
  std::string noTerminal;
  std::string noDisplay;
  // Where a program of the window runs when there is no display, if not
  // chosen by PC_BACKEND: "terminal" when standard input and output are one
  // (else the noDisplay message), or empty for the message alone.
  std::string withoutDisplay = {};
};

// Runs `program` on the backend the settings choose and returns the exit code
// for main: 0 at the program's normal end, the code of Exit, the DOS error of
// a run-time error, 2 for a bad setting, 3 when a headless key script ran out.
int Run(int argc, char** argv, const Description& description, void (*program)());

// The program's command line (argv[1..]), as the programs read it.
const std::vector<std::string>& Arguments();

// Ends the program at once with an exit code (unwinds to Run).
[[noreturn]] void Exit(int code);

}  // namespace pc
