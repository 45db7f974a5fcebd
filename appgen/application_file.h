// The application file: a 66-line header at the first write of a run, then
// one block per write, each call ending with an empty line and the file closed.
#pragma once

#include <cstdint>

#include "pc/short_string.h"

namespace appgen {

// Role numbers 1..7 write their role's section, 9 the closing section, every
// other number nothing but the final empty line. The first call of a run
// (fileStarted false) creates the file, replacing one of the same name, and
// writes the header; it sets fileStarted. Reads Answers as they are now.
// A failed file operation ends the program with the run time's error report.
void WriteApplication(std::uint8_t role, bool& fileStarted, pc::ShortString<> applicationFileName);

}  // namespace appgen
