#include "pc/door/door.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "pc/display.h"
#include "pc/end.h"
#include "pc/host_clock.h"
#include "pc/host_files.h"
#include "pc/keyboard.h"
#include "pc/settings.h"
#include "pc/door/ansi.h"
#include "pc/terminal/composer.h"
#include "pc/terminal/input.h"
#include "pc/terminal/reader.h"

namespace pc::door {
namespace {

#ifdef _WIN32
// The Windows build links no libtelnet yet: a socket carries plain bytes, as
// from the boards that have spoken telnet with the caller before they start
// a door; PC_DOOR_TELNET=yes is refused there (telnet.cpp).
constexpr bool kTelnetOnSockets = false;
#else
constexpr bool kTelnetOnSockets = true;
#endif

constexpr std::uint64_t kSecond = 1000000;
// Refreshes come at least this far apart: a fade reaches the caller as the
// few steps the sixteen colours have, not as a stream of nearly equal screens.
constexpr std::uint64_t kRefreshMicros = 50000;
// The colours count as settled once they have not changed for this long
// (a fade steps every 15 to 20 ms); a screen is held back for a fade at most
// this long.
constexpr std::uint64_t kFadeStillMicros = 60000;
constexpr std::uint64_t kLongestHold = 1500000;
// How long the last screen may take to reach the caller on the way out.
constexpr int kDrainMs = 1000;
// A warning comes a minute before the end, or halfway for a shorter wait.
constexpr std::uint64_t kWarningMicros = 60 * kSecond;
constexpr std::uint64_t kNever = ~std::uint64_t{0};
// Keys typed ahead are read from the connection while fewer than this many
// wait: a paste of megabytes stays in the caller's connection (its own flow
// control holds it) and reaches the form as fast as the form takes it. Below
// it every read is taken as it comes, so that a lone Esc is told from the
// keys after it by the pause between them, as in a terminal.
constexpr int kTypeAhead = 4096;

// A line across the bottom row, over the screen, until it is no longer true.
struct Notice {
  std::string_view text;
  bool bell = false;
  bool operator==(const Notice&) const = default;
};

constexpr Notice kIdleWarning{"No key for a while: this door closes in a minute unless you press one.", true};
constexpr Notice kIdleEnd{"No key for too long: the door has closed. Back to the board."};
constexpr Notice kTimeWarning{"Your time on the board runs out in a minute.", true};
constexpr Notice kTimeEnd{"Your time on the board has run out. Back to the board."};

std::uint64_t WarningAt(std::uint64_t end, std::uint64_t length) {
  const std::uint64_t before = std::min(kWarningMicros, length / 2);
  return end - before;
}

class DoorBackend final : public Backend {
 public:
  DoorBackend(const Settings& settings, const DropFile& drop, std::unique_ptr<Channel> channel, Protocol protocol)
      : settings_(settings),
        drop_(drop),
        link_(std::move(channel), protocol),
        composer_(terminal::ColourMode::kBasic16),
        input_("xterm", settings.escDelayMs, terminal::KeyForms::kBoardClients) {}

  ~DoorBackend() override { Stop(); }

  void Start() override {
    if (started_) return;
    started_ = true;
    EnterCallerFolder();
    clock_.Restart();
    idleMicros_ = settings_.idleSeconds * kSecond;
    lastKey_ = 0;
    timeUp_ = drop_.secondsLeft * kSecond;
    link_.Open();
    link_.Send(kBegin);
    encoder_.Invalidate();
    composer_.Forget();
    nextRefresh_ = 0;
  }

  void Stop() override {
    if (!started_) return;
    started_ = false;
    if (!link_.HungUp()) {
      link_.Send(kEnd);
      link_.Drain(kDrainMs);
    }
  }

  std::uint64_t Now() override { return clock_.Micros(); }

  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    changed_ = true;  // the program has run since the last look
    for (;;) {
      TakeInput();
      const std::uint64_t now = Now();
      Watch(now);
      if (changed_ && now >= nextRefresh_) Refresh(now);
      if (wakeOnKey && keyboard::Count() > 0) return;
      if (now >= t) return;
      std::uint64_t until = std::min({t, input_.Deadline(), NextWatch()});
      if (changed_) until = std::min(until, std::max(nextRefresh_, now));
      Sleep(until);
    }
  }

  void Poll() override {
    changed_ = true;
    TakeInput();
    const std::uint64_t now = Now();
    Watch(now);
    if (now >= nextRefresh_) Refresh(now);
  }

  void Finish(int exitCode) override {
    (void)exitCode;
    if (!started_ || link_.HungUp()) return;
    link_.Drain(kDrainMs);
    changed_ = true;
    Refresh(Now(), true);
  }

 private:
  // The caller's own folder, made when missing, is where the program writes.
  void EnterCallerFolder() {
    if (!settings_.folder.empty()) settings::MakeFolder("PC_DOOR_FOLDER", settings_.folder);
    const std::string folder = CallerFolder(settings_.folder, drop_);
    if (!host_files::MakeFolder(folder) && errno != EEXIST) {
      throw ProgramEnd{2, "cannot make the caller's folder " + folder + ": " + std::strerror(errno)};
    }
    if (!host_files::EnterFolder(folder)) {
      throw ProgramEnd{2, "cannot enter the caller's folder " + folder + ": " + std::strerror(errno)};
    }
  }

  [[noreturn]] void HungUp() { throw ProgramEnd{kHungUpCode, "the caller hung up"}; }

  void TakeInput() {
    if (link_.HungUp()) HungUp();
    typed_.clear();
    const bool open = keyboard::Count() >= kTypeAhead || link_.Read(typed_);
    const std::uint64_t now = Now();
    if (!typed_.empty()) {
      lastKey_ = now;
      if (notice_ == &kIdleWarning) Show(nullptr);
      input_.Feed(typed_, now);
    }
    input_.Expire(now);
    if (!open) HungUp();
  }

  // The idle caller and the time on the board: a warning, then the end.
  void Watch(std::uint64_t now) {
    const std::uint64_t idleEnd = lastKey_ + idleMicros_;
    if (now >= timeUp_) End(kTimeEnd, kTimeUpCode, "the caller's time on the board ran out");
    if (now >= idleEnd) {
      End(kIdleEnd, kIdleCode, "the caller pressed no key for " + std::to_string(settings_.idleSeconds) + " seconds");
    }
    if (now >= WarningAt(timeUp_, timeUp_)) {
      if (notice_ != &kTimeWarning) Show(&kTimeWarning);
    } else if (now >= WarningAt(idleEnd, idleMicros_) && notice_ != &kIdleWarning) {
      Show(&kIdleWarning);
    }
  }

  std::uint64_t NextWatch() const {
    const std::uint64_t idleEnd = lastKey_ + idleMicros_;
    std::uint64_t next = std::min(timeUp_, idleEnd);
    if (notice_ == nullptr) next = std::min({next, WarningAt(timeUp_, timeUp_), WarningAt(idleEnd, idleMicros_)});
    if (notice_ == &kIdleWarning) next = std::min(next, WarningAt(timeUp_, timeUp_));
    return next;
  }

  void Show(const Notice* notice) {
    notice_ = notice;
    noticeChanged_ = true;
    changed_ = true;
    if (notice != nullptr && notice->bell) link_.Send("\a");
  }

  // The caller is told why on the screen, and the run ends.
  [[noreturn]] void End(const Notice& notice, int code, const std::string& why) {
    Show(&notice);
    link_.Drain(kDrainMs);
    Refresh(Now(), true);
    link_.Drain(kDrainMs);
    throw ProgramEnd{code, why};
  }

  void Sleep(std::uint64_t until) {
    const std::uint64_t now = Now();
    int timeout = -1;
    if (until != kNever) timeout = static_cast<int>(std::min<std::uint64_t>((until > now ? until - now : 0) + 999, kSecond) / 1000);
    link_.Wait(timeout, keyboard::Count() < kTypeAhead);
  }

  // One screen on its way at a time: while the caller is still taking the
  // last one, the next waits, and then shows the display as it is.
  void Refresh(std::uint64_t now, bool force = false) {
    if (link_.Busy() && !link_.Flush()) return;
    nextRefresh_ = now + kRefreshMicros;
    changed_ = false;
    display::Look(look_);
    // A notice goes at once.
    const bool fading = Fading(now);
    if (!force && !noticeChanged_ && fading) {
      changed_ = true;
      nextRefresh_ = now + kFadeStillMicros;
      return;
    }
    if (!composer_.Take(look_) && !noticeChanged_) return;
    noticeChanged_ = false;
    composer_.Compose(screen_, terminal::kColumns, terminal::kRows);
    if (notice_ != nullptr) Overlay(*notice_);
    out_.clear();
    encoder_.Encode(screen_, out_);
    if (!out_.empty()) link_.Send(out_);
    if (link_.HungUp()) HungUp();
  }

  // Whether the sixteen colours of the text are on their way somewhere (a
  // fade): the caller is then sent the screen once they have settled, a plain
  // change where the nearest sixteen colours would only step through dim
  // copies of it at the cost of whole screens. A palette that keeps moving is
  // shown all the same every so often.
  bool Fading(std::uint64_t now) {
    std::array<std::uint8_t, 48> colours{};
    for (int c = 0; c < 16; ++c) {
      for (int k = 0; k < 3; ++k) colours[3 * c + k] = look_.dac[3 * display::kAttributePalette[c] + k];
    }
    if (colours != colours_) {
      colours_ = colours;
      if (now >= stillSince_ + kFadeStillMicros) heldSince_ = now;  // a new fade begins
      stillSince_ = now;
    }
    return !look_.graphics() && now < stillSince_ + kFadeStillMicros && now < heldSince_ + kLongestHold;
  }

  // Bright white on red, centred on the bottom row.
  void Overlay(const Notice& notice) {
    const int row = terminal::kRows - 1;
    const std::string_view text = notice.text.substr(0, terminal::kColumns);
    const int start = (terminal::kColumns - static_cast<int>(text.size())) / 2;
    for (int column = 0; column < terminal::kColumns; ++column) {
      terminal::Cell& cell = screen_.cells[row * terminal::kColumns + column];
      const int k = column - start;
      cell.ch = k >= 0 && k < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[k]) : ' ';
      cell.fg = 15;
      cell.bg = 1;  // red in the ANSI order
      cell.blink = false;
      cell.underline = false;
    }
  }

  Settings settings_;
  DropFile drop_;
  Link link_;
  terminal::Composer composer_;
  terminal::Input input_;
  AnsiEncoder encoder_;
  terminal::Screen screen_;
  display::State look_;
  clock::HostClock clock_;
  std::string typed_, out_;
  std::uint64_t nextRefresh_ = 0;
  std::uint64_t idleMicros_ = 0, lastKey_ = 0, timeUp_ = 0;
  std::array<std::uint8_t, 48> colours_{};  // the text's colours as last looked at
  std::uint64_t stillSince_ = 0, heldSince_ = 0;
  const Notice* notice_ = nullptr;
  bool noticeChanged_ = false;
  bool started_ = false;
  bool changed_ = true;
};

}  // namespace

Settings ReadSettings() {
  Settings chosen;
  const std::string telnet = settings::Get("PC_DOOR_TELNET");
  if (telnet == "yes") chosen.telnet = Settings::Telnet::kOn;
  else if (telnet == "no") chosen.telnet = Settings::Telnet::kOff;
  else if (!telnet.empty()) settings::Bad("PC_DOOR_TELNET", telnet, "yes or no");
  chosen.folder = settings::Get("PC_DOOR_FOLDER");
  if (!chosen.folder.empty()) settings::CheckFolder("PC_DOOR_FOLDER", chosen.folder);
  if (const std::string idle = settings::Get("PC_DOOR_IDLE"); !idle.empty()) {
    const auto seconds = settings::Number(idle, 86400);
    if (!seconds || *seconds < 1) settings::Bad("PC_DOOR_IDLE", idle, "seconds from 1 to 86400");
    chosen.idleSeconds = *seconds;
  }
  chosen.escDelayMs = terminal::kDefaultEscDelayMs;
  if (const std::string delay = settings::Get("PC_ESCDELAY"); !delay.empty()) {
    const auto ms = settings::Number(delay, 10000);
    if (!ms) settings::Bad("PC_ESCDELAY", delay, "milliseconds from 0 to 10000");
    chosen.escDelayMs = static_cast<int>(*ms);
  }
  return chosen;
}

std::string CallerFolder(const std::string& folder, const DropFile& drop) {
  const std::string record = std::to_string(drop.userRecord);
  if (folder.empty()) return record;
  return folder.back() == '/' ? folder + record : folder + "/" + record;
}

std::unique_ptr<Backend> Make(const Settings& settings, const DropFile& drop) {
  std::unique_ptr<Channel> channel = OpenChannel(drop.handle);
  const bool telnet = settings.telnet == Settings::Telnet::kOn ||
                      (settings.telnet == Settings::Telnet::kBySocket && channel->socket() && kTelnetOnSockets);
  const Protocol protocol = telnet ? Protocol::kTelnet : Protocol::kPlain;
  return std::make_unique<DoorBackend>(settings, drop, std::move(channel), protocol);
}

}  // namespace pc::door
