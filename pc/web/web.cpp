// The web backend. The program runs on the page's own thread: every wait
// sleeps through emscripten's Asyncify, which hands the browser its turn
// (events, drawing, sound) and resumes the program after it. The page's
// script (web/site/page.js) holds the canvas, the queue of key events and
// the audio graph; this side draws the machine's display into pixels that
// the page puts on its canvas at the display's next frame.
#include "pc/web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pc/audio.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/host_clock.h"
#include "pc/image/image.h"
#include "pc/image/scale.h"
#include "pc/keyboard.h"
#include "pc/refresh.h"
#include "pc/shown.h"
#include "pc/web/keys.h"
#include "pc/web/sound_clock.h"

// The page's side (page.js sets Module.page before the program starts).
EM_JS(int, mvt_page_present, (int width, int height), {
  Module.page.present(width, height);
  return 0;
});
// The program's latest picture is the one the page has.
EM_JS(int, mvt_page_unchanged, (), {
  Module.page.unchanged();
  return 0;
});
EM_JS(int, mvt_page_next_key, (char* key, int keySize, char* code, int codeSize), {
  const event = Module.page.keys.shift();
  if (!event) return -1;
  stringToUTF8(event.key, key, keySize);
  stringToUTF8(event.code, code, codeSize);
  return event.modifiers;
});
// The rate the page's sound plays at (0: it has none).
EM_JS(int, mvt_page_open_audio, (int rate), { return Module.page.openAudio(rate); });
EM_JS(int, mvt_page_close_audio, (), {
  Module.page.closeAudio();
  return 0;
});
EM_JS(int, mvt_page_finish, (int code), {
  Module.page.finish(code);
  return 0;
});
EM_JS(double, mvt_page_heard_time, (), { return Module.page.heardTime(); });
EM_JS(int, mvt_page_present_here, (), { return typeof window === 'object' && !!Module.page ? 1 : 0; });

namespace pc::web {

// The most stereo frames the page asks for at once.
constexpr std::size_t kAudioFrames = 16384;

namespace {

// Each retrace the program waits for refreshes the picture. In mode 13h, a
// program that stops waiting for them (a key wait over a still picture)
// still gets its picture refreshed 4 frames after the one before; text is
// looked at whenever the program yields.
constexpr refresh::Rates kRefreshRates{.framesPerRetrace = 1,
                                       .clockMicros = 0,
                                       .staleMicros = 4 * clock::kFrameMicros,
                                       .staleSince = refresh::StaleSince::kPicture};
class WebBackend;
WebBackend* current = nullptr;

class WebBackend final : public Backend {
 public:
  WebBackend() { current = this; }
  ~WebBackend() override {
    Stop();
    if (current == this) current = nullptr;
  }

  void Start() override { hostClock_.Restart(); }
  void Stop() override { CloseAudio(); }

  // Emscripten's steady clock is the page's monotonic clock (performance.now()).
  std::uint64_t Now() override { return hostClock_.Micros(); }

  // The one place the program yields: sleeps up to the next display frame
  // at most, so that keys and the picture are taken at the display rate.
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    for (;;) {
      TakeKeys();
      Refresh(Now(), false);
      if (wakeOnKey && keyboard::Count() > 0) return;
      const std::uint64_t now = Now();
      if (now >= t) return;
      // Whole milliseconds rounded up: one rounded down wakes just before t
      // and yields once more for the rest.
      const std::uint64_t micros = std::min(t - now, clock::kFrameMicros);
      emscripten_sleep(static_cast<unsigned>((micros + 999) / 1000));
    }
  }

  void Poll() override { TakeKeys(); }

  void Retrace(std::uint64_t frame) override {
    (void)frame;
    Refresh(Now(), true);
  }

  bool OpenAudio(int rate, const AudioSource& source) override {
    CloseAudio();
    source_ = source;
    if (const int playing = mvt_page_open_audio(rate); playing > 0) {
      clock_ = SoundClock(playing);
      return true;
    }
    source_ = nullptr;
    return false;
  }

  void CloseAudio() override {
    if (!source_) return;
    mvt_page_close_audio();
    source_ = nullptr;
  }

  // The page's blocks start playing at known times of the audio context's
  // clock; its output is where the listener is.
  std::uint64_t AudioFramesPlayed() override { return clock_.FramesAt(mvt_page_heard_time()); }

  void Finish(int exitCode) override {
    Refresh(Now(), true);
    mvt_page_finish(exitCode);
  }

  // The page's audio graph asks for `frames` stereo frames, to start playing
  // at `start` on the audio context's clock.
  const std::int16_t* Fill(std::size_t frames, double start) {
    frames = std::min(frames, kAudioFrames);
    clock_.Add(start, frames);
    if (source_) {
      source_(audio_.data(), frames);
    } else {
      std::fill_n(audio_.begin(), frames * 2, std::int16_t{0});
    }
    return audio_.data();
  }

  // The latest picture handed to the page, scaled sharply to toWidth x
  // toHeight (the canvas's device pixels), as the page's bytes R, G, B, A.
  // Only the rows of the picture that changed since the page last took it
  // are scaled again; ScaledRows() tells which rows of the scaled picture
  // that made new.
  const std::uint8_t* Scaled(int toWidth, int toHeight) {
    if (toWidth != scaledWidth_ || toHeight != scaledHeight_) {
      scaledWidth_ = toWidth;
      scaledHeight_ = toHeight;
      scaled_.resize(static_cast<std::size_t>(toWidth) * static_cast<std::size_t>(toHeight));
      std::fill_n(dirty_.begin(), height_, true);
    }
    scaledRows_.assign(1, 0);
    for (int y = 0; y < height_;) {
      if (!dirty_[y]) {
        ++y;
        continue;
      }
      const int first = y;
      while (y < height_ && dirty_[y]) dirty_[y++] = false;
      const image::Span rows = image::ScaleSharpRows(rgba_.data(), width_, height_, width_, scaled_.data(), toWidth,
                                                     toWidth, toHeight, first, y);
      if (rows.first >= rows.end) continue;
      // The target rows of neighbouring runs meet where a row mixes both.
      if (scaledRows_[0] > 0 && scaledRows_.back() >= rows.first) {
        scaledRows_.back() = std::max(scaledRows_.back(), rows.end);
      } else {
        scaledRows_.insert(scaledRows_.end(), {rows.first, rows.end});
        ++scaledRows_[0];
      }
    }
    return reinterpret_cast<const std::uint8_t*>(scaled_.data());
  }
  // The rows of the scaled picture that the latest Scaled() made new: their
  // count, then each run's first row and the row after it.
  const std::int32_t* ScaledRows() const { return scaledRows_.data(); }

 private:
  void TakeKeys() {
    char key[32], code[32];
    int modifiers;
    while ((modifiers = mvt_page_next_key(key, sizeof key, code, sizeof code)) >= 0) {
      if (const auto pcKey = KeyForEvent(key, code, modifiers)) keyboard::Push(*pcKey);
    }
  }

  // Mode 13h is taken at every retrace the program sees (and when it went
  // stale) and drawn where it shows something else than the picture shown;
  // the text page whenever what it shows has changed, blink and cursor
  // phases included.
  void Refresh(std::uint64_t now, bool retrace) {
    if (!retrace && !refresh_.Due(display::Graphics(), now)) return;
    display::Look(look_, clock::FrameAt(now));
    refresh_.Refreshed(now, look_.graphics());
    shown_.Take(look_, false, change_);
    if (look_.graphics()) {
      ShowFrame();
      return;
    }
    if (!change_.Any()) return;
    image::DrawText(image::TextScreenOf(shown_.Now()), pixels_.data(), image::kTextWidth);
    Changed(image::kTextWidth, image::kTextHeight, 0, image::kTextHeight);
    mvt_page_present(width_, height_);
  }

  // Only the rows that changed are drawn, and later scaled, again.
  void ShowFrame() {
    if (!change_.Any()) {
      mvt_page_unchanged();
      return;
    }
    const image::Colours colours = image::DacColours(shown_.Dac());
    if (change_.whole || width_ != image::kFrameWidth) {
      image::DrawFrame(shown_.Frame(), colours, pixels_.data(), image::kFrameWidth);
      Changed(image::kFrameWidth, image::kFrameHeight, 0, image::kFrameHeight);
    } else {
      for (const display::Rows& run : change_.rows) {
        image::DrawFrameRows(shown_.Frame(), colours, pixels_.data(), image::kFrameWidth, run.first, run.end);
        Changed(image::kFrameWidth, image::kFrameHeight, run.first, run.end);
      }
    }
    mvt_page_present(width_, height_);
  }

  // Rows first..end-1 of a width x height picture drawn in pixels_
  // (0xFFRRGGBB): taken as the canvas's bytes R, G, B, A, to be scaled again
  // at the page's next display frame.
  void Changed(int width, int height, int first, int end) {
    if (width != width_ || height != height_) {
      width_ = width;
      height_ = height;
      first = 0;
      end = height;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t i = static_cast<std::size_t>(first) * w; i < static_cast<std::size_t>(end) * w; ++i) {
      const std::uint32_t p = pixels_[i];
      rgba_[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    std::fill(dirty_.begin() + first, dirty_.begin() + end, true);
  }

  clock::HostClock hostClock_;
  AudioSource source_;
  SoundClock clock_;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(image::kTextWidth * image::kTextHeight);
  std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(image::kTextWidth * image::kTextHeight);
  int width_ = 0, height_ = 0;  // the size of the picture in rgba_
  std::vector<bool> dirty_ = std::vector<bool>(image::kTextHeight);  // its rows not scaled since they changed
  std::vector<std::uint32_t> scaled_;
  int scaledWidth_ = 0, scaledHeight_ = 0;
  std::vector<std::int32_t> scaledRows_ = std::vector<std::int32_t>(1);  // as ScaledRows() tells them
  std::array<std::int16_t, kAudioFrames * 2> audio_{};
  display::State look_;
  display::Shown shown_;
  display::Change change_;
  refresh::Policy refresh_{kRefreshRates};
};

}  // namespace

bool Available() { return mvt_page_present_here() != 0; }
std::unique_ptr<Backend> Make() { return std::make_unique<WebBackend>(); }

}  // namespace pc::web

// The page's audio graph pulls the sound through this.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int16_t* mvt_web_fill_audio(int frames, double start) {
  static const std::array<std::int16_t, pc::web::kAudioFrames * 2> silence{};
  if (pc::web::current == nullptr || frames <= 0) return silence.data();
  return pc::web::current->Fill(static_cast<std::size_t>(frames), start);
}
// The latest picture at the page's size (for its next display frame).
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* mvt_web_scaled(int width, int height) {
  if (pc::web::current == nullptr || width <= 0 || height <= 0) return nullptr;
  return pc::web::current->Scaled(width, height);
}
// The rows of the scaled picture the latest mvt_web_scaled made new.
extern "C" EMSCRIPTEN_KEEPALIVE const std::int32_t* mvt_web_scaled_rows() {
  static const std::int32_t none[1] = {0};
  return pc::web::current == nullptr ? none : pc::web::current->ScaledRows();
}
// The frames of the sound heard by now, by which the music's status is read
// (for the page's tests).
extern "C" EMSCRIPTEN_KEEPALIVE double mvt_web_frames_heard() {
  return static_cast<double>(pc::audio::FramesHeard());
}
