// The four operations on the headless machine: the music ticks as virtual
// time passes, the status record shows the channels, the fade and the stop.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "music/hsc.h"
#include "pc/audio.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"

namespace music {
namespace {

using Status = std::array<std::uint8_t, kStatusBytes>;

class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(MVT_SONG_FILE, std::ios::binary);
    song.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(song.size(), 2740u);
    pc::headless::Start();
    pc::host::SetAudioRecorder([this](const std::int16_t* s, std::size_t frames, int) {
      samples.insert(samples.end(), s, s + 2 * frames);
    });
  }
  void TearDown() override { HscStop(); }

  static Status Read() {
    Status status{};
    HscStatus(status.data());
    return status;
  }
  static int Level(const Status& status, int ch) { return status[kLevelsOffset + ch]; }

  // Loudness in dB (full scale 0) of the recorded samples from `from` to `to`
  // seconds.
  double Loudness(double from, double to) const {
    const auto first = static_cast<std::size_t>(from * pc::audio::kDefaultRate) * 2;
    const auto last = static_cast<std::size_t>(to * pc::audio::kDefaultRate) * 2;
    double sum = 0;
    for (std::size_t i = first; i < last && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / double(last - first) / (32768.0 * 32768.0) + 1e-30);
  }

  // Recorded samples at full scale, either way.
  std::size_t FullScale() const {
    std::size_t n = 0;
    for (std::int16_t s : samples) n += s == 32767 || s == -32768;
    return n;
  }
  double Mean() const {
    double sum = 0;
    for (std::int16_t s : samples) sum += s;
    return samples.empty() ? 0 : sum / double(samples.size());
  }

  std::vector<std::uint8_t> song;
  std::vector<std::int16_t> samples;
};

TEST_F(Player, StartsWithNothingToShowThenEveryChannelLightsUp) {
  HscStart(song.data(), song.size());
  Status status = Read();
  EXPECT_EQ(status[kPlayingOffset], 1);
  for (int ch = 0; ch < 9; ++ch) EXPECT_EQ(Level(status, ch), kNoLevel) << ch;
  EXPECT_TRUE(pc::audio::IsOpen());

  // Look once a frame, as the first scene does, for one pass of the song.
  std::array<bool, 9> shown{};
  for (int frame = 0; frame < 500; ++frame) {
    pc::console::Delay(14);
    status = Read();
    for (int ch = 0; ch < 9; ++ch) {
      const int level = Level(status, ch);
      EXPECT_TRUE(level <= 15 || level == kNoLevel) << "channel " << ch << " level " << level;
      if (level != kNoLevel) shown[ch] = true;
    }
  }
  for (int ch = 0; ch < 9; ++ch) EXPECT_TRUE(shown[ch]) << "channel " << ch + 1 << " never showed";
  EXPECT_GT(Loudness(0, 7), -30.0);
}

// One pass of the song: 64 rows at two ticks a row.
constexpr int kPassMs = 7033;

// PC_OPL switches the timbre, not the loudness: over a pass both emulations
// are within 1 dB, neither reaches full scale, and neither carries direct
// current.
TEST_F(Player, BothEmulationsPlayTheSongEquallyLoud) {
  double loudness[2] = {};
  int i = 0;
  for (const char* emulation : {"ym3812", "nuked"}) {
    setenv("PC_OPL", emulation, 1);
    samples.clear();
    HscStart(song.data(), song.size());
    pc::console::Delay(kPassMs);
    HscStop();
    loudness[i++] = Loudness(0, kPassMs / 1000.0);
    EXPECT_EQ(FullScale(), 0u) << emulation;
    EXPECT_NEAR(Mean(), 0.0, 10.0) << emulation;
  }
  unsetenv("PC_OPL");
  EXPECT_GT(loudness[0], -25.0);
  EXPECT_NEAR(loudness[0], loudness[1], 1.0);
}

// Over ten passes the default emulation never reaches full scale (where its
// loud voices meet), and its mean stays at the centre line.
TEST_F(Player, TenPassesStayClearOfFullScaleAndCentred) {
  HscStart(song.data(), song.size());
  pc::console::Delay(10 * kPassMs);
  HscStop();
  ASSERT_GE(samples.size(), 2u * 10 * kPassMs * 49u);
  EXPECT_EQ(FullScale(), 0u);
  EXPECT_NEAR(Mean(), 0.0, 10.0);
}

TEST_F(Player, TicksAtEighteenPointTwoAHertzOfSamples) {
  HscStart(song.data(), song.size());
  // 9.99 s hold 182 ticks: rows 0 to 90 at two ticks a row, so row 91 of
  // the looping 64 is next.
  pc::console::Delay(9990);
  const Status status = Read();
  EXPECT_EQ(status[kSpeedOffset], 2);
  EXPECT_EQ(status[kRowOffset], 91 % 64);
}

TEST_F(Player, FadeTakesSixtyThreeTicksAndPlaysOn) {
  HscStart(song.data(), song.size());
  pc::console::Delay(2000);
  HscFade();
  pc::console::Delay(1000);  // 18 ticks
  Status status = Read();
  EXPECT_GE(status[kFadeOffset], 17);
  EXPECT_LE(status[kFadeOffset], 19);
  pc::console::Delay(3000);
  status = Read();
  EXPECT_EQ(status[kFadeOffset], 63);
  // Still playing: the song moves on and the levels still follow its notes.
  const int row = status[kRowOffset];
  bool lit = false;
  for (int frame = 0; frame < 70; ++frame) {
    pc::console::Delay(14);
    const Status later = Read();
    for (int ch = 0; ch < 9; ++ch) lit = lit || Level(later, ch) != kNoLevel;
  }
  EXPECT_NE(Read()[kRowOffset], row);
  EXPECT_TRUE(lit);
  EXPECT_LT(Loudness(5.0, 7.0) - Loudness(0.0, 2.0), -40.0);
}

TEST_F(Player, StopEndsTheTicksAndClosesTheSound) {
  HscStart(song.data(), song.size());
  pc::console::Delay(500);
  HscStop();
  EXPECT_FALSE(pc::audio::IsOpen());
  const Status stopped = Read();
  EXPECT_EQ(stopped[kPlayingOffset], 0);
  const std::size_t recorded = samples.size();
  pc::console::Delay(2000);
  EXPECT_EQ(Read(), stopped) << "no more ticks";
  EXPECT_EQ(samples.size(), recorded);
  HscStop();  // not playing: nothing happens

  // Started again, it begins afresh.
  HscStart(song.data(), song.size());
  const Status restarted = Read();
  for (int ch = 0; ch < 9; ++ch) EXPECT_EQ(Level(restarted, ch), kNoLevel);
  EXPECT_EQ(restarted[kRowOffset], 0);
}

// Without a recorder nobody hears the samples and the chip renders none; the
// status the loader shows (the levels, the order and row, the fade) is the
// same frame for frame as when every sample is made.
TEST_F(Player, StatusIsTheSameWhetherOrNotSamplesAreMade) {
  std::vector<Status> seen[2];
  for (int made = 1; made >= 0; --made) {
    if (!made) pc::host::SetAudioRecorder(nullptr);
    HscStart(song.data(), song.size());
    for (int frame = 0; frame < 800; ++frame) {
      if (frame == 500) HscFade();
      pc::console::Delay(14);
      seen[made].push_back(Read());
    }
    HscStop();
  }
  ASSERT_EQ(seen[0].size(), seen[1].size());
  for (std::size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[0][i], seen[1][i]) << "frame " << i;
  EXPECT_EQ(seen[0].back()[kFadeOffset], 63);
  EXPECT_FALSE(samples.empty());
}

// The banner is written with a line end only when "/#" is the last argument.
struct BannerCase {
  std::vector<std::string> args;
  bool shown;
};

class Banner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(Banner, OnlyWithTheSwitchLast) {
  pc::headless::Start();
  std::vector<std::string> args = {"loader"};
  for (const auto& a : GetParam().args) args.push_back(a);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  pc::host::SetArguments(static_cast<int>(argv.size()), argv.data());

  HscStartup();
  const std::uint8_t* text = pc::ColourTextPage();
  if (GetParam().shown) {
    EXPECT_EQ(pc::console::WhereY(), 2);
    EXPECT_EQ(pc::console::WhereX(), 1);
    EXPECT_NE(text[0], ' ');
  } else {
    EXPECT_EQ(pc::console::WhereY(), 1);
    EXPECT_EQ(pc::console::WhereX(), 1);
  }
}

// The banner names the emulation; an unknown one ends the program at start-up.
TEST(Emulation, ChosenBySettingAndNamedInTheBanner) {
  for (const auto& [value, name] : {std::pair{"", "YM3812 emulation from MAME"}, std::pair{"ym3812", "YM3812"},
                                     std::pair{"nuked", "Nuked OPL3 in OPL2 mode"}}) {
    const test_support::Env env{{"PC_OPL", value}};
    pc::headless::Start();
    std::string loader = "loader", banner = "/#";
    char* argv[] = {loader.data(), banner.data()};
    pc::host::SetArguments(2, argv);
    HscStartup();
    std::string row(80, ' ');
    for (int x = 0; x < 80; ++x) row[x] = static_cast<char>(pc::ColourTextPage()[2 * x]);
    EXPECT_NE(row.find(name), std::string::npos) << row;
  }
  const test_support::Env env{{"PC_OPL", "opl3"}};
  try {
    HscStartup();
    ADD_FAILURE() << "PC_OPL=opl3 accepted";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, 2);
    EXPECT_NE(end.message.find("ym3812 or nuked"), std::string::npos) << end.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Banner,
                         ::testing::Values(BannerCase{{}, false}, BannerCase{{"/#"}, true},
                                           BannerCase{{"x", "/#"}, true}, BannerCase{{"/#", "x"}, false},
                                           BannerCase{{"/#x"}, false}),
                         [](const auto& test) {
                           std::string name = "Arguments";
                           for (const std::string& arg : test.param.args) {
                             name += "_" + (arg == "/#" ? std::string("Switch") : test_support::CaseName(arg));
                           }
                           return test.param.args.empty() ? std::string("NoArguments") : name;
                         });

}  // namespace
}  // namespace music
