// How the machine meets the host: the interface of the headless, terminal
// and window backends.
//
// The machine calls its backend only from the program's thread, at the
// blocking points of the program (delays, key reads and tests, retrace waits).
// A backend reads what it shows from the machine's display state (display.h)
// and types into the keyboard buffer (keyboard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pc {

class Backend {
 public:
  // Fills `frames` stereo frames of 16-bit samples (what audio::Source is;
  // a device always gives it somewhere to put them).
  using AudioSource = std::function<void(std::int16_t* samples, std::size_t frames)>;

  virtual ~Backend() = default;

  // Takes over the host (raw mode and alternate screen, a window, ...).
  virtual void Start() = 0;
  // Puts the host back as it was. Idempotent; called on every way out,
  // also before a run-time error report is printed.
  virtual void Stop() = 0;

  // Microseconds since the machine started.
  virtual std::uint64_t Now() = 0;
  // Waits until Now() >= t; with wakeOnKey returns as soon as the keyboard
  // buffer holds a key. Takes host events, types keys, refreshes the display.
  virtual void WaitUntil(std::uint64_t t, bool wakeOnKey) = 0;
  // Takes host events and types keys without waiting.
  virtual void Poll() = 0;

  // The program has just seen the start of the vertical retrace of `frame`
  // (a read of 3DAh turned bit 3 on). The window shows the frame and the DAC
  // as they are now; the headless backend writes the snapshots due then.
  virtual void Retrace(std::uint64_t frame) { (void)frame; }

  // Opens an audio device pulling from source; false when there is none (the
  // machine then pulls the source itself as its clock advances).
  virtual bool OpenAudio(int rate, const AudioSource& source) {
    (void)rate;
    (void)source;
    return false;
  }
  virtual void CloseAudio() {}
  // The frames of the open device's stream played out by now, counted from
  // OpenAudio, the device's latency taken into account, while its thread
  // goes on pulling.
  virtual std::uint64_t AudioFramesPlayed() { return 0; }

  // The program has ended with exitCode, before Stop: a last refresh, final
  // snapshots, echoing the text left on the screen.
  virtual void Finish(int exitCode) { (void)exitCode; }
};

// The backend the machine runs on (set by Reset).
Backend& CurrentBackend();

}  // namespace pc
