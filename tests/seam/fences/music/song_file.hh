// The player reads its song from a file of the host.
#pragma once
#include <fstream>
