// The player, over AdPlug by design, includes the intro and sleeps.
#include <adplug/opl.h>

#include "loader/flow.h"

void Wait() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
