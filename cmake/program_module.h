// Forced ahead of every source file of the program modules (appgen, textui,
// loader, vga, music: see ProgramModule.cmake). The programs reach the host
// only through the machine, as they reached DOS and the BIOS: its console and
// files (pc/console.h, pc/dos.h), its clock and keys, its settings, its end of
// a run (pc::Exit). Everything else that would reach the host or make one run
// differ from the next is made a compile error here, at the line that uses it.
//
// A poisoned name is an error wherever it appears after the pragma, in a
// header too. So the standard headers come first: those the modules use, and
// those that declare the poisoned names (so that a header included later,
// which includes them in turn, finds them already read). A standard header
// added to a module that fails with "poisoned" from inside it belongs here.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Ending the process or running a host command: the machine ends a run, after
// putting the terminal back (pc::Exit).
// (Windows' C library names popen as a macro of its _popen.)
#ifdef popen
#undef popen
#pragma GCC poison _popen
#endif
#pragma GCC poison exit _Exit quick_exit abort terminate atexit at_quick_exit system popen
// The environment: the machine reads its settings (pc/settings.h).
#pragma GCC poison getenv secure_getenv setenv putenv unsetenv
// File and console I/O of the C library: the machine's console and DOS files.
#pragma GCC poison FILE fopen freopen fclose fread fwrite fflush fgets fputs fputc fgetc
#pragma GCC poison printf vprintf fprintf vfprintf puts putchar getchar scanf fscanf perror tmpfile tmpnam rename
// ... and of the C++ library.
#pragma GCC poison cout cerr clog cin wcout wcerr wclog wcin filesystem
#pragma GCC poison ifstream ofstream fstream filebuf basic_ifstream basic_ofstream basic_fstream basic_filebuf
// Threads, futures and locks: a program is one sequential flow, as on DOS.
#pragma GCC poison thread jthread this_thread pthread_create async future shared_future promise packaged_task
#pragma GCC poison mutex recursive_mutex timed_mutex recursive_timed_mutex shared_mutex shared_timed_mutex
#pragma GCC poison condition_variable condition_variable_any counting_semaphore binary_semaphore latch barrier
// The host's clocks: time is the machine's (pc/clock.h), virtual when headless.
#pragma GCC poison steady_clock system_clock high_resolution_clock utc_clock tai_clock gps_clock file_clock
#pragma GCC poison time gettimeofday clock_gettime timespec_get localtime gmtime
// clock() as a call only, since pc::clock is the machine's clock (and AdPlug
// names a member clock): a call does not parse, and the compiler points at it.
#define clock(...) = "the host's processor clock: a program keeps the machine's time, pc::clock"
// Random numbers: a run is the same every time.
#pragma GCC poison rand srand random_device
