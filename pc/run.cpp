// Run(): reads the machine's settings, chooses the backend, lays out the DOS
// screen the program starts from, runs the program and ends it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/detail.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/settings.h"
#include "pc/signals.h"
#if PC_WITH_TERMINAL
#include "pc/terminal/terminal.h"
#endif
#if PC_WITH_WINDOW
#include <dlfcn.h>
#include <unistd.h>

#include "pc/sound/sound.h"
#include "pc/window/window.h"
#endif
#if PC_WITH_WEB
#include "pc/web/web.h"
#endif

namespace pc {
namespace {

// The most a DOS screen file may hold: far more than any screen shows, far
// less than an endless device gives.
constexpr std::size_t kScreenFileLimit = 64 << 10;

// The backends this build has: a web build has neither the terminal nor the window.
#if PC_WITH_TERMINAL
constexpr bool kTerminal = true;
#else
constexpr bool kTerminal = false;
#endif
#if PC_WITH_WINDOW
constexpr bool kWindow = true;
#else
constexpr bool kWindow = false;
#endif

#if PC_WITH_WINDOW
// A module's entry, from the program's ../lib folder (in the build and where
// it is installed alike), loaded on first use with what it links (SDL and
// what SDL loads); nullptr with `error` when it cannot be loaded.
void* ModuleEntry(const char* file, const char* entry, std::string& error) {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  path = path.substr(0, path.rfind('/') + 1) + file;
  // Kept loaded to the end: what it made may outlive any scope here.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* found = handle != nullptr ? dlsym(handle, entry) : nullptr;
  if (found == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : path;
  }
  return found;
}

const window::Module& WindowModule() {
  static const window::Module* module = nullptr;
  if (module != nullptr) return *module;
  std::string error;
  void* entry = ModuleEntry(PC_WINDOW_MODULE, window::kModuleEntry, error);
  if (entry == nullptr) throw ProgramEnd{1, "cannot load the window backend: " + error};
  module = reinterpret_cast<const window::Module* (*)()>(entry)();
  return *module;
}

#if PC_WITH_TERMINAL
// The sound device for the terminal, loaded when a program opens its sound;
// nullptr where it cannot be loaded: the program then runs silent.
const sound::Module* SoundModule() {
  static const sound::Module* module = nullptr;
  static bool tried = false;
  if (tried) return module;
  tried = true;
  std::string error;
  if (void* entry = ModuleEntry(PC_SOUND_MODULE, sound::kModuleEntry, error)) {
    module = reinterpret_cast<const sound::Module* (*)()>(entry)();
  }
  return module;
}
#endif
#endif

// The names PC_BACKEND accepts in this build, for its message.
std::string BackendNames() {
  std::string names = "headless";
  if (kTerminal) names += kWindow ? ", terminal" : " or terminal";
  if (kWindow) names += " or window";
#if PC_WITH_WEB
  names += " or web";
#endif
  return names;
}

// Each program has its backend of choice; PC_BACKEND may name another. A
// build without the program's choice takes the headless one unless told.
// Every setting of the chosen backend is checked before the host is: a bad
// value is told first. A terminal or window backend without its terminal or
// display ends the run with the program's own message, chosen or not.
std::unique_ptr<Backend> MakeBackend(const Description& description, [[maybe_unused]] const char* invokedAs) {
  std::string name = settings::Get("PC_BACKEND");
#if PC_WITH_WEB
  // In a page, the page is the host unless told otherwise.
  if (name.empty() && web::Available()) name = "web";
  if (name == "web" && web::Available()) return web::Make();
#endif
  if (name.empty()) {
    name = description.backend;
    if ((name == "terminal" && !kTerminal) || (name == "window" && !kWindow)) name = "headless";
#if PC_WITH_TERMINAL && PC_WITH_WINDOW
    if (name == "window" && description.withoutDisplay == "terminal") {
      // Settings of both are checked, whichever it runs on.
      (void)window::ReadSettings();
      (void)terminal::ReadSettings();
      // Without a display named, the module (and SDL with it) is not loaded.
      if (!(window::DisplayNamed() && WindowModule().available()) && terminal::Available()) name = "terminal";
    }
#endif
  }
  if (name == "headless") return headless::Make();
#if PC_WITH_TERMINAL
  if (name == "terminal") {
    terminal::Settings chosen = terminal::ReadSettings();
#if PC_WITH_WINDOW
    chosen.soundModule = &SoundModule;
#endif
    if (!terminal::Available()) throw ProgramEnd{2, description.noTerminal};
    return terminal::Make(chosen);
  }
#endif
#if PC_WITH_WINDOW
  if (name == "window") {
    window::Settings chosen = window::ReadSettings();
    if (!window::DisplayNamed() || !WindowModule().available()) throw ProgramEnd{2, description.noDisplay};
    // The window and its screenshots go by the name the program was started by.
    const char* slash = invokedAs != nullptr ? std::strrchr(invokedAs, '/') : nullptr;
    chosen.name = invokedAs == nullptr ? description.name : slash != nullptr ? slash + 1 : invokedAs;
    return WindowModule().make(std::move(chosen));
  }
#endif
  settings::Bad("PC_BACKEND", name, BackendNames());
}

// The DOS session the program is started from: the command on the first row
// and the cursor below it, or the lines of PC_SCREEN.
void LayOutDosScreen(const Description& description) {
  std::string lines = "C:\\MVT>" + description.name + "\n";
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

int Run(int argc, char** argv, const Description& description, void (*program)()) {
  host::SetArguments(argc, argv);
  // In every backend: a signal that ends the run leaves no stray file, and a
  // write that fails (a full disk under a size limit, a reader that has gone)
  // is told as such, not ended by a signal.
  signals::Install();
  std::optional<TraceFile> traceFile;
  try {
    Reset(MakeBackend(description, argc > 0 ? argv[0] : nullptr));
    traceFile.emplace();
    LayOutDosScreen(description);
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
