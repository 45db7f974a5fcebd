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

}  // namespace

std::unique_ptr<Backend> Make() {
  Options options;
  const std::string keys = settings::Get("PC_KEYS");
  const std::string keysFile = settings::Get("PC_KEYS_FILE");
  if (!keys.empty() && !keysFile.empty())
    settings::Bad("PC_KEYS_FILE", keysFile, "either PC_KEYS or PC_KEYS_FILE, not both");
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
    return Make(options);
  } catch (const ScriptError& e) {
    settings::Bad(keysFile.empty() ? "PC_KEYS" : "PC_KEYS_FILE", keysFile.empty() ? keys : keysFile, e.message);
  }
}

}  // namespace pc::headless
