// The notice a terminal too small for the screen shows until it is enlarged.
#pragma once

#include <string>

namespace pc::terminal {

// The bytes that clear a terminal of columns x rows and show, centred, that
// it must be at least 80 x 25 and that Ctrl-C ends the program meanwhile
// (each line shortened where the terminal is narrower than it).
std::string SizeNotice(int columns, int rows);

}  // namespace pc::terminal
