// The window backend: the screen in an SDL window, the keys typed into the
// BIOS buffer, the sound through SDL's audio device.
//
// Mode 13h is shown once per retrace that the program sees, from the frame
// and the DAC as they are at that moment; the text page is shown at most 70
// times a second while the program waits, and only when what it shows has
// changed (blink and cursor phases included).
#include "pc/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/host.h"
#include "pc/host_clock.h"
#include "pc/image/image.h"
#include "pc/keyboard.h"
#include "pc/refresh.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/settings.h"
#include "pc/signals.h"
#include "pc/sound/sound.h"
#include "pc/window/keys.h"
#include "pc/window/layout.h"
#include "pc/window/present_x11.h"
#include "pc/window/screenshot.h"
#include "pc/window/x11.h"

namespace pc::window {

namespace {

// Each retrace the program waits for refreshes the window. In mode 13h, a
// program that stops waiting for them (a key wait over a still picture)
// still gets its window refreshed 4 frames after the picture before; text
// is looked at on each of the backend's frames.
constexpr refresh::Rates kRefreshRates{.framesPerRetrace = 1,
                                       .clockMicros = 0,
                                       .staleMicros = 4 * clock::kFrameMicros,
                                       .staleSince = refresh::StaleSince::kPicture};
// While the program waits for retraces, each one it sees shows the frame and
// takes the window's events; the backend's own frame timer is held back by a
// frame and this much, so that it only runs when the retraces stop.
constexpr std::uint64_t kRetraceSlackMicros = 2000;
// SDL's events that do not come through the window's connection (the quit
// of a signal, text an input method commits over its own bus) are taken
// within this long.
constexpr std::uint64_t kPumpMicros = 50000;
// Around the picture, in the window's pixels.
constexpr std::uint32_t kBlack = 0xFF000000u;

class WindowBackend final : public Backend {
 public:
  explicit WindowBackend(Settings settings) : settings_(std::move(settings)) {}
  ~WindowBackend() override { Stop(); }

  void Start() override {
    if (window_ != nullptr) return;
    clock_.Restart();
    // SDL makes its quit of an interrupt or a termination where they have
    // their default action: the window then closes as by its close button
    // (no write is ever in progress at the point where that is taken).
    signals::Release(SIGINT);
    signals::Release(SIGTERM);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw ProgramEnd{1, std::string("cannot open the window: ") + SDL_GetError()};
    }
    int scale = settings_.scale;
    if (scale == 0) {
      SDL_Rect usable{0, 0, 1024, 768};
      SDL_GetDisplayUsableBounds(0, &usable);
      scale = std::min(kMaxScale, ScaleToFit(usable.w * 9 / 10, usable.h * 9 / 10));
    }
    window_ = SDL_CreateWindow(settings_.name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) Fail("cannot open the window");
    x11::Watch(window_, settings_.name.c_str());
    // Pixel memory shared with the X server, not a GL texture behind it: a
    // software GL costs a core at 70 frames a second. Our own where we can
    // (SDL's waits for the server at every update), else SDL's.
    present_x11::Open(window_);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_StartTextInput();
    layoutDue_ = true;
  }

  void Stop() override {
    sound_.reset();  // the device closed, SDL's audio with it
    if (window_ == nullptr) return;
    SDL_StopTextInput();
    present_x11::Close();  // while the window it draws into is still there
    if (converted_ != nullptr) SDL_FreeSurface(converted_);
    converted_ = nullptr;
    if (x11::Lost() == x11::Loss::kDisplay) {
      // Nothing is left on the display to destroy, and SDL's closing of its
      // connections would meet the broken ones again: they go with the process.
      window_ = nullptr;
      return;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    x11::Unwatch();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    x11::Closed();
  }

  std::uint64_t Now() override {
    return clock_.Micros();
  }

  // Sleeps in one piece up to the next frame of the backend's own timer;
  // keys that arrive meanwhile are taken at that frame.
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    for (;;) {
      FrameIfDue(Now());
      if (wakeOnKey && keyboard::Count() > 0) return;
      const std::uint64_t now = Now();
      if (now >= t) return;
      const std::uint64_t until = std::min(t, nextFrame_);
      if (until > now) std::this_thread::sleep_for(std::chrono::microseconds(until - now));
    }
  }

  void Poll() override { FrameIfDue(Now()); }

  void Retrace(std::uint64_t frame) override {
    if (window_ == nullptr) return;
    Refresh(frame);
    TakeEvents();
    nextFrame_ = Now() + clock::kFrameMicros + kRetraceSlackMicros;
  }

  bool OpenAudio(int rate, const AudioSource& source) override {
    if (!sound_) sound_ = sound::Make();
    return sound_->Open(rate, source);
  }

  void CloseAudio() override {
    if (sound_) sound_->Close();
  }

  std::uint64_t AudioFramesPlayed() override { return sound_ ? sound_->FramesPlayed() : 0; }

  void Finish(int exitCode) override {
    (void)exitCode;
    if (window_ != nullptr && x11::Lost() == x11::Loss::kNone) Refresh(clock::FrameAt(Now()));
    EchoLastText();
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    const std::string message = std::string(what) + ": " + SDL_GetError();
    Stop();
    throw ProgramEnd{1, message};
  }

  // One look into the display connection, then what it brought.
  void TakeEvents() {
    // SDL's pump reads the connection until it finds nothing, four reads a
    // frame: it runs when the connection has something, and at least every
    // kPumpMicros for the rest.
    const std::uint64_t now = Now();
    if (x11::EventsWaiting() || now >= lastPump_ + kPumpMicros) {
      lastPump_ = now;
      SDL_PumpEvents();
    }
    EndIfLost();
    std::array<SDL_Event, 16> events;
    int count;
    while ((count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                                   SDL_LASTEVENT)) > 0) {
      for (int i = 0; i < count; ++i) Take(events[i]);
    }
  }

  // A window destroyed by another client ends the program as closing it
  // does; so does the display server going away, which is also told.
  void EndIfLost() {
    const x11::Loss loss = x11::Lost();
    if (loss == x11::Loss::kNone) return;
    CloseAudio();
    switch (loss) {
      case x11::Loss::kDisplay:
        throw ProgramEnd{0, "lost the connection to the display " + x11::Detail()};
      case x11::Loss::kError: throw ProgramEnd{1, "X error: " + x11::Detail()};
      default:
        throw ProgramEnd{0, {}};
    }
  }

  void Take(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        // Closing the window ends the program at once, the music first.
        CloseAudio();
        throw ProgramEnd{0, {}};
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Redraw();
        }
        break;
      case SDL_KEYDOWN:
        TakeKeyPress(event.key.keysym);
        break;
      case SDL_TEXTINPUT:
        if (!TextSuppressed(static_cast<Uint16>(SDL_GetModState()))) {
          for (const char ch : TypedText(event.text.text)) keyboard::PushChar(static_cast<std::uint8_t>(ch));
        }
        break;
      default:
        break;
    }
  }

  void TakeKeyPress(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_PRINTSCREEN) {
      SaveScreenshot(shown_, settings_.screenshotDir, settings_.name, shownArea_.w, shownArea_.h);
      return;
    }
    if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
      const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    if (const auto pcKey = KeyForPress(key.sym, key.mod)) keyboard::Push(*pcKey);
  }

  // The backend's frame, once every 1/70 s while the program does not wait
  // for retraces: the window's events (each look into the queue is a round of
  // reads on the display connection, so not at every wait), and the picture
  // when it has changed (text) or went stale (mode 13h).
  void FrameIfDue(std::uint64_t now) {
    if (window_ == nullptr || now < nextFrame_) return;
    nextFrame_ = now + clock::kFrameMicros;
    TakeEvents();
    if (!refresh_.Due(display::Graphics(), now)) return;
    Refresh(clock::FrameAt(now));
  }

  void Refresh(std::uint64_t frame) {
    display::Look(look_, frame);
    Show();
  }

  // Only what shows something else than the picture shown is drawn, scaled
  // and handed over: a palette-animated frame leaves most rows as they were.
  void Show() {
    if (look_.graphics()) {
      ShowFrame();
    } else {
      ShowText();
    }
  }

  void ShowFrame() {
    refresh_.Refreshed(Now(), true);
    shown_.Take(look_, layoutDue_, update_);
    colours_ = image::DacColours(shown_.Dac());
    if (update_.whole) {
      Present(image::kFrameWidth, image::kFrameHeight);
    } else if (update_.Any()) {
      Present(image::kFrameWidth, image::kFrameHeight, update_.rows);
    }
  }

  void ShowText() {
    refresh_.Refreshed(Now(), false);
    shown_.Take(look_, layoutDue_, update_);
    if (!update_.Any()) return;
    image::DrawText(image::TextScreenOf(shown_.Now()), picture_.data(), image::kTextWidth);
    Present(image::kTextWidth, image::kTextHeight);
  }

  // Shows the picture last drawn again (the window was uncovered or resized).
  void Redraw() {
    layoutDue_ = true;
    if (!shown_.Any()) return;
    Present(shown_.Graphics() ? image::kFrameWidth : image::kTextWidth,
            shown_.Graphics() ? image::kFrameHeight : image::kTextHeight);
  }

  // Scales the picture into its 4:3 area of the window's pixels and hands over
  // only that area, or only the rows of the given runs of picture rows.
  // Done on the processor: a whole-number gather per row and copies of
  // repeated rows cost less than a renderer round trip where the display has
  // no graphics acceleration.
  void Present(int width, int height, const std::vector<Rows>& runs = {}) {
    present_x11::Pixels own;
    if (present_x11::Active()) {
      if (present_x11::Begin(own)) {
        if (own.fresh) layoutDue_ = true;
        if (layoutDue_) {
          for (int y = 0; y < own.h; ++y) std::fill_n(own.data + static_cast<std::size_t>(y) * own.pitch, own.w, kBlack);
        }
        Scale(width, height, own.data, own.pitch, own.w, own.h, runs);
        present_x11::Put(rects_.data(), static_cast<int>(rects_.size()));
        layoutDue_ = false;
        return;
      }
      if (present_x11::Active()) return;  // nothing to draw into now
      layoutDue_ = true;                   // SDL's surface from now on
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    SDL_Surface* target = surface;
    const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
                        surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu;
    if (!direct) {
      if (converted_ == nullptr || converted_->w != surface->w || converted_->h != surface->h) {
        if (converted_ != nullptr) SDL_FreeSurface(converted_);
        converted_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (converted_ == nullptr) return;
      }
      target = converted_;
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (layoutDue_) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    Scale(width, height, static_cast<std::uint32_t*>(target->pixels), static_cast<std::size_t>(target->pitch) / 4,
          target->w, target->h, runs);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!direct) {
      if (layoutDue_) {
        SDL_BlitSurface(converted_, nullptr, surface, nullptr);
      } else {
        for (SDL_Rect& rect : rects_) {
          SDL_Rect to = rect;
          SDL_BlitSurface(converted_, &rect, surface, &to);
        }
      }
    }
    if (layoutDue_) {
      SDL_UpdateWindowSurface(window_);
    } else if (!rects_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
    layoutDue_ = false;
  }

  // Scales what is shown into pixels of a w x h window and notes in rects_
  // what is to be handed over (after a new layout, all of it: the black
  // around too). Mode 13h goes from the frame shown straight into the
  // window's pixels; text from its picture.
  void Scale(int width, int height, std::uint32_t* pixels, std::size_t pitch, int w, int h,
             const std::vector<Rows>& runs) {
    const Area area = PictureArea(w, h);
    shownArea_ = area;
    rects_.clear();
    const auto scaleRows = [&](int first, int end) {
      return shown_.Graphics() ? ScaleFrameRowsInto(shown_.Frame(), colours_, pixels, pitch, area, first, end)
                               : ScaleRowsInto(picture_.data(), width, height, pixels, pitch, area, first, end);
    };
    if (layoutDue_ || runs.empty()) {
      scaleRows(0, height);
      rects_.push_back(layoutDue_ ? SDL_Rect{0, 0, w, h} : SDL_Rect{area.x, area.y, area.w, area.h});
    } else {
      for (const Rows& run : runs) {
        const Rows rows = scaleRows(run.first, run.end);
        if (rows.end > rows.first) rects_.push_back({area.x, area.y + rows.first, area.w, rows.end - rows.first});
      }
    }
  }

  // The window closes with the program, so what the program wrote last (the
  // loader's banner line and its credit line, even where one wrapped onto a
  // new bottom row) also goes to the terminal it was started from.
  void EchoLastText() {
    const std::string lines = host::LastWrittenLines();
    if (lines.empty()) return;
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
  }

  Settings settings_;
  clock::HostClock clock_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* converted_ = nullptr;  // for a window of another pixel format
  // The text screen shown, before scaling: 640 x 400 pixels.
  std::vector<std::uint32_t> picture_ = std::vector<std::uint32_t>(image::kTextWidth * image::kTextHeight);
  image::Colours colours_{};  // the DAC of the frame shown, as pixels
  std::vector<SDL_Rect> rects_;  // what the latest Present handed over
  Area shownArea_;               // where the picture is in the window
  bool layoutDue_ = true;  // the window was resized or uncovered: redraw it all
  std::uint64_t nextFrame_ = 0;
  refresh::Policy refresh_{kRefreshRates};
  std::uint64_t lastPump_ = 0;  // when SDL last took the connection's events
  display::Shown shown_;  // what the window shows
  display::Change update_;  // what the latest look at the display drew again
  display::State look_;  // the display as the latest refresh found it

  std::unique_ptr<sound::Device> sound_;  // from the first OpenAudio on
};

}  // namespace

bool Available() {
  // Without an X11 or Wayland display SDL would fall back to its invisible
  // offscreen driver, and the program would run where nobody sees it.
  if (!DisplayNamed()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool some = SDL_GetNumVideoDisplays() > 0 && driver != "offscreen" && driver != "dummy";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return some;
}

std::unique_ptr<Backend> Make(Settings settings) { return std::make_unique<WindowBackend>(std::move(settings)); }

}  // namespace pc::window
