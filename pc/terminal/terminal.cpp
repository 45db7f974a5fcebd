#include "pc/terminal/terminal.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/host.h"
#include "pc/host_clock.h"
#include "pc/keyboard.h"
#include "pc/refresh.h"
#include "pc/settings.h"
#include "pc/sound/quiet.h"
#include "pc/sound/sound.h"
#include "pc/terminal/capabilities.h"
#include "pc/terminal/composer.h"
#include "pc/terminal/pixels.h"
#include "pc/terminal/reader.h"
#include "pc/terminal/screen.h"
#include "pc/terminal/size_notice.h"
#include "pc/terminal/tty.h"
#include "pc/terminal/typing.h"
#include "pc/terminal/wait.h"

namespace pc::terminal {
namespace {

// How long the last refresh may take to reach the terminal on the way out.
constexpr int kDrainMs = 1000;
// The terminal's answers to the queries at start are looked for among its
// input this long, however late they come (over a slow link), and are not
// taken for keys.
constexpr std::uint64_t kAnswersMicros = 2000000;
// Text, and mode 13h while the program does not wait for retraces, by the
// clock: once a display frame at most. A program drawing frames, at every
// second retrace it waits for (35 times a second): a slow terminal gets
// fewer pictures, and the program never waits for it. One that has not
// waited for a retrace for 3 frames is not drawing frames: its picture is
// shown by the clock, as text is.
constexpr refresh::Rates kRefreshRates{.framesPerRetrace = 2,
                                       .clockMicros = clock::kFrameMicros,
                                       .staleMicros = 3 * clock::kFrameMicros,
                                       .staleSince = refresh::StaleSince::kRetrace};

std::string WrittenFilesLine();

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(const Settings& settings, std::string term)
      : term_(std::move(term)),
        soundModule_(settings.soundModule),
        encoder_(settings.colours),
        composer_(settings.colours),
        reader_(term_.c_str(), settings.escDelayMs),
        escDelayMicros_(static_cast<std::uint64_t>(settings.escDelayMs) * 1000u),
        forced_(settings.picture) {
    reader_.Sift([this](std::string_view bytes, std::uint64_t now) { Typed(bytes, now); });
  }

  ~TerminalBackend() override { Stop(); }

  void Start() override {
    if (started_) return;
    started_ = true;
    clock_.Restart();
    tty::InstallSignalHandlers();
    tty::Enter(term_.rfind("linux", 0) == 0);
    TakeSize();
    Ask();
    Invalidate();
    changed_ = true;
    schedule_.Restart();
  }

  void Stop() override {
    if (!started_) return;
    started_ = false;
    EndSound();
    writer_.Drain(kDrainMs);
    tty::Leave();
    tty::SetRemoval(nullptr);
    tty::RemoveSignalHandlers();
    // The alternate screen is gone with the pictures: what the program wrote
    // last on the DOS screen it came back to stays on the terminal.
    if (!echo_.empty()) tty::Write(echo_);
    // And where the files it wrote are, on the normal screen.
    if (const std::string told = WrittenFilesLine(); !told.empty()) std::fputs(told.c_str(), stderr);
  }

  std::uint64_t Now() override { return clock_.Micros(); }

  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    changed_ = true;  // the program has run since the last look
    for (;;) {
      TakeEvents();
      const std::uint64_t now = Now();
      if (changed_ && schedule_.Due(Graphics(), now)) Refresh(now);
      if (wakeOnKey && keyboard::Count() > 0) return;
      if (now >= t) return;
      std::uint64_t until = t;
      // While a refresh is still on its way, the terminal's taking more of
      // it wakes the loop, not the clock.
      if (changed_ && schedule_.ByTheClock(Graphics(), now) && !writer_.Busy()) {
        until = std::min(until, schedule_.Next());
      }
      until = std::min({until, reader_.Deadline(), AnswersDeadline()});
      Sleep(until);
    }
  }

  void Poll() override {
    changed_ = true;
    looks_.Due();  // a program that polls for keys gets them at once
    TakeEvents();
    const std::uint64_t now = Now();
    if (schedule_.Due(Graphics(), now)) Refresh(now);
  }

  // In mode 13h the picture is the frame as the retrace finds it, at most
  // every second one, and only when the refresh before it has reached the
  // terminal: a slow terminal gets fewer pictures, the program never waits.
  void Retrace(std::uint64_t frame) override {
    if (!started_) return;
    const std::uint64_t now = Now();
    schedule_.Retraced(now);
    if (!Graphics() || !schedule_.RetraceDue(frame)) return;
    writer_.Flush();
    if (writer_.Busy()) return;
    schedule_.ShownAtRetrace(frame);
    changed_ = true;
    Refresh(now);
  }

  // Through the sound module where it loads and the host has an output that
  // the person hears; else the machine pulls the source as its clock goes.
  bool OpenAudio(int rate, const AudioSource& source) override {
    CloseAudio();
    if (!sound_) {
      const sound::Module* module = soundModule_ != nullptr && SoundHere() ? soundModule_() : nullptr;
      if (module == nullptr) return false;
      // From here to the end the sound libraries' complaints (an underrun,
      // a lost server) would land in the picture.
      quiet_.emplace();
      sound_ = module->make();
    }
    if (sound_->Open(rate, source)) return true;
    EndSound();
    return false;
  }

  void CloseAudio() override {
    if (sound_) sound_->Close();
  }

  std::uint64_t AudioFramesPlayed() override { return sound_ ? sound_->FramesPlayed() : 0; }

  void Finish(int exitCode) override {
    (void)exitCode;
    if (!started_) return;
    if (fits_) {
      writer_.Drain(kDrainMs);
      Refresh(Now());
    }
    if (composer_.ComposedGraphics() || pixels_.Drawn()) echo_ = host::LastWrittenLines();
  }

 private:
  // Sleeps until `until` (in Now() time), or until input or a signal
  // arrives, or the terminal takes more of a pending refresh. While the
  // terminal is not ours (stopped and continued in the background), its
  // input is not read.
  void Sleep(std::uint64_t until) {
    const Woken woken = terminal::Sleep(clock_, until, tty::Active(), writer_.Busy() ? writer_.fd() : -1);
    looks_.Slept(Now(), woken.readable);  // whatever was there, poll has seen
    if (woken.writable) writer_.Flush();
  }

  // The device closed, SDL's audio with it, and standard error back.
  void EndSound() {
    sound_.reset();
    quiet_.reset();
  }

  // Whether the machine shows mode 13h, which the schedule refreshes by the
  // retraces the program waits for.
  static bool Graphics() { return display::Graphics(); }

  // The terminal's input and the signal pipe, when it is time to look at
  // them (wait.h says when).
  void TakeEvents() {
    const bool look = looks_.Take(Now());
    const tty::Events events = tty::TakeEvents(look);
    if (events.resumed) {
      // Back from a stop: take the terminal again once it is ours.
      if (!tty::Active()) tty::Enter(term_.rfind("linux", 0) == 0);
      TakeSize();
      Invalidate();
      changed_ = true;
    }
    if (events.resized) {
      TakeSize();
      Invalidate();
      changed_ = true;
    }
    if (tty::Active()) TakeInput(look);
    while (!fits_ && started_) HoldUntilItFits();
  }

  void TakeInput(bool look) {
    reader_.Take(look, Now());
    const std::uint64_t now = Now();
    // What may have been the start of an answer is a key (a lone Esc) once
    // the Esc delay has passed without the rest; and the answers are not
    // looked for for ever.
    if (asking_ && now >= AnswersDeadline()) {
      answers_.Finish();
      if (const std::string keys = answers_.TakeKeys(); !keys.empty()) reader_.Type(keys, now);
    }
    if (asking_ && now >= askedAt_ + kAnswersMicros) {
      asking_ = false;
      LayOutPixels();
    }
  }

  // When what the answers' reader holds is let go as keys; kNever when it
  // holds nothing.
  std::uint64_t AnswersDeadline() const {
    if (!asking_ || !answers_.Holding()) return Reader::kNever;
    return std::min(fedAt_ + escDelayMicros_, askedAt_ + kAnswersMicros);
  }

  // The bytes of one read: while the terminal's answers may still come,
  // through their reader, which keeps the keys among them.
  void Typed(std::string_view bytes, std::uint64_t now) {
    if (!asking_) {
      reader_.Type(bytes, now);
      return;
    }
    answers_.Feed(bytes);
    fedAt_ = now;
    if (answers_.Done()) {
      answers_.Finish();  // whatever follows the last answer is keys
      Answered();
    }
    if (const std::string keys = answers_.TakeKeys(); !keys.empty()) reader_.Type(keys, now);
  }

  // What the terminal can draw: the queries, whose answers are read out of
  // the input as they come. Nothing waits for them: the program starts in
  // cells (its DOS screen is text anyway), and mode 13h is drawn in pixels
  // from the answers on, so a terminal that answers nothing costs nothing.
  // Through tmux or screen, which pass no pictures, and on the Linux console,
  // no questions: cells, unless a picture is forced.
  void Ask() {
    picture_ = forced_.value_or(PictureMode::kCells);
    // The Linux console draws no pixels and would show the kitty query as text.
#ifdef _WIN32
    // The Windows console hands its answers over as key records, which the
    // reader types as keys: no questions there.
    const bool console = true;
#else
    const bool console = term_.rfind("linux", 0) == 0;
#endif
    if (!forced_ && (console || ThroughMultiplexer(term_.c_str(), settings::Get("TMUX").c_str()))) {
      LayOutPixels();
      return;
    }
    tty::Write(CapabilityQueries());
    asking_ = true;
    askedAt_ = Now();
    LayOutPixels();
  }

  // The device attributes came, the last answer there is to the queries.
  void Answered() {
    asking_ = false;
    capabilities_ = answers_.Found();
    if (!forced_) picture_ = ChoosePicture(capabilities_);
    // The terminal's own word on its pixels goes before the pty's.
    if (capabilities_.pixel_width > 0 && capabilities_.pixel_height > 0) cell_ = {};
    LayOutPixels();
    Invalidate();
    changed_ = true;
  }

  // The pictures in pixels laid out for the terminal's cells. A cell's size
  // is taken from the window's pixels the terminal told, else from the size
  // it gives the pty, once known; it stays while the window is resized, as
  // the font does.
  void LayOutPixels() {
    if (cell_.width == 0 && !asking_) {
      int width = capabilities_.pixel_width, height = capabilities_.pixel_height;
      if ((width > 0 && height > 0) || tty::PixelSize(width, height)) {
        cell_ = {width / columns_, height / rows_};
      }
    }
    pixels_.Layout(picture_, columns_, rows_, cell_, capabilities_.sixel_width, capabilities_.sixel_height);
    const char* removal = PixelRemoval(picture_);
    tty::SetRemoval(*removal != 0 ? removal : nullptr);
  }

  void TakeSize() {
    int columns = kColumns, rows = kRows;
    if (tty::Size(columns, rows)) {
      columns_ = columns;
      rows_ = rows;
    }
    fits_ = columns_ >= kColumns && rows_ >= kRows;
    LayOutPixels();
  }

  // The terminal is too small for the screen: a notice, and the program waits
  // (its keys dropped, as it cannot be seen) until the terminal is resized.
  // Ctrl-C ends it meanwhile, unwinding as the program's own end does: the
  // terminal is put back and the files written so far stay.
  void HoldUntilItFits() {
    writer_.Drain(kDrainMs);
    if (tty::Active()) {
      // Kitty's pictures stand over the text: taken away first.
      std::string notice;
      if (pixelsShown_) pixels_.Remove(notice);
      pixelsShown_ = false;
      tty::Write(notice + SizeNotice(columns_, rows_));
    }
    Invalidate();
    for (;;) {
      Sleep(kNoLimit);
      const tty::Events events = tty::TakeEvents();
      if (events.resumed && !tty::Active()) tty::Enter(term_.rfind("linux", 0) == 0);
      if (tty::Active() && reader_.Drop()) {
        throw ProgramEnd{kInterruptedCode, "ended with Ctrl-C while the terminal was too small"};
      }
      if (events.resized || events.resumed) break;
    }
    TakeSize();
    changed_ = true;
  }

  // The terminal's contents are unknown: the next refresh draws it all.
  void Invalidate() {
    encoder_.Invalidate();
    composer_.Forget();
    pixels_.Forget();
  }

  // Never more than one refresh in flight: while the one before is pending,
  // this one waits for the next chance, and then shows the display as it is.
  void Refresh(std::uint64_t now) {
    if (writer_.Busy() && !writer_.Flush()) return;
    schedule_.Refreshed(now, Graphics());
    changed_ = false;
    if (!tty::Active() || !fits_) return;
    // The terminal blinks text and its cursor by itself: the state is taken
    // without the phases.
    display::Look(look_);
    out_.clear();
    if (picture_ != PictureMode::kCells && look_.graphics() && pixels_.Fits()) {
      if (!pixelsShown_) pixels_.Forget();
      pixelsShown_ = true;
      if (!pixels_.Take(look_)) return;
      pixels_.Encode(out_);
      writer_.Send(out_);
      // The cells are drawn whole once they come back.
      encoder_.Invalidate();
      composer_.Forget();
      return;
    }
    if (pixelsShown_) {
      pixels_.Remove(out_);
      pixelsShown_ = false;
    }
    if (composer_.Take(look_)) {
      composer_.Compose(screen_, columns_, rows_);
      encoder_.Encode(screen_, out_);
    }
    if (!out_.empty()) writer_.Send(out_);
  }

  std::string term_;
  const sound::Module* (*soundModule_)();
  std::optional<sound::QuietStderr> quiet_;  // while sound_ is there
  std::unique_ptr<sound::Device> sound_;      // from the first OpenAudio on
  Encoder encoder_;
  Composer composer_;
  tty::Writer writer_;
  display::State look_;  // the display as the latest refresh found it
  Reader reader_;
  Screen screen_;
  std::string out_;
  clock::HostClock clock_;
  refresh::Policy schedule_{kRefreshRates};
  std::string echo_;
  bool started_ = false;
  bool changed_ = true;
  bool fits_ = true;
  Looks looks_;
  int columns_ = kColumns, rows_ = kRows;
  // The terminal's answers, and the picture of mode 13h they chose.
  std::uint64_t escDelayMicros_;
  std::optional<PictureMode> forced_;
  PictureMode picture_ = PictureMode::kCells;
  CapabilityReader answers_;
  bool asking_ = false;  // its answers may still come
  std::uint64_t askedAt_ = 0, fedAt_ = 0;
  Capabilities capabilities_;
  CellPixels cell_;
  PixelPicture pixels_;
  bool pixelsShown_ = false;  // the screen holds pixels, not cells
};

// One line that names the files the program wrote and the folder they are
// in; empty when it wrote none.
std::string WrittenFilesLine() {
  const std::vector<std::string> files = host::WrittenFiles();
  if (files.empty()) return {};
  std::string line = "Wrote";
  for (std::size_t k = 0; k < files.size(); ++k) line += (k == 0 ? " " : ", ") + files[k];
  std::error_code failed;
  const std::filesystem::path folder = std::filesystem::current_path(failed);
  if (!failed) {
    // As the host names it, in UTF-8 as the terminal shows it.
    const std::u8string name = folder.u8string();
    line += " in " + std::string(name.begin(), name.end()) + "\n";
  } else {
    line += " in the current folder\n";
  }
  return line;
}

ColourMode ColourModeSetting() {
  const std::string value = settings::Get("PC_COLOR");
  if (value == "truecolor") return ColourMode::kTrueColour;
  if (value == "256") return ColourMode::kPalette256;
  if (value == "16") return ColourMode::kBasic16;
  if (!value.empty()) settings::Bad("PC_COLOR", value, "truecolor, 256 or 16");
  // 24-bit where the terminal announces it; tmux converts it for terminals
  // that lack it.
  const std::string colourTerm = settings::Get("COLORTERM");
  if (colourTerm == "truecolor" || colourTerm == "24bit" || !settings::Get("TMUX").empty() || tty::ShowsTrueColour()) {
    return ColourMode::kTrueColour;
  }
  const std::string term = settings::Get("TERM");
  if (term.find("256col") != std::string::npos || term.find("direct") != std::string::npos) {
    return ColourMode::kPalette256;
  }
  return ColourMode::kBasic16;
}

std::optional<PictureMode> PictureSetting() {
  const std::string value = settings::Get("PC_PICTURE");
  if (value.empty()) return std::nullopt;
  if (value == "cells") return PictureMode::kCells;
  if (value == "sixel") return PictureMode::kSixel;
  if (value == "kitty") return PictureMode::kKitty;
  settings::Bad("PC_PICTURE", value, "cells, sixel or kitty");
  return std::nullopt;
}

int EscDelaySetting() {
  const std::string value = settings::Get("PC_ESCDELAY");
  if (value.empty()) return kDefaultEscDelayMs;
  const auto ms = settings::Number(value, 10000);
  if (!ms) settings::Bad("PC_ESCDELAY", value, "milliseconds from 0 to 10000");
  return static_cast<int>(*ms);
}

}  // namespace

bool Available() { return tty::InputIsTerminal() && tty::OutputIsTerminal(); }

std::string Unavailable() {
  const bool in = tty::InputIsTerminal(), out = tty::OutputIsTerminal();
  if (in && out) return {};
  return std::string(!in && !out ? "standard input and output are" : !in ? "standard input is" : "standard output is") +
         " not a terminal";
}

bool SoundHere() {
  const bool remote = !settings::Get("SSH_CONNECTION").empty() || !settings::Get("SSH_CLIENT").empty();
  return !remote || !settings::Get("SDL_AUDIODRIVER").empty() || !settings::Get("PULSE_SERVER").empty();
}

Settings ReadSettings() { return {ColourModeSetting(), EscDelaySetting(), PictureSetting(), nullptr}; }

std::unique_ptr<Backend> Make(const Settings& settings) {
  // A terminal without cursor addressing cannot show the screen: it would get
  // escape sequences it prints as text.
  const std::string term = settings::Get("TERM");
  if (tty::NamesItsType() && (term.empty() || term == "dumb")) {
    throw ProgramEnd{2, "the terminal" + (term.empty() ? std::string(" (TERM is not set)") : " (TERM=" + term + ")") +
                            " cannot show a full screen; run it in a terminal such as xterm or tmux, or set "
                            "PC_BACKEND=headless"};
  }
  return std::make_unique<TerminalBackend>(settings, term);
}

}  // namespace pc::terminal
