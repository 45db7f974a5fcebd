// A program prints behind the console, in a header.
#pragma once
#include <cstdio>
