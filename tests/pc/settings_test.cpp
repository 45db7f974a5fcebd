// The machine's settings as Run takes them: every setting checked by the same
// rules whichever backend runs, before anything is drawn; the options the
// programs answer; messages that say where the fault is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "pc/headless/headless.h"
#include "pc/machine.h"
#include "pc/settings_table.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using test_support::Env;
using test_support::TempDir;

const pc::Description kSmall{.name = "small", .backend = "headless", .withoutHost = "run it headless"};

bool g_ran = false;
void Program() { g_ran = true; }

struct Ran {
  int code;
  std::string out, err;
};

// Run with these arguments (after the program's name) on the settings as they are.
Ran RunSmall(std::vector<std::string> arguments = {}, const pc::Description& description = kSmall) {
  std::vector<char*> argv;
  std::string name = "small";
  argv.push_back(name.data());
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  g_ran = false;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = pc::Run(static_cast<int>(argv.size() - 1), argv.data(), description, &Program);
  std::string err = ::testing::internal::GetCapturedStderr();
  return {code, ::testing::internal::GetCapturedStdout(), err};
}

// A value that is wrong for its setting; "{dir}" stands for a fresh folder.
struct BadValue {
  const char* setting;
  const char* value;
};
constexpr BadValue kBadValues[] = {
    {"PC_BACKEND", "teletype"},
    {"PC_KEYS", "<bogus"},
    {"PC_KEYS_FILE", "{dir}/missing"},
    {"PC_SNAPSHOT_DIR", "/dev/null/x"},
    {"PC_SNAPSHOT_FRAMES", "abc"},
    {"PC_WAV", "{dir}/missing/x.wav"},
    {"PC_VIDEO", "{dir}/missing/x.mp4"},
    {"PC_VIDEO", "/dev/null"},
    {"PC_TRACE", "{dir}/missing/trace.txt"},
    {"PC_SCREEN", "{dir}/missing"},
    {"PC_CURSOR", "0,0"},
    {"PC_COLOR", "bogus"},
    {"PC_ESCDELAY", "abc"},
    {"PC_PICTURE", "pixels"},
    {"PC_SCALE", "abc"},
    {"PC_SCREENSHOT_DIR", "/dev/null/x"},
    {"PC_OPL", "bogus"},
    {"PC_BACKEND", "door"},  // chosen by --door alone
    {"PC_DOOR_TELNET", "maybe"},
    {"PC_DOOR_FOLDER", "/dev/null/x"},
    {"PC_DOOR_IDLE", "0"},
    {"PC_DOOR_IDLE", "86401"},
};

class BadSetting : public ::testing::TestWithParam<std::tuple<const char*, BadValue>> {};

// Refused with exit code 2 before the program starts, naming the setting, on
// every backend: those it is not for as well.
TEST_P(BadSetting, IsRefusedOnEveryBackend) {
  const auto& [backend, bad] = GetParam();
  const TempDir dir;
  std::string value = bad.value;
  if (const std::size_t at = value.find("{dir}"); at != std::string::npos) value.replace(at, 5, dir.path().string());
  Env env{{"PC_BACKEND", backend}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
  env.Set(bad.setting, value);
  const Ran run = RunSmall();
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_FALSE(g_ran);
  EXPECT_EQ(run.err.rfind(std::string("small: setting ") + bad.setting, 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, BadSetting,
                         ::testing::Combine(::testing::Values("headless", "terminal", "window"),
                                            ::testing::ValuesIn(kBadValues)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param)) + "_" + std::get<1>(param.param).setting + "_" +
                                  std::to_string(param.index);
                         });

// The table above covers every setting the machine reads.
TEST(BadSetting, EverySettingHasACase) {
  std::set<std::string> covered;
  for (const BadValue& bad : kBadValues) covered.insert(bad.setting);
  for (const pc::settings::Setting& setting : pc::settings::Table()) EXPECT_TRUE(covered.count(setting.name)) << setting.name;
}

// A good value of a backend that does not run is checked, not acted on: no
// folder is made for it, no file is read or written.
TEST(Settings, OfABackendThatDoesNotRunAreLeftAlone) {
  const TempDir dir;
  const std::string fifo = (dir / "keys").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Env env{{"DISPLAY", nullptr},
          {"WAYLAND_DISPLAY", nullptr},
          {"PC_BACKEND", "terminal"},
          {"PC_SNAPSHOT_DIR", (dir / "shots/deeper").c_str()},
          {"PC_WAV", (dir / "shots/deeper/music.wav").c_str()},
          {"PC_KEYS_FILE", fifo.c_str()},  // a pipe nobody writes: reading it would wait for ever
          {"PC_SCREENSHOT_DIR", (dir / "pictures").c_str()},
          {"PC_VIDEO", (dir / "run.mp4").c_str()}};
  // No terminal here: the run ends for that, after the settings passed.
  const Ran run = RunSmall();
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err.find("setting"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "shots"));
  EXPECT_FALSE(fs::exists(dir / "pictures"));
  EXPECT_FALSE(fs::exists(dir / "run.mp4"));

  // Headless, the window's folder is not made either.
  env.Set("PC_BACKEND", "headless");
  env.Set("PC_KEYS_FILE", nullptr);
  env.Set("PC_VIDEO", nullptr);
  EXPECT_EQ(RunSmall().code, 0);
  EXPECT_TRUE(fs::exists(dir / "shots/deeper/final.txt"));
  EXPECT_FALSE(fs::exists(dir / "pictures"));
}

// A video goes into a plain file or a new one: a device is refused before a
// frames folder could be made beside it.
TEST(Settings, AVideoIsNeverWrittenBesideADevice) {
  const TempDir dir;
  for (const char* device : {"/dev/null", "/dev/full", "/dev/zero"}) {
    const Env env{{"PC_BACKEND", "headless"}, {"PC_VIDEO", device}, {"PATH", dir.path().c_str()}};
    const Ran run = RunSmall();
    EXPECT_EQ(run.code, 2) << device;
    EXPECT_NE(run.err.find("not a device"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(std::string(device) + "-frames")) << device;
  }
}

// A fault deep in a long key script is quoted where it is, not the whole
// script; a snapshot name too long for a file is refused as the script is read.
TEST(Settings, AKeyScriptFaultIsQuotedInItsPlace) {
  const std::string script = std::string(100000, 'a') + "<Bogus>" + std::string(50, 'b');
  const Env env{{"PC_BACKEND", "headless"}, {"PC_KEYS", script.c_str()}};
  const Ran run = RunSmall();
  EXPECT_EQ(run.code, 2);
  EXPECT_LT(run.err.size(), 200u) << run.err;
  EXPECT_NE(run.err.find("at byte 100000: unknown key <Bogus>"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": \"...aaaa"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("aaaa<Bogus>bbbb"), std::string::npos) << run.err;

  using pc::headless::Excerpt;
  EXPECT_EQ(Excerpt("ab<Bogus>\ncd", 2), "ab<Bogus>\\ncd");
  // Cut between characters, never inside one.
  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "\xE2\x96\x91";
  const std::string cut = Excerpt(wide + "x<Bad>", 61);
  EXPECT_EQ(cut.substr(0, 6), "...\xE2\x96\x91") << cut;

  const std::string longName = "<snap " + std::string(300, 'n') + ">";
  try {
    (void)pc::headless::ParseScript(longName);
    ADD_FAILURE() << "a 300-byte snapshot name accepted";
  } catch (const pc::headless::ScriptError& e) {
    EXPECT_NE(e.message.find("snapshot name of 300 bytes (at most 249)"), std::string::npos) << e.message;
  }
  EXPECT_NO_THROW(pc::headless::ParseScript("<snap " + std::string(pc::headless::kMaxSnapshotName, 'n') + ">"));
}

// --help and --version answer on standard output and run nothing; any other
// argument that begins with "-" is refused in one line; the rest are the
// program's. Settings, good or bad, do not matter to them.
TEST(Options, HelpVersionAndTheRest) {
  const Env env{{"PC_BACKEND", "headless"}, {"PC_KEYS", "<bogus"}, {"PC_OPL", "bogus"}};
  const Ran help = RunSmall({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_FALSE(g_ran);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: small\n", 0), 0u) << help.out;
  EXPECT_EQ(help.out.find('\x1b'), std::string::npos);
  EXPECT_NE(help.out.find("Ctrl-C pressed twice"), std::string::npos);
  EXPECT_NE(help.out.find("  PC_BACKEND=terminal|window|headless  "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("(default: headless)"), std::string::npos);
  // The music's settings belong to a program that plays it.
  EXPECT_EQ(help.out.find("PC_OPL"), std::string::npos);
  pc::Description music = kSmall;
  music.playsMusic = true;
  music.backend = "window";
  music.withoutDisplay = "terminal";
  const Ran musicHelp = RunSmall({"/#", "--help"}, music);
  EXPECT_NE(musicHelp.out.find("  PC_OPL=ym3812|nuked"), std::string::npos) << musicHelp.out;
  EXPECT_NE(musicHelp.out.find("(default: window with a display, else terminal)"), std::string::npos);

  const Ran version = RunSmall({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("small ") + MVT_VERSION + "\n");

  for (const char* bad : {"--bogus", "-h", "-", "--help=all"}) {
    const Ran refused = RunSmall({bad, "--help"});
    EXPECT_EQ(refused.code, 2) << bad;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, std::string("small: unknown option ") + bad +
                               "; small --help tells the arguments and settings it takes\n");
  }
  // Not an option: the program runs (on its settings, which are bad here).
  const Ran slash = RunSmall({"/#"});
  EXPECT_EQ(slash.err.rfind("small: setting PC_KEYS is not accepted", 0), 0u) << slash.err;
}

}  // namespace
