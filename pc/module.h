// The machine's modules: parts built as shared objects beside the programs
// (the window, the sound device), loaded on first use with what they link,
// so that a program that never uses one loads none of its libraries.
#pragma once

#include <string>

namespace pc::module {

// The entry function `entry` of module `name` (e.g. "mvt-window"), from the
// program's module folder (in the build and where it is installed alike);
// nullptr with `error` when it cannot be loaded. A module loaded stays loaded
// to the end: what it made may outlive any scope of its caller.
void* Entry(const char* name, const char* entry, std::string& error);

}  // namespace pc::module
