// A small program of the machine on an interactive backend (PC_BACKEND=
// terminal or window), for figures that only a real run shows:
//   mvt_timing delays OUT      5 s of 1 ms delays
//   mvt_timing retraces OUT    5 s of retrace waits (in the window, in mode 13h)
//   mvt_timing dac OUT         5 s of retrace waits writing 180 DAC entries each (mode 13h)
//   mvt_timing fades OUT       FadeOut and FadeIn, three times over a full screen
//   mvt_timing marquee OUT     a marquee for 10 s
//   mvt_timing frames OUT [S]  the loader's first scene for S seconds (default 60)
//   mvt_timing lag OUT [S]     the same with what the sound device was handed and
//                              what the equaliser showed at each retrace, for the
//                              equaliser's lag behind the sound (in the window)
// The figures go to the file OUT as "name value" lines once the backend has
// put the host back; lag also writes OUT.records (the status record of each
// tick), OUT.pulls and OUT.shown (what went out and was shown, and when, on
// the monotonic clock) and OUT.wav (the samples the device pulled).
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loader/flow.h"
#include "music/hsc.h"
#include "pc/audio.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/terminal/terminal.h"
#include "pc/window/window.h"
#include "textui/line_editor.h"
#include "textui/screen_slots.h"
#include "textui/text_effects.h"
#include "vga/primitives.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Microseconds on the monotonic clock, which the sound server and the
// measuring script read too.
std::uint64_t MonotonicMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000;
}

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// Forwards to the real backend and notes when waits end and retraces are shown.
class Watched final : public pc::Backend {
 public:
  explicit Watched(std::unique_ptr<pc::Backend> inner) : inner_(std::move(inner)) {}

  void Start() override { inner_->Start(); }
  void Stop() override { inner_->Stop(); }
  std::uint64_t Now() override { return inner_->Now(); }
  void Poll() override {
    inner_->Poll();
    if (keyAt != 0 && inner_->Now() >= keyAt) {
      pc::keyboard::PushChar(' ');
      keyAt = 0;
    }
  }
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    const std::uint64_t asked = t - std::min(t, inner_->Now());
    inner_->WaitUntil(t, wakeOnKey);
    waits.push_back({asked, inner_->Now()});
  }
  void Retrace(std::uint64_t frame) override {
    const std::uint64_t start = inner_->Now();
    inner_->Retrace(frame);
    const std::uint64_t end = inner_->Now();
    retraces.push_back({frame, end, end - start});
    // The frame just shown was drawn from the status the loader read for it.
    if (noteShown) {
      shown.push_back({MonotonicMicros(), frame, pc::audio::FramesHeard(), {}});
      std::copy(std::begin(loader::MusicStatus), std::end(loader::MusicStatus), shown.back().status.begin());
    }
  }
  bool OpenAudio(int rate, const AudioSource& source) override {
    if (standIn) {
      // A device that plays what it is told it plays: the sound is pulled
      // by hand (Pulled), heard up to standInHeard.
      standInSource = source;
      return true;
    }
    if (!notePulls) return inner_->OpenAudio(rate, source);
    return inner_->OpenAudio(rate, [this, source](std::int16_t* samples, std::size_t frames) {
      const std::uint64_t at = MonotonicMicros();
      source(samples, frames);
      std::lock_guard<std::mutex> lock(pullsMutex);
      pulls.push_back({at, frames});
      pulled.insert(pulled.end(), samples, samples + 2 * frames);
    });
  }
  void CloseAudio() override {
    if (standIn) {
      standInSource = nullptr;
      return;
    }
    inner_->CloseAudio();
  }
  std::uint64_t AudioFramesPlayed() override { return standIn ? standInHeard : inner_->AudioFramesPlayed(); }
  void Finish(int exitCode) override { inner_->Finish(exitCode); }

  struct Wait {
    std::uint64_t asked, end;  // microseconds asked for; when it ended
  };
  struct Shown {
    std::uint64_t frame, at;
    std::uint64_t took;  // microseconds the backend took to show it
  };
  std::vector<Wait> waits;
  std::vector<Shown> retraces;
  std::uint64_t keyAt = 0;  // when Poll types a space (0: never)

  // The equaliser's lag: what each pull of the device took (on its thread)
  // and, at each retrace, the status the shown frame was drawn from.
  struct Pull {
    std::uint64_t at;  // monotonic microseconds as the device asked
    std::size_t frames;
  };
  struct Status {
    std::uint64_t at;  // monotonic microseconds once the frame was handed to the display
    std::uint64_t frame;
    std::uint64_t heard;  // the machine's idea of the frames heard by then
    std::array<std::uint8_t, music::kStatusBytes> status;
  };
  bool notePulls = false;
  bool noteShown = false;
  std::mutex pullsMutex;
  std::vector<Pull> pulls;
  std::vector<std::int16_t> pulled;
  std::vector<Status> shown;
  bool standIn = false;
  AudioSource standInSource;
  std::uint64_t standInHeard = 0;

 private:
  std::unique_ptr<pc::Backend> inner_;
};

Watched* g_watched = nullptr;
std::vector<std::pair<std::string, double>> g_figures;

void Figure(const std::string& name, double value) { g_figures.emplace_back(name, value); }

// Runs body for `seconds` of the machine's clock; notes its CPU share.
template <typename F>
void CostOver(double seconds, F body) {
  const std::uint64_t start = pc::clock::Now();
  const std::uint64_t end = start + static_cast<std::uint64_t>(seconds * 1e6);
  const double cpu = ProcessCpuSeconds();
  long n = 0;
  while (pc::clock::Now() < end) {
    body();
    ++n;
  }
  const double real = static_cast<double>(pc::clock::Now() - start) / 1e6;
  Figure("real_s", real);
  Figure("cpu_s", ProcessCpuSeconds() - cpu);
  Figure("cpu_percent", 100.0 * (ProcessCpuSeconds() - cpu) / real);
  Figure("count", static_cast<double>(n));
}

// Some text on the whole screen, so that a fade changes every cell.
void FillScreen() {
  std::uint8_t* page = pc::ColourTextPage();
  for (int i = 0; i < 2000; ++i) {
    page[2 * i] = static_cast<std::uint8_t>("MvT fades "[i % 10]);
    page[2 * i + 1] = static_cast<std::uint8_t>(1 + (i / 7) % 15);
  }
}

void Fades() {
  FillScreen();
  textui::HideCursor();
  for (int round = 1; round <= 3; ++round) {
    std::uint64_t t = pc::clock::Now();
    textui::FadeOut();
    Figure("fadeout_s", static_cast<double>(pc::clock::Now() - t) / 1e6);
    t = pc::clock::Now();
    textui::FadeIn();
    Figure("fadein_s", static_cast<double>(pc::clock::Now() - t) / 1e6);
  }
}

void Marquee() {
  FillScreen();
  // The marquee stops on a key: one is typed after 10 s.
  g_watched->keyAt = pc::clock::Now() + 10000000;
  textui::Marquee(1, 15, 79, "Marquee timing: one cell every 175 ms, measured against the clock ", 175, true, false);
}

void Frames(double seconds) {
  loader::StartIntro();
  g_watched->retraces.clear();
  const std::uint64_t end = pc::clock::Now() + static_cast<std::uint64_t>(seconds * 1e6);
  const double cpu = ProcessCpuSeconds();
  const std::uint64_t start = pc::clock::Now();
  while (pc::clock::Now() < end) loader::ScrollerFrame();
  const double real = static_cast<double>(pc::clock::Now() - start) / 1e6;
  Figure("cpu_percent", 100.0 * (ProcessCpuSeconds() - cpu) / real);
  const auto& r = g_watched->retraces;
  std::vector<double> periods;
  long late = 0, missed = 0;
  for (std::size_t i = 1; i < r.size(); ++i) {
    periods.push_back(static_cast<double>(r[i].at - r[i - 1].at) / 1e3);
    if (r[i].frame != r[i - 1].frame + 1) {
      ++late;
      missed += static_cast<long>(r[i].frame - r[i - 1].frame - 1);
    }
  }
  // What showing a frame took (drawing it, handing it over, the window's
  // events): a wait for the display server shows here.
  double showMean = 0, showWorst = 0;
  long showSlow = 0;
  for (const auto& shown : r) {
    const double ms = static_cast<double>(shown.took) / 1e3;
    showMean += ms / static_cast<double>(r.size());
    showWorst = std::max(showWorst, ms);
    if (ms > 2.0) ++showSlow;
  }
  Figure("show_ms_mean", showMean);
  Figure("show_ms_max", showWorst);
  Figure("show_over_2ms", static_cast<double>(showSlow));
  double mean = 0, var = 0, worst = 0;
  for (double p : periods) mean += p / static_cast<double>(periods.size());
  for (double p : periods) {
    var += (p - mean) * (p - mean) / static_cast<double>(periods.size());
    worst = std::max(worst, p);
  }
  Figure("frames", static_cast<double>(r.size()));
  Figure("period_ms_mean", mean);
  Figure("period_ms_stdev", std::sqrt(var));
  Figure("period_ms_max", worst);
  Figure("frames_late", static_cast<double>(late));
  Figure("frames_missed", static_cast<double>(missed));
  Figure("seconds", real);
  loader::ShutDownIntro();
}

// The first sample of timer tick k, as the player counts its ticks in samples.
std::uint64_t TickStart(std::uint64_t k, int rate) { return k * static_cast<std::uint64_t>(rate) * 10 / 182; }

std::string g_out;

void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  const auto u32 = [f](std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u32(1 | (2u << 16));  // PCM, stereo
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 4);
  u32(4 | (16u << 16));  // 4 bytes a frame, 16 bits a sample
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  std::fwrite(samples.data(), 2, samples.size(), f);  // the host is little-endian
  std::fclose(f);
}

// The loader's first scene for `seconds`, noting what the device was handed
// and what each retrace showed. Before it, the song is played once through
// a stand-in device, tick by tick, for the status record the loader reads
// while each tick is heard: the shown records then say which tick they are.
void Lag(double seconds) {
  const auto ticks = static_cast<std::uint64_t>((seconds + 20) * 18.2);
  g_watched->standIn = true;
  loader::StartMusic();
  const int rate = pc::audio::Rate();
  std::FILE* records = std::fopen((g_out + ".records").c_str(), "w");
  std::vector<std::int16_t> block;
  std::uint8_t status[music::kStatusBytes];
  for (std::uint64_t k = 0; k < ticks && records != nullptr; ++k) {
    const std::uint64_t start = TickStart(k, rate), frames = TickStart(k + 1, rate) - start;
    block.resize(2 * frames);
    g_watched->standInSource(block.data(), frames);
    g_watched->standInHeard = start;
    music::HscStatus(status);
    std::fprintf(records, "%llu %llu %s\n", static_cast<unsigned long long>(k), static_cast<unsigned long long>(start),
                 Hex(status, music::kStatusBytes).c_str());
  }
  if (records != nullptr) std::fclose(records);
  music::HscStop();
  g_watched->standIn = false;

  g_watched->notePulls = true;
  loader::StartIntro();
  g_watched->noteShown = true;
  const std::uint64_t end = pc::clock::Now() + static_cast<std::uint64_t>(seconds * 1e6);
  while (pc::clock::Now() < end) loader::ScrollerFrame();
  g_watched->noteShown = false;
  loader::ShutDownIntro();
  Figure("rate", rate);
  Figure("seconds", seconds);

  std::FILE* shown = std::fopen((g_out + ".shown").c_str(), "w");
  for (const auto& s : g_watched->shown) {
    if (shown == nullptr) break;
    std::fprintf(shown, "%llu %llu %llu %s\n", static_cast<unsigned long long>(s.at),
                 static_cast<unsigned long long>(s.frame), static_cast<unsigned long long>(s.heard),
                 Hex(s.status.data(), s.status.size()).c_str());
  }
  if (shown != nullptr) std::fclose(shown);
  std::lock_guard<std::mutex> lock(g_watched->pullsMutex);
  std::FILE* pulls = std::fopen((g_out + ".pulls").c_str(), "w");
  for (const auto& p : g_watched->pulls) {
    if (pulls == nullptr) break;
    std::fprintf(pulls, "%llu %zu\n", static_cast<unsigned long long>(p.at), p.frames);
  }
  if (pulls != nullptr) std::fclose(pulls);
  WriteWav(g_out + ".wav", g_watched->pulled, rate);
}

std::string g_mode;
double g_seconds = 60;

void Program() {
  if (g_mode == "delays") {
    CostOver(5, [] { pc::console::Delay(1); });
  } else if (g_mode == "retraces") {
    if (std::getenv("PC_BACKEND") != nullptr && std::string(std::getenv("PC_BACKEND")) == "window") vga::SetGraphicsMode();
    CostOver(5, [] { vga::WaitRetrace(); });
  } else if (g_mode == "dac") {
    vga::SetGraphicsMode();
    CostOver(5, [] {
      vga::WaitRetrace();
      static std::uint8_t shade = 0;
      ++shade;
      for (int e = 0; e < 180; ++e)
        vga::SetDacEntry(static_cast<std::uint8_t>(e), static_cast<std::uint8_t>((e + shade) & 63), 0, 0);
    });
  } else if (g_mode == "fades") {
    Fades();
  } else if (g_mode == "marquee") {
    Marquee();
  } else if (g_mode == "frames") {
    Frames(g_seconds);
  } else if (g_mode == "lag") {
    Lag(g_seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mvt_timing delays|retraces|dac|fades|marquee|frames|lag OUT [SECONDS]\n");
    return 2;
  }
  g_mode = argv[1];
  g_out = argv[2];
  if (argc > 3) g_seconds = std::atof(argv[3]);
  const char* backend = std::getenv("PC_BACKEND");
  const bool window = backend != nullptr && std::string(backend) == "window";
  std::unique_ptr<pc::Backend> inner;
  if (window) {
    pc::window::Settings settings = pc::window::ReadSettings();
    settings.name = "mvt_timing";
    inner = pc::window::Make(std::move(settings));
  } else {
    inner = pc::terminal::Make(pc::terminal::ReadSettings());
  }
  auto watched = std::make_unique<Watched>(std::move(inner));
  g_watched = watched.get();
  int code = 0;
  try {
    pc::Reset(std::move(watched));
    pc::CurrentBackend().Start();
    Program();
  } catch (const pc::ProgramEnd& end) {
    code = end.code;
  }
  pc::CurrentBackend().Stop();
  if (g_mode == "marquee") {
    // The marquee's delays are its steps: the time from one step's end to the next.
    const auto& w = g_watched->waits;
    double mean = 0, worst = 0, best = 1e9;
    long n = 0;
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (w[i].asked < 170000 || w[i - 1].asked < 170000) continue;
      const double step = static_cast<double>(w[i].end - w[i - 1].end) / 1e3;
      mean += step;
      worst = std::max(worst, step);
      best = std::min(best, step);
      ++n;
    }
    Figure("marquee_steps", static_cast<double>(n));
    Figure("marquee_step_ms_mean", n > 0 ? mean / static_cast<double>(n) : 0);
    Figure("marquee_step_ms_min", best);
    Figure("marquee_step_ms_max", worst);
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) return 1;
  for (const auto& [name, value] : g_figures) std::fprintf(out, "%s %.6f\n", name.c_str(), value);
  std::fclose(out);
  return code;
}
