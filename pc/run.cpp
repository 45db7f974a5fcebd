// Run(): reads the machine's settings, chooses the backend, lays out the DOS
// screen the program starts from, runs the program and ends it.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/detail.h"
#include "pc/headless/headless.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/settings.h"
#include "pc/terminal/terminal.h"
#include "pc/window/window.h"

namespace pc {
namespace {

const char* ProgramName(Program which) { return which == Program::kAppgen ? "appgen" : "loader"; }

// The most a key script or a DOS screen file may hold: far more than any
// run types or any screen shows, far less than an endless device gives.
constexpr std::size_t kKeyScriptLimit = 1 << 20;
constexpr std::size_t kScreenFileLimit = 64 << 10;

std::vector<std::uint64_t> ParseFrames(const std::string& value) {
  std::vector<std::uint64_t> frames;
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    const auto frame = settings::Number(std::string_view(value).substr(start, comma - start), UINT64_MAX);
    if (!frame) settings::Bad("PC_SNAPSHOT_FRAMES", value, "frame numbers separated by commas, e.g. 70,700");
    frames.push_back(*frame);
    if (comma == value.size()) return frames;
    start = comma + 1;
  }
}

std::unique_ptr<Backend> MakeHeadless() {
  headless::Options options;
  const std::string keys = settings::Get("PC_KEYS");
  const std::string keysFile = settings::Get("PC_KEYS_FILE");
  if (!keys.empty() && !keysFile.empty()) settings::Bad("PC_KEYS_FILE", keysFile, "either PC_KEYS or PC_KEYS_FILE, not both");
  options.keys =
      keysFile.empty() ? keys : settings::ReadInput("PC_KEYS_FILE", keysFile, kKeyScriptLimit, "a key script");
  const std::string frames = settings::Get("PC_SNAPSHOT_FRAMES");
  if (!frames.empty()) options.snapFrames = ParseFrames(frames);
  // Folders first: a file setting may name a file inside one of them.
  options.snapshotDir = settings::Get("PC_SNAPSHOT_DIR");
  if (!options.snapshotDir.empty()) settings::MakeFolder("PC_SNAPSHOT_DIR", options.snapshotDir);
  options.wavPath = settings::Get("PC_WAV");
  if (!options.wavPath.empty()) settings::CheckOutputFile("PC_WAV", options.wavPath);
  options.videoPath = settings::Get("PC_VIDEO");
  if (!options.videoPath.empty()) settings::CheckOutputFile("PC_VIDEO", options.videoPath);
  try {
    return headless::Make(options);
  } catch (const headless::ScriptError& e) {
    settings::Bad(keysFile.empty() ? "PC_KEYS" : "PC_KEYS_FILE", keysFile.empty() ? keys : keysFile, e.message);
  }
}

// Each program has its backend of choice; PC_BACKEND may name another. A
// terminal or window backend without its terminal or display ends the run
// with the same message, chosen or not.
std::unique_ptr<Backend> MakeBackend(Program which) {
  std::string name = settings::Get("PC_BACKEND");
  if (name.empty()) name = which == Program::kAppgen ? "terminal" : "window";
  const std::string program = ProgramName(which);
  const std::string withoutIt = which == Program::kAppgen ? " (with PC_KEYS)" : "";
  if (name == "headless") return MakeHeadless();
  if (name == "terminal") {
    if (!terminal::Available()) {
      throw ProgramEnd{2, program + ": standard input and output are not a terminal; set PC_BACKEND=headless" +
                              withoutIt + " to run it without one"};
    }
    return terminal::Make();
  }
  if (name == "window") {
    if (!window::Available()) {
      throw ProgramEnd{2, program + ": no display found; set PC_BACKEND=headless" + withoutIt +
                              " to run it without a window"};
    }
    return window::Make();
  }
  settings::Bad("PC_BACKEND", name, "headless, terminal or window");
}

// The DOS session the program is started from: the command on the first row
// and the cursor below it, or the lines of PC_SCREEN.
void LayOutDosScreen(Program which) {
  std::string lines = std::string("C:\\MVT>") + ProgramName(which) + "\n";
  if (const std::string file = settings::Get("PC_SCREEN"); !file.empty())
    lines = settings::ReadInput("PC_SCREEN", file, kScreenFileLimit, "a screen file");
  std::string bytes;
  for (std::size_t i = 0; i < lines.size();) {
    const unsigned char b = static_cast<unsigned char>(lines[i]);
    if (b == '\r') {
      ++i;
      continue;
    }
    const cp437::Utf8Char c = cp437::DecodeUtf8(std::string_view(lines).substr(i));
    if (c.length == 0) {
      settings::Bad("PC_SCREEN", settings::Get("PC_SCREEN"),
                    "a text file in UTF-8 (byte " + std::to_string(i) + " is not)");
    }
    i += c.length;
    if (c.code == '\n') {
      bytes += "\r\n";
      continue;
    }
    const int cp = cp437::FromUnicode(c.code);
    if (cp < 0) settings::Bad("PC_SCREEN", settings::Get("PC_SCREEN"), "a text file of characters that code page 437 has");
    bytes += static_cast<char>(cp);
  }
  console::Write(bytes);
  if (const std::string cursor = settings::Get("PC_CURSOR"); !cursor.empty()) {
    const std::size_t comma = std::min(cursor.find(','), cursor.size());
    const std::uint64_t column = settings::Number(std::string_view(cursor).substr(0, comma), 80).value_or(0);
    const std::uint64_t row =
        comma == cursor.size() ? 0 : settings::Number(std::string_view(cursor).substr(comma + 1), 25).value_or(0);
    if (column < 1 || row < 1)
      settings::Bad("PC_CURSOR", cursor, "column,row with column 1..80 and row 1..25, e.g. 1,25");
    console::GotoXY(static_cast<int>(column), static_cast<int>(row));
  }
}

// PC_TRACE: one text line per event, written as the events come.
class TraceFile {
 public:
  TraceFile() {
    const std::string path = settings::Get("PC_TRACE");
    if (path.empty()) return;
    settings::CheckOutputFile("PC_TRACE", path);
    file_.Open(path);
    trace::SetSink([this](const trace::Event& e) { Line(e); });
    trace::Enable(true);
  }
  ~TraceFile() {
    trace::Enable(false);
    trace::SetSink(nullptr);
  }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  void Close() {
    const bool open = file_.IsOpen();
    if (open) trace::Flush();
    trace::Enable(false);
    trace::SetSink(nullptr);
    if (open) file_.Close();
  }

 private:
  void Line(const trace::Event& e) {
    static const char* const kNames[] = {"dac", "retrace", "mode"};
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%s %llu %llu %d %u\n", kNames[static_cast<int>(e.kind)],
                                static_cast<unsigned long long>(e.time), static_cast<unsigned long long>(e.frame),
                                int(e.first), unsigned(e.bytes));
    file_.Write(line, static_cast<std::size_t>(n));
  }

  settings::OutputFile file_{"PC_TRACE"};
};

}  // namespace

int Run(int argc, char** argv, Program which, void (*program)()) {
  detail::SetArguments(argc, argv);
  // A full disk under a file size limit is reported as a write error, not a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  std::optional<TraceFile> traceFile;
  try {
    Reset(MakeBackend(which));
    traceFile.emplace();
    LayOutDosScreen(which);
    detail::StartConsole();
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "%s\n", end.message.c_str());
    return end.code;
  }

  int code = 0;
  std::string message;
  try {
    CurrentBackend().Start();
    program();
  } catch (const ProgramEnd& end) {
    code = end.code;
    message = end.message;
  }
  try {
    CurrentBackend().Finish(code);
  } catch (const ProgramEnd& end) {
    if (message.empty()) message = end.message;
    if (code == 0) code = end.code;
  }
  CurrentBackend().Stop();
  try {
    traceFile->Close();
  } catch (const ProgramEnd& end) {
    // The program's own end is told first; the lost trace after it.
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    message = end.message;
    if (code == 0) code = end.code;
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

}  // namespace pc
