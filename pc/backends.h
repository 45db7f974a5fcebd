// The backends of this build, in one table: each backend folder registers
// itself (mvt_backend() in its CMakeLists.txt, an Entry() in its entry.cpp),
// and the chooser (run.cpp) reads the table, as PC_BACKEND's check and its
// message do.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pc/backend.h"

namespace pc {

struct BackendEntry {
  const char* name;  // as PC_BACKEND names it
  // Why it cannot run here, as a message tells it; empty when it can.
  std::string (*unavailable)();
  // Reads its settings and makes it; nullptr with `why` set when it cannot
  // run here.
  std::unique_ptr<Backend> (*make)(std::string& why);
  // The module it comes in, loaded (and what that links) only when it is
  // chosen; nullptr: linked into the program.
  const char* module = nullptr;
  // Whether it is the host wherever it can run, unless PC_BACKEND names
  // another (a page), and a build with it has no name of its own to be
  // started by (node's script, the page's "this.program").
  bool takesOver = false;
  // The command-line option that chooses it, followed by its argument
  // ("--door" FILE), for a program that runs on it (Description::door);
  // nullptr: PC_BACKEND chooses it, or it takes over.
  const char* option = nullptr;
};

// The backends built, headless first.
std::span<const BackendEntry* const> Backends();
// The one of that name; nullptr when this build has none.
const BackendEntry* FindBackend(std::string_view name);
// The argument that followed the option of the backend it chose ("--door
// FILE": FILE); empty when no option chose one.
const std::string& OptionArgument();

}  // namespace pc
