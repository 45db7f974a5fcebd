// How a run ends before the program returns: thrown by Exit and by the
// machine's own ends (a bad setting, a run-time error, a lost host), caught by Run.
#pragma once

#include <string>

namespace pc {

struct ProgramEnd {
  int code = 0;
  std::string message;  // printed to standard error after the backend stopped
};

}  // namespace pc
