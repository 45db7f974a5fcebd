// The machine as its backends and tests see it: the backend it runs on, the
// power-on reset, the trace, and what a backend reads beyond the display
// state (display.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/backend.h"
#include "pc/display.h"
#include "pc/end.h"
#include "pc/trace.h"

namespace pc {

// Power-on state with the given backend: memory cleared, mode 3 with its DAC
// defaults, cursor at (1, 1) with the underline shape, console attribute 07h,
// keyboard empty, audio closed. Run calls it; tests call it to start afresh.
void Reset(std::unique_ptr<Backend> backend);

}  // namespace pc

namespace pc::host {

// The command line that Arguments() gives (argv[1..]), and the name the
// program was started by (argv[0] without its folder).
void SetArguments(int argc, char** argv);
// The name messages begin with: the one the program was started by
// ("mvt-appgen" where it is installed so).
const std::string& ProgramName();
void SetProgramName(std::string name);

// Whether the console holds the scan code of an extended key for the next read.
bool ScanPending();

// What the program's latest run of console Writes wrote (each Write beginning
// where the one before it left the cursor), as it stands on the text page now:
// each line it wrote from its start to where a CR or LF ended it, the last one
// up to the cursor, rows it wrapped over joined, lines apart by '\n'. A line
// whose start has scrolled off the top, or with the cursor before it, is left out.
std::string LastWrittenText();
// The same as lines for the terminal the program was started from: in UTF-8,
// each ended by '\n', blanks at their ends left out; empty when nothing was
// written or the screen is in graphics mode.
std::string LastWrittenLines();

// The files the program has written through the DOS services, by the names
// the host knows them by in the current folder, in the order they were made.
std::vector<std::string> WrittenFiles();

// Receives every block of sound the machine pulls itself (for recording).
using AudioRecorder = std::function<void(const std::int16_t* samples, std::size_t frames, int rate)>;
void SetAudioRecorder(AudioRecorder recorder);

}  // namespace pc::host
