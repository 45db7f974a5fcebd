// The headless backend's settings: the key script, the snapshots and the
// recordings.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/headless/headless.h"
#include "pc/settings.h"

namespace pc::headless {
namespace {

// The most a key script may hold: far more than any run types, far less
// than an endless device gives.
constexpr std::size_t kKeyScriptLimit = 1 << 20;

}  // namespace

std::vector<std::uint64_t> SnapshotFrames(const std::string& value) {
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

std::string KeyScriptSetting() {
  const std::string keys = settings::Get("PC_KEYS");
  const std::string keysFile = settings::Get("PC_KEYS_FILE");
  if (!keys.empty() && !keysFile.empty())
    settings::Bad("PC_KEYS_FILE", keysFile, "either PC_KEYS or PC_KEYS_FILE, not both");
  const std::string script =
      keysFile.empty() ? keys : settings::ReadInput("PC_KEYS_FILE", keysFile, kKeyScriptLimit, "a key script");
  try {
    (void)ParseScript(script);
    return script;
  } catch (const ScriptError& e) {
    // The fault in its place, not the whole script.
    const std::string here = e.message + ": \"" + Excerpt(script, e.at) + "\"";
    if (keysFile.empty()) settings::Refuse("PC_KEYS", here);
    settings::Bad("PC_KEYS_FILE", keysFile, here);
  }
}

std::unique_ptr<Backend> Make() {
  Options options;
  options.keys = KeyScriptSetting();
  const std::string frames = settings::Get("PC_SNAPSHOT_FRAMES");
  if (!frames.empty()) options.snapFrames = SnapshotFrames(frames);
  // Folders first: a file setting may name a file inside one of them.
  options.snapshotDir = settings::Get("PC_SNAPSHOT_DIR");
  if (!options.snapshotDir.empty()) settings::MakeFolder("PC_SNAPSHOT_DIR", options.snapshotDir);
  options.wavPath = settings::Get("PC_WAV");
  if (!options.wavPath.empty()) settings::CheckOutputFile("PC_WAV", options.wavPath);
  options.videoPath = settings::Get("PC_VIDEO");
  // A video is written beside its name (its frames, or ffmpeg's files on the
  // way), so the name is a plain file's, never a device's.
  if (!options.videoPath.empty())
    settings::CheckOutputFile("PC_VIDEO", options.videoPath, settings::Writable::kRegularFile);
  return Make(options);
}

}  // namespace pc::headless
