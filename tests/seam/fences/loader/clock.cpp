// A scene timed by the host's clock, a thread and random numbers.
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "textui/direct_output.h"
