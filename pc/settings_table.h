// Every setting the machine reads, in one table: the chooser checks each one
// given before it makes a backend, --help lists them, and the README and the
// manual pages describe the same names, defaults and meanings (a test keeps
// them in step).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pc::settings {

// Who reads a setting: the machine in every backend, one backend, or a
// program that plays music.
enum class Scope { kMachine, kHeadless, kTerminal, kWindow, kMusic, kDoor };

struct Setting {
  const char* name;
  const char* values;    // what it takes, as the usage shows it: "1..8", "FILE", "ym3812|nuked"
  const char* fallback;  // the default as a user reads it; nullptr: the program's own (PC_BACKEND)
  const char* meaning;   // one line, beginning with the backend it is for
  Scope scope;
  // Refuses a value that is wrong for the setting, whichever backend runs.
  // Acts on nothing: makes no folder, opens no file to write, reads no pipe.
  void (*check)(const Setting& setting, const std::string& value);
};

std::span<const Setting> Table();

// Checks every setting that is given; the first bad one ends the run.
void CheckAll();

// The backends this build has, and the names PC_BACKEND accepts, for its message.
bool Built(std::string_view backend);
std::string BackendNames();

// PC_CURSOR's column and row (1-based); a bad value ends the run.
std::pair<int, int> CursorSetting(const std::string& value);

}  // namespace pc::settings
