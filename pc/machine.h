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
  // Where a program of the window runs when there is no display, if not
  // chosen by PC_BACKEND: "terminal" when standard input and output are one,
  // or empty for none.
  std::string withoutDisplay = {};
  // How it runs where its backend finds no terminal or display: the end of
  // the message that says so.
  std::string withoutHost = {};
  // What --help tells: the arguments it reacts to ("[/#]"), and what it is
  // and does with them.
  std::string arguments = {};
  std::string about = {};
  bool playsMusic = false;  // the music's settings (PC_OPL, PC_WAV) are its own
  // Whether it runs as a door of a board, given --door FILE, where the build
  // has the door backend (its settings are then its own too).
  bool door = false;
};

// Runs `program` on the backend the settings choose and returns the exit code
// for main: 0 at the program's normal end, the code of Exit, the DOS error of
// a run-time error, 2 for a bad setting, 3 when a headless key script ran out.
// --help and --version are answered on standard output (exit code 0) without
// running it; any other argument that begins with "-" is refused (2). Every
// message names the program as it was started.
int Run(int argc, char** argv, const Description& description, void (*program)());

// The program's command line (argv[1..]), as the programs read it.
const std::vector<std::string>& Arguments();

// Ends the program at once with an exit code (unwinds to Run).
[[noreturn]] void Exit(int code);

}  // namespace pc
