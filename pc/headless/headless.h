// The headless backend: virtual time, keys from a script, snapshots.
//
// Key script: text is typed as it stands (UTF-8, mapped to code page 437);
// names in angle brackets are keys or directives:
//   <Enter> <Esc> <Tab> <Backspace> <Space> <lt> (a "<")
//   <Up> <Down> <Left> <Right> <Home> <End> <Ins> <Del> <PgUp> <PgDn>
//   <Ctrl-Left> <Ctrl-Right> <F1> .. <F12>
//   <xHH>          the character with code HH (hex)
//   <sHH>          an extended key with scan code HH (hex): 00h, then HH
//   <@T>           the keys after it become waiting at virtual time T
//   <+T>           ... T after the time of the key before it
//                  (T is a number with the unit s or ms: <@2.5s>, <+175ms>;
//                  keys come at most an hour into the run)
//   <snap NAME>    when the program next asks for a key, after every key
//                  before this point has been read, write snapshot NAME
//                  (no / or \\, at most kMaxSnapshotName bytes)
// Whitespace other than a blank inside a line is ignored: line breaks and
// tabs only lay the script out (<Enter> is the Enter key).
// Keys without a time are waiting together with the key before them (typed
// ahead). Asking for a key after the script has run out ends the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/keyboard.h"

namespace pc::headless {

struct ScriptItem {
  enum class Kind { kKey, kSnapshot } kind = Kind::kKey;
  keyboard::Key key{};
  std::uint64_t time = 0;  // virtual microseconds at which the key becomes waiting
  std::string name;        // kSnapshot
};

// Parses a key script; throws ScriptError naming what is wrong and where.
struct ScriptError {
  std::string message;
  std::size_t at = 0;  // the byte of the script where the fault is
};
std::vector<ScriptItem> ParseScript(std::string_view script);
// The script around byte `at`, for a message: at most about 60 characters,
// "..." where it is cut, control characters written as \n, \t or \xHH.
std::string Excerpt(std::string_view script, std::size_t at);

// The longest snapshot name: its longest file, NAME.frame, is still a name a
// folder can hold (255 bytes).
inline constexpr std::size_t kMaxSnapshotName = 255 - 6;

// PC_SNAPSHOT_FRAMES: frame numbers separated by commas; a bad list ends the run.
std::vector<std::uint64_t> SnapshotFrames(const std::string& value);
// PC_KEYS or PC_KEYS_FILE: the key script the settings give, read from the
// file that PC_KEYS_FILE names; a script that does not parse ends the run with
// its fault quoted.
std::string KeyScriptSetting();

struct Options {
  std::string keys;                        // the key script
  std::string snapshotDir;                 // where snapshots go; empty: none are written
  std::vector<std::uint64_t> snapFrames;   // retrace frames captured as PNG (graphics mode)
  std::string wavPath;                     // record the audio stream here; empty: not recorded
  std::string videoPath;                   // record the screen at 70 frames a second and the sound here
};

std::unique_ptr<Backend> Make(const Options& options);
// The same with the options its settings give (PC_KEYS, PC_KEYS_FILE,
// PC_SNAPSHOT_DIR, PC_SNAPSHOT_FRAMES, PC_WAV, PC_VIDEO); a bad value ends the run.
std::unique_ptr<Backend> Make();

// Writes snapshot files into dir: in a text mode NAME.txt (the text page as
// UTF-8 lines), NAME.ans (the same in 24-bit colour) and NAME.bin (its 4000
// bytes), in mode 13h NAME.frame (the 64000 bytes of the frame); in every
// mode NAME.dac (768 bytes) and NAME.png (the picture the monitor shows).
void WriteSnapshot(const std::string& dir, const std::string& name);

// The core of the backend, virtual time and the key script with the sound
// written to WAV, is a library of its own (pc_headless_core, without the
// pictures): ParseScript, MakeCore, MakePlain and Start. What a run records
// besides the sound, it leaves to a Recorder; Make gives it the one that
// writes the snapshot and video files.
class Recorder {
 public:
  virtual ~Recorder() = default;
  // Writes snapshot `name` of the screen as it is now.
  virtual void Snapshot(const std::string& name) = 0;
  // Whether a video is recorded; then every display frame is told as it begins.
  virtual bool Video() const = 0;
  virtual void FrameBegins(std::uint64_t frame) = 0;
  // The sound file is complete: the recording ends.
  virtual void Close() = 0;
};

struct CoreOptions {
  std::vector<ScriptItem> script;         // the key script, parsed
  std::vector<std::uint64_t> snapFrames;  // retrace frames the recorder takes a snapshot of
  std::string wavPath;                    // where the sound is written; empty: nowhere
  const char* wavSetting = "PC_WAV";      // the setting a failed write of it names
  std::unique_ptr<Recorder> recorder;     // null: nothing besides
};
std::unique_ptr<Backend> MakeCore(CoreOptions options);

// A backend that records nothing, playing `keys`.
std::unique_ptr<Backend> MakePlain(std::string_view keys = {});

// For tests: power-on state with a headless backend playing `keys`.
void Start(std::string_view keys = {});

}  // namespace pc::headless
