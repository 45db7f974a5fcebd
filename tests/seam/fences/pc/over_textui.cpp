// The machine includes a program module.
#include <chrono>

#include "textui/bar_menu.h"
