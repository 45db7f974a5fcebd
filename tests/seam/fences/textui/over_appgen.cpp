// The kit includes the program that uses it, and the machine's host side.
#include "appgen/answers.h"
#include "pc/host.h"
#include "pc/window/window.h"
