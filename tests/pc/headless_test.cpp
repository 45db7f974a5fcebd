#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "pc/audio.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/settings.h"
#include "tests/support/scratch.h"
#include "tests/support/case_name.h"

namespace {

const pc::Description kSmall{.name = "small", .backend = "headless", .withoutHost = "run it headless"};

namespace fs = std::filesystem;
using pc::headless::ParseScript;
using pc::headless::ScriptItem;
using test_support::Env;
using test_support::TempDir;

struct KeyCase {
  const char* script;
  std::vector<std::pair<int, int>> keys;  // ascii, scan
};

class ScriptKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeys, ParseIntoCharactersAndScanCodes) {
  std::vector<std::pair<int, int>> got;
  for (const ScriptItem& item : ParseScript(GetParam().script)) got.emplace_back(item.key.ascii, item.key.scan);
  EXPECT_EQ(got, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptKeys,
    ::testing::Values(KeyCase{"ab", {{'a', 0}, {'b', 0}}},
                      KeyCase{"<Enter><esc><Tab><Backspace><lt>", {{13, 0}, {27, 0}, {9, 0}, {8, 0}, {'<', 0}}},
                      KeyCase{"<Up><Down><Left><Right>", {{0, 0x48}, {0, 0x50}, {0, 0x4B}, {0, 0x4D}}},
                      KeyCase{"<Home><End><Ins><Del><PgUp><PgDn>",
                              {{0, 0x47}, {0, 0x4F}, {0, 0x52}, {0, 0x53}, {0, 0x49}, {0, 0x51}}},
                      KeyCase{"<F1><F10><F11><F12><Ctrl-Left><Ctrl-Right>",
                              {{0, 0x3B}, {0, 0x44}, {0, 0x85}, {0, 0x86}, {0, 0x73}, {0, 0x74}}},
                      KeyCase{"<x7F><s3B>\n\t x", {{0x7F, 0}, {0, 0x3B}, {' ', 0}, {'x', 0}}},
                      KeyCase{"é░", {{0x82, 0}, {0xB0, 0}}}),
    [](const auto& test) {
      const std::string name = test_support::CaseName(test.param.script);
      return name.empty() ? "CodePage437Letters" : name;
    });

TEST(Script, TimesAreAbsoluteOrRelative) {
  const auto items = ParseScript("a<@2.5s>b<+175ms>c<snap mid>d");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].time, 0u);
  EXPECT_EQ(items[1].time, 2500000u);
  EXPECT_EQ(items[2].time, 2675000u);
  EXPECT_EQ(items[3].kind, ScriptItem::Kind::kSnapshot);
  EXPECT_EQ(items[3].name, "mid");
}

TEST(Script, BadScriptsSayWhatIsWrong) {
  for (const char* bad : {"<Foo>", "<", "<@fast>", "<@2h>", "<s4>", "€", "<snap a/b>", "<@1e300s>", "<@3600.1s>",
                          "<@nans>", "<@infs>", "<@-1s>", "<@ 2s>", "<@2 s>", "<@0x10s>", "<@3600s><+1ms>"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseScript(bad), pc::headless::ScriptError);
  }
}

TEST(Script, TheLatestTimeIsAnHour) {
  EXPECT_EQ(ParseScript("<@3599s><+1000ms>x").back().time, 3600000000u);
}

TEST(Headless, AskingForAKeyAfterTheScriptRanOutEndsTheRun) {
  pc::headless::Start("<@1s>k");
  EXPECT_EQ(pc::console::ReadKey(), 'k');
  try {
    pc::console::ReadKey();
    FAIL();
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, 3);
    EXPECT_NE(end.message.find("run out"), std::string::npos);
    EXPECT_NE(end.message.find("1.000 s"), std::string::npos) << end.message;
  }
  // A test for a key ends it too: nothing can ever come.
  pc::headless::Start("");
  EXPECT_THROW(pc::console::KeyPressed(), pc::ProgramEnd);
}

void SmallProgram() {
  pc::console::Write("hi");
  pc::console::ReadKey();
}

TEST(Headless, RunTakesItsSettingsFromTheEnvironmentAndWritesSnapshots) {
  const TempDir dir;
  Env env{{"PC_BACKEND", "headless"}, {"PC_KEYS", "<snap typed>x"}, {"PC_SNAPSHOT_DIR", dir.path().c_str()}};
  char name[] = "small";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(pc::Run(1, argv, kSmall, &SmallProgram), 0);
  std::ifstream snap(dir / "typed.txt");
  std::string first, second;
  std::getline(snap, first);
  std::getline(snap, second);
  EXPECT_EQ(first, "C:\\MVT>small");
  EXPECT_EQ(second, "hi");
  EXPECT_TRUE(fs::exists(dir / "final.bin"));

  env.Set("PC_KEYS", "<Bogus>");
  EXPECT_EQ(pc::Run(1, argv, kSmall, &SmallProgram), 2);
  env.Set("PC_BACKEND", "teletype");
  EXPECT_EQ(pc::Run(1, argv, kSmall, &SmallProgram), 2);
}

// A bad setting of the chosen backend is told before its host is missing;
// a missing host, with why and the program's own way out.
TEST(Headless, RunTellsABadSettingBeforeAMissingHost) {
  struct Case {
    const char* backend;
    const char* setting;  // nullptr: none set
    const char* value;
    std::string told;
  };
  const Case cases[] = {
      {"window", "PC_SCALE", "9", "small: setting PC_SCALE=\"9\""},
      {"window", nullptr, nullptr,
       "small: no display found (DISPLAY and WAYLAND_DISPLAY are not set); " + kSmall.withoutHost},
      {"terminal", "PC_COLOR", "24bit", "small: setting PC_COLOR=\"24bit\""},
      {"terminal", nullptr, nullptr, "small: standard "},
  };
  const Env noDisplay{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
  char name[] = "small";
  char* argv[] = {name, nullptr};
  for (const Case& c : cases) {
    Env env{{"PC_BACKEND", c.backend}};
    if (c.setting != nullptr) env.Set(c.setting, c.value);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pc::Run(1, argv, kSmall, &SmallProgram), 2) << c.told;
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.rfind(c.told, 0), 0u) << told;
  }
}

// A program of the window that may fall back to the terminal checks the
// settings of both, and with neither a display nor a terminal says why each
// was passed over.
TEST(Headless, AWindowProgramWithoutDisplayOrTerminalSaysSo) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run in a terminal, which it would take";
  pc::Description description = kSmall;
  description.backend = "window";
  description.withoutDisplay = "terminal";
  const Env noDisplay{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"PC_BACKEND", nullptr}};
  char name[] = "small";
  char* argv[] = {name, nullptr};
  for (const auto& [colour, told] :
       {std::pair<const char*, std::string>{nullptr,
                                            "small: no display found (DISPLAY and WAYLAND_DISPLAY are not set) and "
                                            "the terminal was passed over (standard "},
        {"24bit", "small: setting PC_COLOR=\"24bit\""}}) {
    Env env{{"PC_COLOR", colour}};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pc::Run(1, argv, description, &SmallProgram), 2) << told;
    const std::string got = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.rfind(told, 0), 0u) << got;
  }
}

// Without ffmpeg on PATH a video is numbered PNG frames: one for each
// 1/70 s of virtual time, the last screen held for a second, each showing
// the screen as it was when its frame began.
TEST(Headless, VideoWithoutFfmpegIsAPngFrameEverySeventiethOfASecond) {
  const TempDir dir;
  {
    const Env noFfmpeg{{"PATH", dir.path().c_str()}};  // a folder without ffmpeg
    pc::headless::Options options;
    options.videoPath = (dir / "run.mp4").string();
    pc::Reset(pc::headless::Make(options));
    pc::CurrentBackend().Start();
    pc::console::Delay(500);  // frames 0 to 35 begin meanwhile
    pc::console::Write("x");
    pc::console::Delay(500);
    pc::CurrentBackend().Finish(0);
    pc::CurrentBackend().Stop();
  }

  const fs::path frames = dir / "run-frames";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(frames)) count += entry.path().extension() == ".png";
  EXPECT_EQ(count, 141);
  const auto bytes = [&](const char* name) {
    std::ifstream in(frames / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // 34 and 35 fall in one phase of the cursor's blink; 36 shows the x.
  EXPECT_EQ(bytes("frame-000034.png"), bytes("frame-000035.png"));
  EXPECT_NE(bytes("frame-000035.png"), bytes("frame-000036.png"));
  EXPECT_FALSE(bytes("frame-000140.png").empty());
}

void SilentProgram() { pc::console::ReadKey(); }

// A window echoes the program's last write to the terminal when it closes:
// the DOS screen the machine lays out before the program starts is not one.
TEST(Headless, LastWrittenTextIsTheProgramsOwn) {
  struct Case {
    void (*program)();
    const char* text;
  };
  const Env env{{"PC_BACKEND", "headless"}, {"PC_KEYS", "x"}};
  char name[] = "small";
  char* argv[] = {name, nullptr};
  for (const Case& c : {Case{&SmallProgram, "hi"}, Case{&SilentProgram, ""}}) {
    EXPECT_EQ(pc::Run(1, argv, kSmall, c.program), 0);
    EXPECT_EQ(pc::host::LastWrittenText(), c.text);
  }
}

// Numbers in settings are digits alone: a blank on either side, a sign or a
// value beyond the largest is refused, the same way for every setting.
TEST(Settings, NumbersAreDigitsAlone) {
  using pc::settings::Number;
  EXPECT_EQ(Number("0", 8), 0u);
  EXPECT_EQ(Number("8", 8), 8u);
  EXPECT_EQ(Number("007", 8), 7u);
  EXPECT_EQ(Number("18446744073709551615", UINT64_MAX), UINT64_MAX);
  for (const char* bad : {"", " 2", "2 ", "\t2", "+2", "-1", "2.0", "9", "0x2", "18446744073709551616"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Number(bad, std::string_view(bad).size() == 20 ? UINT64_MAX : 8), std::nullopt);
  }
}

bool g_programRan = false;

// Sets the mode (a trace event), writes, plays a tenth of a second of sound
// and asks for a key.
void SoundProgram() {
  g_programRan = true;
  pc::SetVideoMode(3);
  pc::console::Write("hi");
  pc::audio::Open(pc::audio::kDefaultRate, [](std::int16_t* samples, std::size_t frames) {
    if (samples == nullptr) return;  // nobody hears them
    for (std::size_t i = 0; i < 2 * frames; ++i) samples[i] = static_cast<std::int16_t>(i * 37);
  });
  pc::console::Delay(100);
  pc::audio::Close();
  pc::console::ReadKey();
}

struct SettingsCase {
  std::vector<std::pair<const char*, const char*>> settings;  // "{dir}" stands for a fresh folder
  int code;
  std::vector<const char*> said;  // on standard error
  bool ran;                        // whether the program started
  const char* made = nullptr;      // a path that must exist afterwards
  const char* absent = nullptr;    // ... that must not
};

class RunSettings : public ::testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "blocked" / "final.bin");  // a folder where a snapshot file goes
    std::ofstream(dir_ / "file") << "x";
    std::ofstream(dir_ / "overlong.txt") << "C:\\>\xC0\x80\n";
  }
  std::string Expand(std::string text) const {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir_.path().string());
    return text;
  }
  const TempDir dir_;
  Env env_{{"PC_BACKEND", "headless"}, {"PC_KEYS", "x"}};
};

TEST_P(RunSettings, EndAsTheyShould) {
  const SettingsCase& c = GetParam();
  for (const auto& [name, value] : c.settings) env_.Set(name, Expand(value));
  char name[] = "small";
  char* argv[] = {name, nullptr};
  g_programRan = false;
  ::testing::internal::CaptureStderr();
  const int code = pc::Run(1, argv, kSmall, &SoundProgram);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, c.code) << said;
  for (const char* words : c.said) EXPECT_NE(said.find(Expand(words)), std::string::npos) << said;
  EXPECT_EQ(g_programRan, c.ran) << said;
  if (c.made != nullptr) {
    EXPECT_TRUE(fs::exists(Expand(c.made))) << c.made;
  }
  if (c.absent != nullptr) {
    EXPECT_FALSE(fs::exists(Expand(c.absent))) << c.absent;
  }
}

using S = SettingsCase;
INSTANTIATE_TEST_SUITE_P(
    Table, RunSettings,
    ::testing::Values(
        // Input files: a folder, an endless device, a missing file.
        S{{{"PC_KEYS", ""}, {"PC_KEYS_FILE", "{dir}"}}, 2, {"PC_KEYS_FILE", "not a readable file"}, false},
        S{{{"PC_KEYS", ""}, {"PC_KEYS_FILE", "/dev/zero"}}, 2, {"PC_KEYS_FILE", "at most 1048576 bytes"}, false},
        S{{{"PC_KEYS", ""}, {"PC_KEYS_FILE", "{dir}/none"}}, 2, {"PC_KEYS_FILE", "not a readable file"}, false},
        S{{{"PC_SCREEN", "{dir}"}}, 2, {"PC_SCREEN", "not a readable file"}, false},
        S{{{"PC_SCREEN", "/dev/zero"}}, 2, {"PC_SCREEN", "at most 65536 bytes"}, false},
        // Malformed UTF-8, at its byte.
        S{{{"PC_SCREEN", "{dir}/overlong.txt"}}, 2, {"PC_SCREEN", "UTF-8 (byte 4 is not)"}, false},
        S{{{"PC_KEYS", "ab\xED\xA0\x80"}}, 2, {"PC_KEYS", "at byte 2", "not UTF-8"}, false},
        S{{{"PC_KEYS", "abc\xE2\x82"}}, 2, {"PC_KEYS", "at byte 3", "truncated UTF-8"}, false},
        // Times out of range, at their byte.
        S{{{"PC_KEYS", "<@1e300s>x"}}, 2, {"PC_KEYS", "at byte 0", "out of range"}, false},
        S{{{"PC_KEYS", "ab<@9300000000000s>x"}}, 2, {"at byte 2", "out of range"}, false},
        S{{{"PC_KEYS", "<@1s><+3599s><+2s>x"}}, 2, {"at byte 13", "out of range"}, false},
        // Numbers: digits alone, within range.
        S{{{"PC_SNAPSHOT_FRAMES", "-1"}}, 2, {"PC_SNAPSHOT_FRAMES"}, false},
        S{{{"PC_SNAPSHOT_FRAMES", " 70"}}, 2, {"PC_SNAPSHOT_FRAMES"}, false},
        S{{{"PC_SNAPSHOT_FRAMES", "70 "}}, 2, {"PC_SNAPSHOT_FRAMES"}, false},
        S{{{"PC_SNAPSHOT_FRAMES", "70,"}}, 2, {"PC_SNAPSHOT_FRAMES"}, false},
        S{{{"PC_SNAPSHOT_FRAMES", "70,,700"}}, 2, {"PC_SNAPSHOT_FRAMES"}, false},
        S{{{"PC_SNAPSHOT_FRAMES", "18446744073709551616"}}, 2, {"PC_SNAPSHOT_FRAMES"}, false},
        S{{{"PC_SNAPSHOT_FRAMES", "0,18446744073709551615"}}, 0, {}, true},
        S{{{"PC_CURSOR", " 1,25"}}, 2, {"PC_CURSOR"}, false},
        S{{{"PC_CURSOR", "1,25 "}}, 2, {"PC_CURSOR"}, false},
        S{{{"PC_CURSOR", "1, 25"}}, 2, {"PC_CURSOR"}, false},
        S{{{"PC_CURSOR", "81,1"}}, 2, {"PC_CURSOR"}, false},
        S{{{"PC_CURSOR", "80,25"}}, 0, {}, true},
        // Output files: refused before the run when they cannot be made, a
        // failed write ends the run with exit 2.
        S{{{"PC_TRACE", "{dir}/none/trace.txt"}}, 2, {"PC_TRACE", "{dir}/none"}, false},
        S{{{"PC_TRACE", "/dev/full"}}, 2, {"PC_TRACE: cannot write /dev/full"}, true},
        S{{{"PC_WAV", "{dir}/none/music.wav"}}, 2, {"PC_WAV", "a file in a folder that exists"}, false},
        S{{{"PC_WAV", "{dir}"}}, 2, {"PC_WAV", "not a folder"}, false},
        S{{{"PC_WAV", "/dev/full"}}, 2, {"PC_WAV: cannot write /dev/full"}, true},
        S{{{"PC_VIDEO", "{dir}/none/run.mp4"}}, 2, {"PC_VIDEO", "{dir}/none"}, false, nullptr, "{dir}/none"},
        S{{{"PC_SNAPSHOT_DIR", "{dir}/file"}}, 2, {"PC_SNAPSHOT_DIR"}, false},
        S{{{"PC_SNAPSHOT_DIR", "{dir}/blocked"}}, 2, {"PC_SNAPSHOT_DIR: cannot write {dir}/blocked/final.bin"}, true},
        // Folder settings are made, before the files inside them are checked.
        S{{{"PC_SNAPSHOT_DIR", "{dir}/new/shots"}, {"PC_WAV", "{dir}/new/shots/music.wav"}}, 0, {}, true,
          "{dir}/new/shots/final.txt", nullptr},
        S{{{"PC_TRACE", "{dir}/trace.txt"}}, 0, {}, true, "{dir}/trace.txt"}),
    // Its number in the table (values alike but for spaces and commas are
    // different cases) and the setting it tries.
    [](const auto& test) {
      const std::string number = std::to_string(test.index);
      return std::string(2 - std::min<std::size_t>(2, number.size()), '0') + number + "_" +
             test.param.settings.back().first;
    });

// The WAV header tells the bytes of sound that follow it.
TEST(Headless, WavHeaderCountsTheSoundWritten) {
  const TempDir dir;
  const Env env{{"PC_BACKEND", "headless"}, {"PC_KEYS", "x"}, {"PC_WAV", (dir / "m.wav").c_str()}};
  char name[] = "small";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(pc::Run(1, argv, kSmall, &SoundProgram), 0);
  std::ifstream in(dir / "m.wav", std::ios::binary);
  const std::string wav(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(wav.size(), 44u);
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
  };
  EXPECT_EQ(le32(40), wav.size() - 44);
  EXPECT_EQ(le32(4), wav.size() - 8);
}

}  // namespace
