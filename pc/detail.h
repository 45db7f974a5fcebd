// What the machine's own parts share with each other; not for the programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pc::detail {

void ResetMemory();
void ResetPorts();
void ResetBios();
void ResetConsole();
void ResetAudio();
// Forgets the files the DOS services wrote (they go on from their own bytes).
void ResetDos();

// The command line that Arguments() gives.
void SetArguments(int argc, char** argv);

// The VGA BIOS's DAC defaults for a mode (text: the 64 EGA colours).
void LoadDacDefaults(std::uint8_t mode);
void SetDacEntryDirect(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The BIOS cursor position, 0-based, as the console and Int10 share it.
struct CursorPos {
  std::uint8_t column = 0, row = 0;
};
CursorPos Cursor();
void SetCursor(CursorPos pos);

// The console takes its attribute from the cell under the cursor (blink bit
// cleared), as the run time does when it starts.
void StartConsole();
// Whether the console holds the scan code of an extended key for the next read.
bool ScanPending();
// What the program's latest run of console Writes wrote (each Write beginning
// where the one before it left the cursor), as it stands on the text page now:
// each line it wrote from its start to where a CR or LF ended it, the last one
// up to the cursor, rows it wrapped over joined, lines apart by '\n'. A line
// whose start has scrolled off the top, or with the cursor before it, is left out.
std::string LastWrittenText();

// The machine pulls the audio source itself when no device does.
void AudioCatchUp(std::uint64_t now);
// Receives every block the machine pulls (for recording).
using AudioRecorder = std::function<void(const std::int16_t* samples, std::size_t frames, int rate)>;
void SetAudioRecorder(AudioRecorder recorder);

void TraceEvent(int kind, std::uint8_t first, std::uint16_t bytes);
void TraceAddBytes(std::uint16_t bytes);
bool TraceEnabled();

}  // namespace pc::detail
