// Run(): reads the machine's settings, chooses the backend, lays out the DOS
// screen the program starts from, runs the program and ends it.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pc/backends.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/detail.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/settings.h"
#include "pc/settings_table.h"
#include "pc/signals.h"

namespace pc {
namespace {

// The backend an option chose, and the argument that followed it.
const BackendEntry* g_optionBackend = nullptr;
std::string g_optionArgument;

// The most a DOS screen file may hold: far more than any screen shows, far
// less than an endless device gives.
constexpr std::size_t kScreenFileLimit = 64 << 10;

// Each program has its backend of choice; PC_BACKEND may name another. A
// build without the program's choice takes the headless one unless told.
// Every setting given is checked first, whichever backend it is for: a bad
// value is told before anything else. A backend that cannot run here (no
// terminal, no display) ends the run with a message that says why; where
// the program's choice cannot, the one it names instead is taken, and where
// neither can, the message tells both.
std::unique_ptr<Backend> MakeBackend(const Description& description) {
  settings::CheckAll();
  // An option's backend is the board's choice, over every other.
  if (g_optionBackend != nullptr) {
    std::string optionWhy;
    if (std::unique_ptr<Backend> backend = g_optionBackend->make(optionWhy)) return backend;
    throw ProgramEnd{2, optionWhy};
  }
  std::string name = settings::Get("PC_BACKEND");
  if (name.empty()) {
    for (const BackendEntry* entry : Backends()) {
      if (entry->takesOver && entry->unavailable().empty()) name = entry->name;
    }
  }
  if (name.empty()) {
    name = description.backend;
    if (!settings::Built(name)) name = "headless";
    const BackendEntry* instead = FindBackend(description.withoutDisplay);
    if (instead != nullptr && instead->name != name) {
      // The choice's own check: without a display named, the window module
      // (and SDL with it) is not loaded.
      if (const std::string why = FindBackend(name)->unavailable(); !why.empty()) {
        if (const std::string insteadWhy = instead->unavailable(); !insteadWhy.empty()) {
          throw ProgramEnd{2, why + " and the " + instead->name + " was passed over (" + insteadWhy + "); " +
                                  description.withoutHost};
        }
        name = instead->name;
      }
    }
  }
  // A host that takes over where it can run is no choice where it cannot.
  const BackendEntry* chosen = FindBackend(name);
  if (chosen == nullptr || (chosen->takesOver && !chosen->unavailable().empty()))
    settings::Bad("PC_BACKEND", name, settings::BackendNames());
  std::string why;
  if (std::unique_ptr<Backend> backend = chosen->make(why)) return backend;
  throw ProgramEnd{2, why + "; " + description.withoutHost};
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
    const auto [column, row] = settings::CursorSetting(cursor);
    console::GotoXY(column, row);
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

// A line on standard error that begins with the program's name.
void Tell(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", host::ProgramName().c_str(), message.c_str());
}

// What --help shows: how to start it, what it is, every setting it reads with
// its default, and how to leave it.
std::string Help(const Description& description) {
  const std::string& name = host::ProgramName();
  std::string text = "Usage: " + name + (description.arguments.empty() ? "" : " " + description.arguments) + "\n" +
                     "       " + name + " --help | --version\n\n" + description.about + "\n\n" +
                     "The machine it runs on reads these settings from the environment at start; one that\n"
                     "is not set, or empty, takes its default, and a bad value ends the program (status 2):\n";
  // The meanings line up after the usual width of a setting and its values.
  constexpr std::size_t kColumn = 28;
  for (const settings::Setting& setting : settings::Table()) {
    const bool read = setting.scope == settings::Scope::kMusic      ? description.playsMusic
                      : setting.scope == settings::Scope::kTerminal ? settings::Built("terminal")
                      : setting.scope == settings::Scope::kWindow   ? settings::Built("window")
                      : setting.scope == settings::Scope::kDoor     ? description.door && settings::Built("door")
                                                                    : true;
    if (!read) continue;
    std::string usage = std::string(setting.name) + "=" + setting.values;
    usage.resize(std::max(usage.size(), kColumn), ' ');
    std::string fallback = setting.fallback != nullptr ? setting.fallback : description.backend;
    if (setting.fallback == nullptr && !settings::Built(fallback)) fallback = "headless";
    if (setting.fallback == nullptr && fallback == "window" && !description.withoutDisplay.empty())
      fallback += " with a display, else " + description.withoutDisplay;
    text += "  " + usage + "  " + setting.meaning + " (default: " + fallback + ")\n";
  }
  text += "\nIn a terminal, Ctrl-C pressed twice within a second ends the program (status 130).\n";
  return text;
}

// The backend of this build that `argument` chooses, for a program that runs on it.
const BackendEntry* OptionBackend(const Description& description, const std::string& argument) {
  for (const BackendEntry* entry : Backends()) {
    if (entry->option != nullptr && argument == entry->option && description.door) return entry;
  }
  return nullptr;
}

// --help and --version are answered at once, without a backend: nothing is
// drawn and the terminal is not touched. A backend's option (--door FILE)
// takes the argument after it. Any other argument that begins with "-" is
// refused; the rest (the music player's "/#") are the program's.
std::optional<int> AnswerOptions(const Description& description) {
  const std::vector<std::string>& arguments = Arguments();
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (argument.empty() || argument[0] != '-') continue;
    if (const BackendEntry* entry = OptionBackend(description, argument)) {
      if (k + 1 >= arguments.size() || arguments[k + 1].empty()) {
        Tell(argument + " needs the name of a file after it; " + host::ProgramName() + " --help tells more");
        return 2;
      }
      g_optionBackend = entry;
      g_optionArgument = arguments[++k];
      continue;
    }
    std::string text;
    if (argument == "--help") {
      text = Help(description);
    } else if (argument == "--version") {
      text = host::ProgramName() + " " + MVT_VERSION + "\n";
    } else {
      Tell("unknown option " + argument + "; " + host::ProgramName() +
                            " --help tells the arguments and settings it takes");
      return 2;
    }
    // Standard output may be a full disk or a closed pipe.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      Tell(std::string("cannot write to standard output: ") + std::strerror(errno));
      return 2;
    }
    return 0;
  }
  return std::nullopt;
}

}  // namespace

const std::string& OptionArgument() { return g_optionArgument; }

int Run(int argc, char** argv, const Description& description, void (*program)()) {
  host::SetArguments(argc, argv);
  // In every backend: a signal that ends the run leaves no stray file, and a
  // write that fails (a full disk under a size limit, a reader that has gone)
  // is told as such, not ended by a signal.
  signals::Install();
  std::optional<TraceFile> traceFile;
  // A build with a host that takes over (a page) has no name of its own to be
  // started by (node's script, the page's "this.program"): it goes by the
  // program's.
  const auto backends = Backends();
  if (host::ProgramName().empty() ||
      std::any_of(backends.begin(), backends.end(), [](const BackendEntry* entry) { return entry->takesOver; }))
    host::SetProgramName(description.name);
  if (const std::optional<int> answered = AnswerOptions(description)) return *answered;
  try {
    Reset(MakeBackend(description));
    traceFile.emplace();
    LayOutDosScreen(description);
    detail::StartConsole();
  } catch (const ProgramEnd& end) {
    Tell(end.message);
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
    if (!message.empty()) Tell(message);
    message = end.message;
    if (code == 0) code = end.code;
  }
  if (!message.empty()) Tell(message);
  return code;
}

}  // namespace pc
