// The web backend: the machine in a page. The picture on the page's canvas,
// the keys from its keyboard events, the sound through Web Audio; the
// backend's wait is where the program gives the browser its turn.
#pragma once

#include <memory>

#include "pc/host.h"

namespace pc::web {

// Whether the program runs in a page made for it (and not under node).
bool Available();
std::unique_ptr<Backend> Make();

}  // namespace pc::web
