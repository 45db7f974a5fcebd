// Whether the terminal backend plays the sound: through the sound module
// where the output is the viewer's and the module opens a device; else the
// machine pulls the samples itself (silent). Over SSH only an output chosen
// by name counts.
#include <gtest/gtest.h>
#include <array>
#include <memory>

#include "pc/sound/sound.h"
#include "pc/terminal/terminal.h"
#include "tests/support/scratch.h"
#include "tests/support/case_name.h"

namespace {

// A stand-in for the module: counts what the backend asks of it.
struct FakeDevices {
  bool loads = true;  // whether the module loads
  bool opens = true;  // whether its device opens
  int made = 0, opened = 0, closed = 0;
};
FakeDevices g_fake;

class FakeDevice final : public pc::sound::Device {
 public:
  bool Open(int rate, const pc::Backend::AudioSource& source) override {
    (void)rate;
    (void)source;
    ++g_fake.opened;
    return g_fake.opens;
  }
  void Close() override { ++g_fake.closed; }
  std::uint64_t FramesPlayed() override { return 1234; }
};

const pc::sound::Module* FakeModule() {
  static const pc::sound::Module module{[]() -> std::unique_ptr<pc::sound::Device> {
    ++g_fake.made;
    return std::make_unique<FakeDevice>();
  }};
  return g_fake.loads ? &module : nullptr;
}

constexpr std::array<const char*, 4> kNames = {"SSH_CONNECTION", "SSH_CLIENT", "SDL_AUDIODRIVER", "PULSE_SERVER"};

struct Case {
  const char* what;
  std::array<const char*, 4> set;  // SSH_CONNECTION, SSH_CLIENT, SDL_AUDIODRIVER, PULSE_SERVER; nullptr unset
  bool here;    // SoundHere(): the output is the viewer's
  bool loads, opens;
  bool played;  // what OpenAudio says
};

class TerminalSound : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    env_.Set("TERM", "xterm-256color");
    const Case& c = GetParam();
    for (std::size_t i = 0; i < c.set.size(); ++i) env_.Set(kNames[i], c.set[i]);
    g_fake = FakeDevices{c.loads, c.opens};
  }
  test_support::Env env_;
};

TEST_P(TerminalSound, PlaysWhereTheViewerHearsIt) {
  const Case& c = GetParam();
  EXPECT_EQ(pc::terminal::SoundHere(), c.here) << c.what;
  const bool asked = c.here && c.loads;  // the module's device made and opened
  pc::terminal::Settings settings = pc::terminal::ReadSettings();
  settings.soundModule = &FakeModule;
  {
    auto backend = pc::terminal::Make(settings);
    EXPECT_EQ(backend->OpenAudio(49716, [](std::int16_t*, std::size_t) {}), c.played) << c.what;
    EXPECT_EQ(g_fake.made, asked ? 1 : 0) << c.what;
    EXPECT_EQ(g_fake.opened, asked ? 1 : 0) << c.what;
    EXPECT_EQ(backend->AudioFramesPlayed(), c.played ? 1234u : 0u) << c.what;
    backend->CloseAudio();
    EXPECT_EQ(g_fake.closed, c.played ? 1 : 0) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TerminalSound,
    ::testing::Values(
        Case{"here, a device", {nullptr, nullptr, nullptr, nullptr}, true, true, true, true},
        Case{"here, no device", {nullptr, nullptr, nullptr, nullptr}, true, true, false, false},
        Case{"here, no module", {nullptr, nullptr, nullptr, nullptr}, true, false, true, false},
        Case{"over SSH", {"10.0.0.2 50000 10.0.0.1 22", nullptr, nullptr, nullptr}, false, true, true, false},
        Case{"over SSH, an old client", {nullptr, "10.0.0.2 50000 22", nullptr, nullptr}, false, true, true, false},
        Case{"over SSH, an output named", {"10.0.0.2 50000 10.0.0.1 22", nullptr, "pulseaudio", nullptr}, true, true,
             true, true},
        Case{"over SSH, a forwarded server", {"10.0.0.2 50000 10.0.0.1 22", nullptr, nullptr, "tcp:localhost:4713"},
             true, true, true, true},
        Case{"set but empty", {"", "", nullptr, nullptr}, true, true, true, true}),
    [](const auto& test) { return test_support::CaseName(test.param.what); });

// Without a module given (a build without the window's libraries) the
// terminal runs silent.
TEST(TerminalSoundModule, NoneGivenIsSilent) {
  const test_support::Env env{{"TERM", "xterm-256color"}};
  auto backend = pc::terminal::Make(pc::terminal::Settings{});
  EXPECT_FALSE(backend->OpenAudio(49716, [](std::int16_t*, std::size_t) {}));
  EXPECT_EQ(backend->AudioFramesPlayed(), 0u);
}

}  // namespace
