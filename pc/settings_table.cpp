/*
 * Keeps one row for each setting and checks the values given against them. CheckAll() goes through
 * the rows in order and hands each value that is not empty to the row's check, which returns when
 * the value will do and otherwise throws through Bad(). MakeBackend() calls it before it picks a
 * backend, and Help() prints the same rows through Table(). The checks that need more than a word
 * or a number lean on the path checks of pc/settings.cpp, on the headless module or on
 * CursorSetting().
 */
#include "pc/settings_table.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "pc/backends.h"
#include "pc/headless/headless.h"
#include "pc/settings.h"
#include "pc/window/window.h"

namespace pc::settings {
namespace {

namespace fs = std::filesystem;

// A word of `values` ("truecolor|256|16"), which the message lists as
// "truecolor, 256 or 16".
void OneOf(const Setting& setting, const std::string& value) {
  // `values` is both the text --help shows and the list accepted here, so a word added to a row is
  // accepted at once. For "yes|no" and the value "maybe", the first pass takes "yes" (bar 3), the
  // second starts at 4, finds no bar and takes "no" up to the end, and the message lists "yes or
  // no". The match is exact, capitals included.
  const std::string_view values = setting.values;
  std::string accepted;
  for (std::size_t start = 0; start <= values.size();) {
    const std::size_t bar = std::min(values.find('|', start), values.size());
    const std::string_view word = values.substr(start, bar - start);
    if (word == value) return;
    accepted += (start == 0 ? "" : bar == values.size() ? " or " : ", ") + std::string(word);
    start = bar + 1;
  }
  Bad(setting.name, value, accepted);
}

// A backend that an option chooses is none of PC_BACKEND's.
void CheckBackend(const Setting& setting, const std::string& value) {
  // Built() has to come first: for an unknown name FindBackend() returns null, and there is no
  // option to look at.
  if (!Built(value) || FindBackend(value)->option != nullptr) Bad(setting.name, value, BackendNames());
}

// The key script, read from its file where that is a plain file; a pipe or a
// device is left unread for the headless run that takes it.
void CheckKeys(const Setting&, const std::string&) {
  // Both PC_KEYS and PC_KEYS_FILE lead here, so the script is looked up by name and the row and
  // value passed in are not used.
  const std::string file = Get("PC_KEYS_FILE");
  struct stat st {};
  if (!file.empty() && stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // This path returns without KeyScriptSetting(), so the clash of the two settings is refused
    // here.
    if (!Get("PC_KEYS").empty()) Bad("PC_KEYS_FILE", file, "either PC_KEYS or PC_KEYS_FILE, not both");
    CheckInputFile("PC_KEYS_FILE", file);
    return;
  }
  (void)headless::KeyScriptSetting();
}

void CheckFrames(const Setting&, const std::string& value) { (void)headless::SnapshotFrames(value); }

void CheckFolderSetting(const Setting& setting, const std::string& value) { CheckFolder(setting.name, value); }

// A file that a run records into. Its folder may be the snapshot folder that
// a headless run makes before it opens the file; that folder's own check then
// stands for it.
void CheckRecording(const Setting& setting, const std::string& value, Writable kind) {
  const std::string snapshots = Get("PC_SNAPSHOT_DIR");
  // Gives each path one closing slash and a normal form, so "./shots" and "shots/" both compare as
  // "shots/". Only the text is compared: a relative and an absolute path to the same folder do not
  // match.
  const auto folder = [](const fs::path& path) { return (path / "").lexically_normal(); };
  struct stat st {};
  if (!snapshots.empty() && stat(snapshots.c_str(), &st) != 0 &&
      folder(fs::path(value).parent_path()) == folder(snapshots))
    return;
  CheckOutputFile(setting.name, value, kind);
}

void CheckFileToWrite(const Setting& setting, const std::string& value) {
  CheckRecording(setting, value, Writable::kAnyFile);
}

// A video is written beside its name (its frames, or the encoder's files on
// the way): a plain file's name or a new one, never a device's.
void CheckVideo(const Setting& setting, const std::string& value) {
  CheckRecording(setting, value, Writable::kRegularFile);
}

void CheckFileToRead(const Setting& setting, const std::string& value) { CheckInputFile(setting.name, value); }

void CheckCursor(const Setting&, const std::string& value) { (void)CursorSetting(value); }

void CheckEscDelay(const Setting& setting, const std::string& value) {
  // Tests whether there is a number, not its value, so 0 is accepted.
  if (!Number(value, 10000)) Bad(setting.name, value, "milliseconds from 0 to 10000");
}

void CheckIdle(const Setting& setting, const std::string& value) {
  // value_or(0) turns text that is no number, or one over the maximum, into 0, so "x", "90000" and
  // "0" are all refused by the one comparison.
  if (Number(value, 86400).value_or(0) < 1) Bad(setting.name, value, "seconds from 1 to 86400");
}

void CheckScale(const Setting& setting, const std::string& value) {
  // The limit is window::kMaxScale, but the 8 in this message and the "1..8" in the table are
  // plain text: the three have to change together.
  if (Number(value, window::kMaxScale).value_or(0) < 1) Bad(setting.name, value, "a whole number from 1 to 8");
}

// The order of the rows is the order in which values are checked and --help lists them. A null
// fallback makes Help() show the program's own backend.
constexpr std::array kTable = {
    Setting{"PC_BACKEND", "terminal|window|headless", nullptr, "where it runs", Scope::kMachine, &CheckBackend},
    Setting{"PC_KEYS", "SCRIPT", "none", "headless: the keys to type, as a key script", Scope::kHeadless, &CheckKeys},
    Setting{"PC_KEYS_FILE", "FILE", "none", "headless: the key script from a file, at most 1 MiB", Scope::kHeadless,
            &CheckKeys},
    Setting{"PC_SNAPSHOT_DIR", "FOLDER", "none", "headless: where snapshots go, made when missing", Scope::kHeadless,
            &CheckFolderSetting},
    Setting{"PC_SNAPSHOT_FRAMES", "FRAME,...", "none", "headless: retrace frames to capture as snapshots",
            Scope::kHeadless, &CheckFrames},
    Setting{"PC_WAV", "FILE", "none", "headless: record the sound as a WAV file", Scope::kMusic, &CheckFileToWrite},
    Setting{"PC_VIDEO", "FILE", "none", "headless: record a video, 960 x 720 at 70 frames a second", Scope::kHeadless,
            &CheckVideo},
    Setting{"PC_TRACE", "FILE", "none", "record the DAC uploads, retraces and mode sets as text", Scope::kMachine,
            &CheckFileToWrite},
    Setting{"PC_SCREEN", "FILE", "C:\\MVT> and the command", "the DOS screen it starts from, as a text file",
            Scope::kMachine, &CheckFileToRead},
    Setting{"PC_CURSOR", "COLUMN,ROW", "below the DOS screen's text", "where the DOS cursor stands at start",
            Scope::kMachine, &CheckCursor},
    Setting{"PC_COLOR", "truecolor|256|16", "as COLORTERM, TMUX and TERM tell", "terminal: the colours to use",
            Scope::kTerminal, &OneOf},
    Setting{"PC_ESCDELAY", "0..10000", "50", "terminal: milliseconds a lone Esc waits for the rest of a key",
            Scope::kTerminal, &CheckEscDelay},
    Setting{"PC_PICTURE", "cells|sixel|kitty", "as the terminal answers, cells through tmux or screen",
            "terminal: how the 320 x 200 picture is drawn", Scope::kTerminal, &OneOf},
    Setting{"PC_SCALE", "1..8", "the largest that fits", "window: the whole factor of the 320 x 240 picture",
            Scope::kWindow, &CheckScale},
    Setting{"PC_SCREENSHOT_DIR", "FOLDER", "the current folder", "window: where Print Screen saves PNGs, made when missing",
            Scope::kWindow, &CheckFolderSetting},
#ifdef _WIN32
    // The Windows build links no libtelnet: "yes" ends the door at its start.
    Setting{"PC_DOOR_TELNET", "yes|no", "no: this build speaks no telnet",
            "door: whether to speak telnet with the caller", Scope::kDoor, &OneOf},
#else
    Setting{"PC_DOOR_TELNET", "yes|no", "yes on a socket, no on a terminal or a pipe",
            "door: whether to speak telnet with the caller", Scope::kDoor, &OneOf},
#endif
    Setting{"PC_DOOR_FOLDER", "FOLDER", "the current folder",
            "door: where each caller's folder of files goes, made when missing", Scope::kDoor, &CheckFolderSetting},
    Setting{"PC_DOOR_IDLE", "1..86400", "300", "door: seconds without a key before the door closes",
            Scope::kDoor, &CheckIdle},
    Setting{"PC_OPL", "ym3812|nuked", "ym3812", "the OPL2 emulation the music plays on", Scope::kMusic, &OneOf},
};

}  // namespace

std::span<const Setting> Table() { return kTable; }

void CheckAll() {
  for (const Setting& setting : kTable) {
    // An empty value counts as not set, so no check is called with one.
    if (const std::string value = Get(setting.name); !value.empty()) setting.check(setting, value);
  }
}

bool Built(std::string_view backend) { return FindBackend(backend) != nullptr; }

// Backends chosen by an option are left out, as CheckBackend() refuses them. Three names "a, b, c"
// become "a, b or c"; a single name has no comma and stays as it is.
std::string BackendNames() {
  std::string names;
  for (const BackendEntry* entry : Backends()) {
    if (entry->option == nullptr) names += (names.empty() ? "" : ", ") + std::string(entry->name);
  }
  // The last of the list joined by "or".
  if (const std::size_t comma = names.rfind(", "); comma != std::string::npos) names.replace(comma, 2, " or ");
  return names;
}

// Number() gives nothing for bad text or a number too large, and value_or(0) makes that 0, which
// the 1-based test refuses. "80,25" passes; "81,5" has column 0, "10" has no comma and so row 0,
// and "1,2,3" leaves "2,3" for the row, which is no number. CheckCursor() and LayOutDosScreen()
// both use it, so the check and the later reading agree.
std::pair<int, int> CursorSetting(const std::string& value) {
  const std::size_t comma = std::min(value.find(','), value.size());
  const std::uint64_t column = Number(std::string_view(value).substr(0, comma), 80).value_or(0);
  const std::uint64_t row =
      comma == value.size() ? 0 : Number(std::string_view(value).substr(comma + 1), 25).value_or(0);
  if (column < 1 || row < 1) Bad("PC_CURSOR", value, "column,row with column 1..80 and row 1..25, e.g. 1,25");
  return {static_cast<int>(column), static_cast<int>(row)};
}

}  // namespace pc::settings
