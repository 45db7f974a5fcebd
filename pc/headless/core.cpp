// The headless backend's core: virtual time, the key script, the sound as WAV.
#include "pc/headless/headless.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "pc/clock.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/settings.h"

namespace pc::headless {
namespace {

// A WAV file of 16-bit stereo samples. Until it closes, its header gives the
// sizes as unknown (all ones, "read to the end"), as streamed WAV files do:
// a run that is killed leaves a file that plays. Closing writes the sizes.
class WavWriter {
 public:
  WavWriter(const char* setting, std::string path) : path_(std::move(path)), out_(setting) {}

  void Add(const std::int16_t* samples, std::size_t frames, int rate) {
    if (!opened_) {
      opened_ = true;
      out_.Open(path_);
      rate_ = rate;
      const auto header = Header(kUnknownSize);
      out_.Write(header.data(), header.size());
    }
    out_.Write(samples, frames * 4);
    frames_ += frames;
  }

  // Checked; a second call does nothing.
  void Close() {
    if (!out_.IsOpen()) return;
    const std::uint64_t bytes = frames_ * 4;
    const auto header = Header(bytes > kUnknownSize - 36 ? kUnknownSize - 36 : static_cast<std::uint32_t>(bytes));
    // A pipe keeps the header it was given.
    (void)out_.WriteAt(0, header.data(), header.size());
    out_.Close();
  }

  // On the way out of a failure, where that failure is what is reported.
  void CloseQuietly() {
    try {
      Close();
    } catch (const ProgramEnd&) {
    }
  }

 private:
  static constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

  std::array<char, 44> Header(std::uint32_t dataBytes) const {
    std::array<char, 44> h{};
    std::size_t at = 0;
    const auto text = [&](const char* s) {
      for (; *s != 0; ++s) h[at++] = *s;
    };
    const auto put = [&](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) h[at++] = static_cast<char>(v >> (8 * i));
    };
    text("RIFF");
    put(dataBytes == kUnknownSize ? kUnknownSize : 36 + dataBytes, 4);
    text("WAVEfmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(2, 2);  // stereo
    put(static_cast<std::uint32_t>(rate_), 4);
    put(static_cast<std::uint32_t>(rate_) * 4, 4);
    put(4, 2);
    put(16, 2);
    text("data");
    put(dataBytes, 4);
    return h;
  }

  std::string path_;
  settings::OutputFile out_;
  bool opened_ = false;
  int rate_ = 0;
  std::uint64_t frames_ = 0;
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(CoreOptions options)
      : items_(std::move(options.script)),
        snapFrames_(std::move(options.snapFrames)),
        recorder_(std::move(options.recorder)),
        video_(recorder_ && recorder_->Video()) {
    if (!options.wavPath.empty()) wav_ = std::make_unique<WavWriter>(options.wavSetting, options.wavPath);
  }

  void Start() override {
    if (wav_) {
      host::SetAudioRecorder([this](const std::int16_t* samples, std::size_t frames, int rate) {
        if (video_) KeepSoundInTime(frames, rate);
        wav_->Add(samples, frames, rate);
        soundFrames_ += frames;
      });
    }
  }
  void Stop() override {
    if (wav_) wav_->CloseQuietly();
  }

  std::uint64_t Now() override { return now_; }

  void Poll() override {
    Deliver(true);
    if (keyboard::Count() == 0 && !host::ScanPending() && !MoreKeys()) RanOut();
  }

  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    if (!wakeOnKey) {
      Advance(t);
      Deliver(false);
      return;
    }
    Deliver(true);
    if (keyboard::Count() > 0) return;
    const auto next = NextKeyTime();
    if (!next) {
      if (t == std::numeric_limits<std::uint64_t>::max()) RanOut();
      Advance(t);
      return;
    }
    Advance(std::min(*next, t));
    Deliver(true);
  }

  void Retrace(std::uint64_t frame) override {
    if (!recorder_) return;
    if (std::find(snapFrames_.begin(), snapFrames_.end(), frame) == snapFrames_.end()) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu", static_cast<unsigned long long>(frame));
    recorder_->Snapshot(name);
  }

  void Finish(int exitCode) override {
    (void)exitCode;
    if (recorder_) recorder_->Snapshot("final");
    // The last screen stays in the video for a second.
    if (video_) Advance(now_ + 1000000);
    if (wav_) wav_->Close();
    if (recorder_) recorder_->Close();
  }

 private:
  // Types the keys whose time has come; with `asking`, the program is asking
  // for a key, so snapshots due at this point are written.
  void Deliver(bool asking) {
    while (next_ < items_.size()) {
      const ScriptItem& item = items_[next_];
      if (item.kind == ScriptItem::Kind::kSnapshot) {
        if (!asking || keyboard::Count() > 0 || host::ScanPending()) return;
        if (recorder_) recorder_->Snapshot(item.name);
        ++next_;
        continue;
      }
      if (item.time > now_) return;
      keyboard::Push(item.key);
      ++next_;
    }
  }

  // A video's sound starts at time 0 with its pictures: silence stands for
  // the time before the sound was opened and while it was closed. A block of
  // `frames` arrives as virtual time reaches its end.
  void KeepSoundInTime(std::size_t frames, int rate) {
    const std::uint64_t end = now_ * static_cast<std::uint64_t>(rate) / 1000000;
    static const std::array<std::int16_t, 2 * 1024> kSilence{};
    while (end > soundFrames_ + frames) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(end - soundFrames_ - frames, 1024));
      wav_->Add(kSilence.data(), n, rate);
      soundFrames_ += n;
    }
  }

  // Virtual time moves on to t; a video gets every frame that starts on the way.
  void Advance(std::uint64_t t) {
    if (video_) {
      for (const std::uint64_t last = clock::FrameAt(t); nextVideoFrame_ <= last; ++nextVideoFrame_) {
        recorder_->FrameBegins(nextVideoFrame_);
      }
    }
    now_ = std::max(now_, t);
  }

  bool MoreKeys() const {
    return std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(next_), items_.end(),
                       [](const ScriptItem& item) { return item.kind == ScriptItem::Kind::kKey; });
  }

  std::optional<std::uint64_t> NextKeyTime() const {
    for (std::size_t i = next_; i < items_.size(); ++i)
      if (items_[i].kind == ScriptItem::Kind::kKey) return std::max(items_[i].time, now_);
    return std::nullopt;
  }

  [[noreturn]] void RanOut() const {
    char when[64];
    std::snprintf(when, sizeof when, "%.3f s", static_cast<double>(now_) / 1e6);
    throw ProgramEnd{3, std::string("headless: the key script has run out while the program waits for a key "
                                    "(virtual time ") +
                            when + ")"};
  }

  std::vector<ScriptItem> items_;
  std::vector<std::uint64_t> snapFrames_;
  std::unique_ptr<Recorder> recorder_;
  bool video_;
  std::size_t next_ = 0;
  std::uint64_t now_ = 0;
  std::unique_ptr<WavWriter> wav_;
  std::uint64_t nextVideoFrame_ = 0;
  std::uint64_t soundFrames_ = 0;  // recorded so far
};

}  // namespace

std::unique_ptr<Backend> MakeCore(CoreOptions options) { return std::make_unique<HeadlessBackend>(std::move(options)); }

std::unique_ptr<Backend> MakePlain(std::string_view keys) {
  CoreOptions options;
  options.script = ParseScript(keys);
  return MakeCore(std::move(options));
}

void Start(std::string_view keys) {
  Reset(MakePlain(keys));
  CurrentBackend().Start();
}

}  // namespace pc::headless
