// The in-process figures: what a frame of each loader scene costs together
// with turning the rows of it that changed into window pixels, what a second of
// music costs, what memory costs after a sleep, how many bytes the terminal is
// sent for a marquee step and a fade step over the title screen, and how long
// a whole scripted appgen run takes on the headless machine.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "appgen/generator.h"
#include "appgen/screens.h"
#include "loader/assets.h"
#include "loader/flow.h"
#include "loader/scene_one.h"
#include "loader/scroller.h"
#include "loader/title_scene.h"
#include "music/hsc.h"
#include "pc/audio.h"
#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/image/image.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/shown.h"
#include "pc/terminal/screen.h"
#include "pc/window/layout.h"
#include "textui/direct_output.h"
#include "textui/line_editor.h"
#include "textui/screen_slots.h"
#include "textui/text_effects.h"
#include "vga/primitives.h"

namespace {

const pc::Description kAppgen{.name = "appgen", .backend = "headless"};

// What the window backend does with a retrace in mode 13h: the shown state
// takes the display state, and the rows it finds changed go from the frame
// and its colours straight into the picture's area of a window of the given
// size, in one pass (0: no window, the rows drawn as 320 x 200 pixels).
struct WindowPixels {
  explicit WindowPixels(int windowWidth)
      : width(windowWidth), height(windowWidth * 3 / 4),
        window(static_cast<std::size_t>(std::max(1, width * height))) {}

  void Convert() {
    pc::display::Look(look);
    shown.Take(look, false, update);
    const pc::image::Colours colours = pc::image::DacColours(shown.Dac());
    if (update.whole) update.rows.assign(1, {0, pc::image::kFrameHeight});
    const pc::window::Area area = pc::window::PictureArea(width, height);
    for (const pc::window::Rows& run : update.rows) {
      if (width > 0) {
        pc::window::ScaleFrameRowsInto(shown.Frame(), colours, window.data(), static_cast<std::size_t>(width), area,
                                       run.first, run.end);
      } else {
        pc::image::DrawFrameRows(shown.Frame(), colours, picture.data(), pc::image::kFrameWidth, run.first, run.end);
      }
    }
    benchmark::DoNotOptimize(window.data());
  }

  int width, height;
  pc::display::State look;
  pc::display::Shown shown;
  pc::display::Change update;
  std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(pc::image::kFrameWidth * pc::image::kFrameHeight);
  std::vector<std::uint32_t> window;
};

void FrameCounters(benchmark::State& state) {
  state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()));
}

// The first scene without its music: bars, equaliser, scroller step, the
// retrace (virtual), and the conversion.
void SceneOneFrame(benchmark::State& state) {
  pc::headless::Start();
  vga::SetGraphicsMode();
  loader::InitScroller();
  loader::ClearBarEntries();
  loader::SetSceneOnePalette();
  loader::DrawBarBackdrop();
  loader::FrameCount = 0;
  WindowPixels pixels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    loader::ScrollerFrame();
    pixels.Convert();
  }
  FrameCounters(state);
}
BENCHMARK(SceneOneFrame)->Arg(0)->Arg(640)->Arg(960)->Unit(benchmark::kMicrosecond);

double ThreadSeconds();

// The same frames as the loop makes them: each after a pause of a frame
// (the retrace wait), the figure the thread's CPU time for the frame alone.
// Against SceneOneFrame: what waking once a frame costs the same work here.
void SceneOneFrameInLoop(benchmark::State& state) {
  pc::headless::Start();
  vga::SetGraphicsMode();
  loader::InitScroller();
  loader::ClearBarEntries();
  loader::SetSceneOnePalette();
  loader::DrawBarBackdrop();
  loader::FrameCount = 0;
  WindowPixels pixels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    usleep(static_cast<useconds_t>(pc::clock::kFrameMicros));
    const double before = ThreadSeconds();
    loader::ScrollerFrame();
    pixels.Convert();
    state.SetIterationTime(ThreadSeconds() - before);
  }
  FrameCounters(state);
}
BENCHMARK(SceneOneFrameInLoop)->Arg(640)->UseManualTime()->Iterations(140)->Unit(benchmark::kMicrosecond);

// The second scene after its logo has zoomed in: one gradient cycle, the
// retrace, and the conversion.
void TitleSceneFrame(benchmark::State& state) {
  pc::headless::Start();
  vga::SetGraphicsMode();
  loader::ClearBarEntries();
  loader::ClearTitleEntries();
  loader::DrawTitleBackdrop();
  loader::RevealTitleGradient();
  loader::DrawLogo(5);
  WindowPixels pixels(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    loader::CycleTitleGradient();
    vga::WaitRetrace();
    pixels.Convert();
  }
  FrameCounters(state);
}
BENCHMARK(TitleSceneFrame)->Arg(0)->Arg(640)->Arg(960)->Unit(benchmark::kMicrosecond);

// One second of the song: the player's ticks and the OPL emulation at its
// native rate, pulled by the machine as virtual time passes; on the default
// emulation, and on the one PC_OPL=nuked chooses. A recorder that keeps
// nothing stands for a listener: without one the machine has no samples made.
void MusicSecond(benchmark::State& state, const char* emulation) {
  setenv("PC_OPL", emulation, 1);
  pc::headless::Start();
  pc::host::SetAudioRecorder([](const std::int16_t*, std::size_t, int) {});
  music::HscStart(mvt::data::SongData, mvt::data::SongDataSize);
  for (auto _ : state) pc::clock::WaitUntil(pc::clock::Now() + 1000000);
  music::HscStop();
  unsetenv("PC_OPL");
}
BENCHMARK_CAPTURE(MusicSecond, ym3812, "ym3812")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MusicSecond, nuked, "nuked")->Unit(benchmark::kMillisecond);

// The CPU time this thread has taken, in seconds: what a burst of work costs,
// without the sleeps between bursts.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The same second rendered in bursts, each after a pause as long as it
// plays: 1, 3 or 6 display frames' worth. The figure is the thread's CPU time
// for the rendering alone: what the work costs on this machine when it
// comes in bursts (the machine renders a device's block of 8,192 frames,
// some 11 display frames, at a time).
void MusicSecondInFrames(benchmark::State& state, const char* emulation) {
  setenv("PC_OPL", emulation, 1);
  pc::headless::Start();
  pc::host::SetAudioRecorder([](const std::int16_t*, std::size_t, int) {});
  music::HscStart(mvt::data::SongData, mvt::data::SongDataSize);
  const std::uint64_t blockMicros = pc::clock::kFrameMicros * static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    double spent = 0;
    for (std::uint64_t played = 0; played < 1000000; played += blockMicros) {
      usleep(static_cast<useconds_t>(blockMicros));
      const double before = ThreadSeconds();
      pc::clock::WaitUntil(pc::clock::Now() + blockMicros);
      spent += ThreadSeconds() - before;
    }
    state.SetIterationTime(spent);
  }
  music::HscStop();
  unsetenv("PC_OPL");
}
BENCHMARK_CAPTURE(MusicSecondInFrames, ym3812, "ym3812")->Arg(1)->Arg(3)->Arg(6)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MusicSecondInFrames, nuked, "nuked")->Arg(1)->Arg(3)->Arg(6)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// What this machine charges for memory that sat through a sleep: one read of
// each cache line of a table in a scattered order, as an emulator's table
// lookups go, right after a sleep as long as a sound block plays, or back to
// back. Where the caches keep the table through the sleep the two are alike;
// where they do not, every wake-up pays its whole working set again, whatever
// the program does with it.
void TableReadAfterSleep(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0)) * 1024;
  const bool slept = state.range(1) != 0;
  std::vector<std::uint64_t> table(bytes / sizeof(std::uint64_t));
  std::iota(table.begin(), table.end(), std::uint64_t{1});
  constexpr std::size_t kLine = 64 / sizeof(std::uint64_t);
  std::vector<std::uint32_t> order(table.size() / kLine);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i * kLine);
  std::shuffle(order.begin(), order.end(), std::minstd_rand(1));
  for (auto _ : state) {
    if (slept) usleep(93000);
    const double before = ThreadSeconds();
    std::uint64_t sum = 0;
    for (const std::uint32_t i : order) sum += table[i];
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(ThreadSeconds() - before);
  }
}
BENCHMARK(TableReadAfterSleep)
    ->ArgsProduct({{16, 256, 1024}, {0, 1}})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

// The headless machine with the terminal's encoder watching: after every
// wait, the screen is composed and encoded as the terminal backend does at
// its refreshes, and the bytes are kept with the phase they belong to.
class Watched final : public pc::Backend {
 public:
  Watched(std::unique_ptr<pc::Backend> inner, pc::terminal::ColourMode mode)
      : inner_(std::move(inner)), encoder_(mode) {}

  void Start() override { inner_->Start(); }
  void Stop() override { inner_->Stop(); }
  std::uint64_t Now() override { return inner_->Now(); }
  void Poll() override { inner_->Poll(); }
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    inner_->WaitUntil(t, wakeOnKey);
    const std::size_t n = Refresh();
    if (n > 0 && phase != nullptr) phase->push_back(n);
  }

  std::size_t Refresh() {
    pc::terminal::Screen screen;
    pc::terminal::ComposeText(screen, pc::ColourTextPage(), pc::Dac(), false, pc::BlinkEnabled(), encoder_.mode());
    std::string out;
    encoder_.Encode(screen, out);
    return out.size();
  }
  std::size_t FullRedraw() {
    encoder_.Invalidate();
    return Refresh();
  }

  std::vector<std::size_t>* phase = nullptr;

 private:
  std::unique_ptr<pc::Backend> inner_;
  pc::terminal::Encoder encoder_;
};

double Mean(const std::vector<std::size_t>& v) {
  if (v.empty()) return 0.0;
  return static_cast<double>(std::accumulate(v.begin(), v.end(), std::size_t{0})) / static_cast<double>(v.size());
}
double Max(const std::vector<std::size_t>& v) {
  return v.empty() ? 0.0 : static_cast<double>(*std::max_element(v.begin(), v.end()));
}

// The title screen as appgen shows it, in 24-bit colour: the bytes of each
// fade-in step, of each marquee step (a key ends the marquee after 5 s), and
// of a full redraw of the screen once it is in.
void TerminalRefreshBytes(benchmark::State& state) {
  std::vector<std::size_t> fade, marquee;
  std::size_t full = 0;
  for (auto _ : state) {
    fade.clear();
    marquee.clear();
    pc::headless::Options options;
    options.keys = "<@8s>x";
    auto watched = std::make_unique<Watched>(pc::headless::Make(options), pc::terminal::ColourMode::kTrueColour);
    Watched* w = watched.get();
    pc::Reset(std::move(watched));
    w->Start();
    textui::DetectAdapter();
    textui::HideCursor();
    textui::FadeOut();
    const auto title = appgen::TitleScreen();
    std::copy(title.begin(), title.end(), pc::ColourTextPage());
    w->phase = &fade;
    textui::FadeIn();
    w->Refresh();
    full = w->FullRedraw();
    w->phase = &marquee;
    textui::Marquee(1, 15, 79, appgen::kMarqueeTitle, 175, true, false);
    w->phase = nullptr;
  }
  state.counters["fade_step_bytes_mean"] = Mean(fade);
  state.counters["fade_step_bytes_max"] = Max(fade);
  state.counters["fade_steps"] = static_cast<double>(fade.size());
  state.counters["full_redraw_bytes"] = static_cast<double>(full);
  state.counters["marquee_step_bytes_mean"] = Mean(marquee);
  state.counters["marquee_step_bytes_max"] = Max(marquee);
  state.counters["marquee_steps"] = static_cast<double>(marquee.size());
}
BENCHMARK(TerminalRefreshBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A key script with its "@include NAME" lines expanded.
std::string KeyScript(const std::string& name) {
  std::ifstream in(std::string(APPGEN_KEYS_DIR) + "/" + name);
  if (!in) std::abort();
  std::string script;
  for (std::string line; std::getline(in, line);) script += line.rfind("@include ", 0) == 0 ? KeyScript(line.substr(9)) : line + "\n";
  return script;
}

void AppgenMain() {
  textui::DetectAdapter();
  appgen::RunGenerator();
}

// The whole program as the binary runs it, on the headless machine, through
// every role of the menu, in a scratch directory.
void AppgenEveryRole(benchmark::State& state) {
  const std::string keys = KeyScript("every_role.keys");
  const auto dir = std::filesystem::temp_directory_path() / ("mvt-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  setenv("PC_BACKEND", "headless", 1);
  setenv("PC_KEYS", keys.c_str(), 1);
  char name[] = "appgen";
  char* argv[] = {name, nullptr};
  for (auto _ : state) {
    if (pc::Run(1, argv, kAppgen, &AppgenMain) != 0) state.SkipWithError("the run did not end with 0");
  }
  unsetenv("PC_KEYS");
  unsetenv("PC_BACKEND");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(AppgenEveryRole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
