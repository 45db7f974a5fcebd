// The machine's settings: environment variables, read once at start, and the
// files they name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::settings {

// The value of a setting, or "" when it is not set.
std::string Get(const char* name);

// Ends the program before it draws anything: names the setting, the bad value
// and what it accepts; exit code 2.
[[noreturn]] void Bad(std::string_view name, std::string_view value, std::string_view accepted);
// The same where the value itself is not worth repeating (a long key script):
// `why` says what is wrong and where.
[[noreturn]] void Refuse(std::string_view name, std::string_view why);

// A number in a setting: decimal digits and nothing else (no sign, no blanks
// on either side), at most `max`; nullopt otherwise.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t max);

// The bytes of the file that setting `name` names (a file, a pipe or a
// device, not a folder), refused when it holds more than `limit` bytes;
// `what` says what the file is, e.g. "a key script".
std::string ReadInput(const char* name, const std::string& path, std::size_t limit, std::string_view what);

// Refuses an input file setting that names no file to read: missing, not
// readable, or a folder. Touches nothing: a pipe or a device is not opened.
void CheckInputFile(const char* name, const std::string& path);

// What an output file setting may name besides a regular file (or a new one).
enum class Writable { kAnyFile, kRegularFile };

// Refuses a file setting whose file cannot be made: its folder missing, not
// a folder or not writable, or a folder standing at the name itself; with
// kRegularFile also a device, a pipe or a socket standing there.
void CheckOutputFile(const char* name, const std::string& path, Writable kind = Writable::kAnyFile);

// Refuses a folder setting whose folder neither is there to write in nor can
// be made: the nearest folder above it that exists must take new folders.
// Makes nothing.
void CheckFolder(const char* name, const std::string& path);

// Makes a folder setting's folder, with the folders above it, when missing;
// refuses the setting when that fails or when it names something else.
void MakeFolder(const char* name, const std::string& path);

// A file the machine writes for a setting (trace, sound, snapshots). Every
// open, write and close is checked: a failure ends the run with exit code 2
// and "NAME: cannot write PATH: reason".
class OutputFile {
 public:
  explicit OutputFile(const char* name) : name_(name) {}
  ~OutputFile();  // closes quietly; Close() is the checked way
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Open(const std::string& path);  // created or emptied
  bool IsOpen() const { return fd_ >= 0; }
  void Write(const void* data, std::size_t size);  // buffered
  // Writes over bytes already written; false when the file cannot seek (a
  // pipe or a terminal), where they stay as they were.
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  void Close();

 private:
  void Flush();
  [[noreturn]] void Fail(int error);

  const char* name_;
  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace pc::settings
