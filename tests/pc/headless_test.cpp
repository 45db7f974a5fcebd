#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/console.h"
#include "pc/detail.h"
#include "pc/headless/headless.h"
#include "pc/machine.h"

namespace {

using pc::headless::ParseScript;
using pc::headless::ScriptItem;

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
                      KeyCase{"é░", {{0x82, 0}, {0xB0, 0}}}));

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
  for (const char* bad : {"<Foo>", "<", "<@fast>", "<@2h>", "<s4>", "€", "<snap a/b>"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseScript(bad), pc::headless::ScriptError);
  }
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
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pc-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ::setenv("PC_BACKEND", "headless", 1);
  ::setenv("PC_KEYS", "<snap typed>x", 1);
  ::setenv("PC_SNAPSHOT_DIR", dir.c_str(), 1);
  char name[] = "appgen";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(pc::Run(1, argv, pc::Program::kAppgen, &SmallProgram), 0);
  std::ifstream snap(dir / "typed.txt");
  std::string first, second;
  std::getline(snap, first);
  std::getline(snap, second);
  EXPECT_EQ(first, "C:\\MVT>appgen");
  EXPECT_EQ(second, "hi");
  EXPECT_TRUE(fs::exists(dir / "final.bin"));

  ::setenv("PC_KEYS", "<Bogus>", 1);
  EXPECT_EQ(pc::Run(1, argv, pc::Program::kAppgen, &SmallProgram), 2);
  ::setenv("PC_BACKEND", "teletype", 1);
  EXPECT_EQ(pc::Run(1, argv, pc::Program::kAppgen, &SmallProgram), 2);
  ::unsetenv("PC_BACKEND");
  ::unsetenv("PC_KEYS");
  ::unsetenv("PC_SNAPSHOT_DIR");
  fs::remove_all(dir);
}

// Without ffmpeg on PATH a video is numbered PNG frames: one for each
// 1/70 s of virtual time, the last screen held for a second, each showing
// the screen as it was when its frame began.
TEST(Headless, VideoWithoutFfmpegIsAPngFrameEverySeventiethOfASecond) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pc-video-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* path = std::getenv("PATH");
  const std::string savedPath = path != nullptr ? path : "";
  ::setenv("PATH", dir.c_str(), 1);  // a folder without ffmpeg
  pc::headless::Options options;
  options.videoPath = (dir / "run.mp4").string();
  pc::Reset(pc::headless::Make(options));
  pc::CurrentBackend().Start();
  pc::console::Delay(500);  // frames 0 to 35 begin meanwhile
  pc::console::Write("x");
  pc::console::Delay(500);
  pc::CurrentBackend().Finish(0);
  pc::CurrentBackend().Stop();
  ::setenv("PATH", savedPath.c_str(), 1);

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
  fs::remove_all(dir);
}

void SilentProgram() { pc::console::ReadKey(); }

// A window echoes the program's last write to the terminal when it closes:
// the DOS screen the machine lays out before the program starts is not one.
TEST(Headless, LastWrittenTextIsTheProgramsOwn) {
  struct Case {
    void (*program)();
    const char* text;
  };
  ::setenv("PC_BACKEND", "headless", 1);
  ::setenv("PC_KEYS", "x", 1);
  char name[] = "appgen";
  char* argv[] = {name, nullptr};
  for (const Case& c : {Case{&SmallProgram, "hi"}, Case{&SilentProgram, ""}}) {
    EXPECT_EQ(pc::Run(1, argv, pc::Program::kAppgen, c.program), 0);
    EXPECT_EQ(pc::detail::LastWrittenText(), c.text);
  }
  ::unsetenv("PC_BACKEND");
  ::unsetenv("PC_KEYS");
}

}  // namespace
