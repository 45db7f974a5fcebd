// The converter from ANSI art to text pages, run on tiny pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode;
  std::vector<unsigned char> page;
  std::string errors;
  unsigned char Char(int column, int row) const { return page.at(2 * (80 * (row - 1) + (column - 1))); }
  unsigned char Attr(int column, int row) const { return page.at(2 * (80 * (row - 1) + (column - 1)) + 1); }
};

// One folder per test and process, so that tests run side by side (in this
// build or another's) do not meet.
fs::path TestDir() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return fs::temp_directory_path() / (std::string("ans2bin_") + test->test_suite_name() + "_" + test->name() + "_" +
                                      std::to_string(getpid()));
}

// Converts the picture; where given, from another input than the picture's
// file ("{dir}" stands for the test's folder) or to another output.
Result Convert(const std::string& ansi, std::string input = {}, std::string output = {}) {
  const fs::path dir = TestDir();
  fs::create_directories(dir);
  const fs::path in = dir / "in.ans", out = dir / "out.bin", err = dir / "err.txt";
  fs::remove(out);
  std::ofstream(in, std::ios::binary) << ansi;
  if (input.empty()) input = in.string();
  if (output.empty()) output = out.string();
  for (std::string* path : {&input, &output}) {
    if (const auto at = path->find("{dir}"); at != std::string::npos) path->replace(at, 5, dir.string());
  }
  const std::string command = std::string(ANS2BIN) + " '" + input + "' '" + output + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  Result result{status, {}, {}};
  std::ifstream bin(out, std::ios::binary);
  result.page.assign(std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>());
  std::ifstream e(err);
  result.errors.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return result;
}

// A SAUCE record for an 80-column ANSi, as the art editors append it.
std::string Sauce() {
  std::string record = "SAUCE00";
  record += std::string("Test").append(31, ' ') + std::string("Ashtil").append(14, ' ') +
            std::string("Morvantine").append(10, ' ') + "19950601";
  record += std::string("\x01\x00\x00\x00\x01\x01\x50\x00\x19\x00", 10) + std::string(6, '\0');
  record += std::string(22, '\0');
  record.resize(128, '\0');
  return record;
}

TEST(Ans2bin, EmptyPictureIsABlankGreyPage) {
  const Result r = Convert("");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.page.size(), 4000u);
  for (std::size_t i = 0; i < r.page.size(); i += 2) {
    EXPECT_EQ(r.page[i], ' ');
    EXPECT_EQ(r.page[i + 1], 0x07);
  }
}

TEST(Ans2bin, ColourCodesBuildAttributes) {
  const struct {
    const char* ansi;
    unsigned char attr;
  } cases[] = {
      {"X", 0x07},
      {"\x1b[31mX", 0x04},                 // ANSI red is text colour 4
      {"\x1b[1;31mX", 0x0C},               // bold makes the foreground bright
      {"\x1b[31;1mX", 0x0C},               // in either order
      {"\x1b[1;34;43mX", 0x69},            // light blue on brown
      {"\x1b[1m\x1b[32mX", 0x0A},          // brightness stays across codes
      {"\x1b[1;32m\x1b[22mX", 0x02},       // and 22 takes it away
      {"\x1b[1;33;44m\x1b[0mX", 0x07},     // 0 resets everything
      {"\x1b[1;33;44m\x1b[mX", 0x07},      // so does an empty list
      {"\x1b[5;37;41mX", 0xC7},            // blink is bit 7
      {"\x1b[5;1;36m\x1b[25mX", 0x0B},     // 25 ends it
      {"\x1b[1;35;46m\x1b[39;49mX", 0x0F}, // defaults keep the brightness
  };
  for (const auto& c : cases) {
    const Result r = Convert(c.ansi);
    ASSERT_EQ(r.exitCode, 0) << c.ansi + 1;
    EXPECT_EQ(r.Char(1, 1), 'X') << c.ansi + 1;
    EXPECT_EQ(r.Attr(1, 1), c.attr) << c.ansi + 1;
  }
}

TEST(Ans2bin, CursorMovesAndLineEnds) {
  const struct {
    const char* ansi;
    int column, row;
  } cases[] = {
      {"ab\r\nX", 1, 2},
      {"abc\rX", 1, 1},
      {"\x1b[3;5HX", 5, 3},
      {"\x1b[7fX", 1, 7},
      {"\x1b[4CX", 5, 1},
      {"\x1b[5;10H\x1b[2A\x1b[3DX", 7, 3},
      {"\x1b[2B\x1b[sab\x1b[uX", 1, 3},
      {"\x1b[200CX", 80, 1},
      {"\tX", 9, 1},
  };
  for (const auto& c : cases) {
    const Result r = Convert(c.ansi);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.Char(c.column, c.row), 'X') << "after " << c.ansi;
  }
}

TEST(Ans2bin, FullRowWrapsToTheNextOne) {
  // An 80-character row moves on by itself; a line end after it leaves a row empty.
  const std::string row(80, '=');
  Result r = Convert(row + "X");
  EXPECT_EQ(r.Char(80, 1), '=');
  EXPECT_EQ(r.Char(1, 2), 'X');
  r = Convert(row + "\r\nX");
  EXPECT_EQ(r.Char(1, 2), ' ');
  EXPECT_EQ(r.Char(1, 3), 'X');
  // The last cell of the page can be drawn.
  r = Convert("\x1b[25;80H\x1b[1;37mX");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.Char(80, 25), 'X');
  EXPECT_EQ(r.Attr(80, 25), 0x0F);
}

TEST(Ans2bin, GlyphsBelowThePageAreRefused) {
  std::string tall;
  for (int i = 0; i < 25; ++i) tall += "x\r\n";
  EXPECT_EQ(Convert(tall).exitCode, 0);  // the cursor may end below the page
  EXPECT_NE(Convert(tall + "x").exitCode, 0);
}

TEST(Ans2bin, EraseCodes) {
  Result r = Convert("abcdef\x1b[1;3H\x1b[KX");
  EXPECT_EQ(r.Char(2, 1), 'b');
  EXPECT_EQ(r.Char(3, 1), 'X');
  EXPECT_EQ(r.Char(4, 1), ' ');
  r = Convert("abc\x1b[2JX");
  EXPECT_EQ(r.Char(1, 1), 'X');
  EXPECT_EQ(r.Char(2, 1), ' ');
}

TEST(Ans2bin, SauceRecordIsNotDrawn) {
  // With the end-of-file mark before it, and without (as some editors save it).
  for (const std::string& ansi : {"\x1b[1mA\x1a" + Sauce(), "\x1b[1mA" + Sauce()}) {
    const Result r = Convert(ansi);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.Char(1, 1), 'A');
    EXPECT_EQ(r.Char(2, 1), ' ');
    EXPECT_EQ(r.Attr(2, 1), 0x07);
  }
  // Anything after the end-of-file mark is not part of the picture.
  const Result r = Convert(std::string("A\x1a") + "BC");
  EXPECT_EQ(r.Char(2, 1), ' ');
}

TEST(Ans2bin, HighBytesAreCodePageGlyphs) {
  const Result r = Convert("\xDB\xB0\xC9\x01");
  EXPECT_EQ(r.Char(1, 1), 0xDB);
  EXPECT_EQ(r.Char(2, 1), 0xB0);
  EXPECT_EQ(r.Char(3, 1), 0xC9);
  EXPECT_EQ(r.Char(4, 1), 0x01);
}

// What the converter cannot take stops the build with exit code 1 (not an
// abort or a wrapped number) and one line naming the file and the reason.
TEST(Ans2bin, StopsWithTheFileAndTheReason) {
  struct Case {
    const char* what;
    std::string ansi, input, output;
    std::string message;  // "{dir}" stands for the test's folder
  };
  const Case cases[] = {
      {"a parameter past 32 bits", "x\x1b[4294967297;1Hy", "", "",
       "ans2bin: {dir}/in.ans: the control sequence at byte 1 has a parameter above 65535"},
      {"a colour past the limit", "ab\x1b[1;65536mX", "", "",
       "ans2bin: {dir}/in.ans: the control sequence at byte 2 has a parameter above 65535"},
      {"a folder to read", "", "{dir}", "", std::string("ans2bin: cannot read {dir}: ") + std::strerror(EISDIR)},
      {"a missing file", "", "{dir}/none.ans", "",
       std::string("ans2bin: cannot read {dir}/none.ans: ") + std::strerror(ENOENT)},
      {"a full device", "X", "", "/dev/full", std::string("ans2bin: cannot write /dev/full: ") + std::strerror(ENOSPC)},
      {"a folder to write", "X", "", "{dir}", std::string("ans2bin: cannot write {dir}: ") + std::strerror(EISDIR)},
      {"a missing folder", "X", "", "{dir}/no/out.bin",
       std::string("ans2bin: cannot write {dir}/no/out.bin: ") + std::strerror(ENOENT)},
  };
  const std::string dir = TestDir().string();
  for (const Case& c : cases) {
    if (c.output == "/dev/full" && !fs::exists("/dev/full")) continue;
    const Result r = Convert(c.ansi, c.input, c.output);
    std::string message = c.message;
    if (const auto at = message.find("{dir}"); at != std::string::npos) message.replace(at, 5, dir);
    EXPECT_TRUE(WIFEXITED(r.exitCode) && WEXITSTATUS(r.exitCode) == 1) << c.what << ": " << r.exitCode;
    EXPECT_EQ(r.errors, message + "\n") << c.what;
    EXPECT_TRUE(r.page.empty()) << c.what;
  }
  // The largest parameter taken: a move clamped to the page's edge.
  const Result r = Convert("\x1b[65535CX");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.Char(80, 1), 'X');
}

}  // namespace
