#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>

#include "pc/dos.h"
#include "pc/headless/headless.h"
#include "pc/machine.h"
#include "pc/signals.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using pc::dos::TextFile;

// Each test works in a directory of its own, which becomes the current one.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }

  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The DOS error with which f ends the program (0 when it does not).
  template <typename F>
  static int ErrorOf(F f) {
    try {
      f();
    } catch (const pc::ProgramEnd& end) {
      return end.code;
    }
    return 0;
  }

  test_support::TempDir dir_{true};  // the current folder while the test runs
};

TEST_F(DosFiles, RewriteReplacesAndAppendAddsWithCrLf) {
  {
    std::ofstream("AB-MVT.APP") << "old contents that must go";
  }
  TextFile f;
  pc::dos::Rewrite(f, "AB-MVT.APP");
  pc::dos::Write(f, "\xFE\xC4");
  pc::dos::WriteLn(f);
  pc::dos::Close(f);
  pc::dos::Append(f, "AB-MVT.APP");
  pc::dos::WriteChar(f, 'x');
  pc::dos::WriteLn(f);
  pc::dos::Close(f);
  EXPECT_EQ(Contents("AB-MVT.APP"), "\xFE\xC4\r\nx\r\n");
}

TEST_F(DosFiles, CodePageLettersInANameReachTheHostAsUtf8) {
  TextFile f;
  pc::dos::Rewrite(f, "\x82\x94-MVT.APP");
  pc::dos::Close(f);
  EXPECT_TRUE(fs::exists("\xC3\xA9\xC3\xB6-MVT.APP"));  // é ö
}

TEST_F(DosFiles, FailuresEndTheProgramWithTheDosErrorNumber) {
  fs::create_directory("DIR-MVT.APP");
  TextFile f;
  EXPECT_EQ(ErrorOf([&] { pc::dos::Rewrite(f, "missing/AB-MVT.APP"); }), pc::dos::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { pc::dos::Append(f, "NONE-MVT.APP"); }), pc::dos::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { pc::dos::Rewrite(f, "DIR-MVT.APP"); }), pc::dos::kAccessDenied);
  EXPECT_EQ(ErrorOf([&] { pc::dos::WriteLn(f); }), pc::dos::kFileNotOpenForOutput);
}

TEST_F(DosFiles, AFullDiskIsAWriteErrorAndKeepsTheLinesWritten) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 10;
  ::setrlimit(RLIMIT_FSIZE, &small);
  TextFile f;
  const int code = ErrorOf([&] {
    pc::dos::Rewrite(f, "FULL.APP");
    pc::dos::Write(f, "1234");
    pc::dos::WriteLn(f);
    pc::dos::Close(f);
    pc::dos::Append(f, "FULL.APP");
    pc::dos::Write(f, "abcdefgh");
    pc::dos::WriteLn(f);
  });
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(code, pc::dos::kDiskWriteError);
  // The file as it was closed last, and nothing else left in the directory.
  EXPECT_EQ(Contents("FULL.APP"), "1234\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// Append to a file the program did not write goes on from the bytes of the
// regular file at the name; nothing else there is opened or followed.
TEST_F(DosFiles, AppendToAnotherProgramsFileReadsOnlyARegularFile) {
  std::ofstream("outside") << "keep";
  std::ofstream("OTHER.APP") << "old\r\n";
  fs::create_symlink("outside", "LINK.APP");
  ASSERT_EQ(::mkfifo("PIPE.APP", 0666), 0);
  ::alarm(30);  // opening the pipe for writing would wait for ever: end the test instead
  struct Case {
    const char* name;
    int error;
    const char* after;  // the name's bytes afterwards; nullptr: not a regular file
  };
  for (const Case& c : {Case{"OTHER.APP", 0, "old\r\nnew\r\n"}, Case{"LINK.APP", pc::dos::kAccessDenied, nullptr},
                        Case{"PIPE.APP", pc::dos::kAccessDenied, nullptr}}) {
    TextFile f;
    EXPECT_EQ(ErrorOf([&] {
                pc::dos::Append(f, c.name);
                pc::dos::Write(f, "new");
                pc::dos::WriteLn(f);
                pc::dos::Close(f);
              }),
              c.error)
        << c.name;
    if (c.after) {
      EXPECT_EQ(Contents(c.name), c.after) << c.name;
    } else {
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(c.name))) << c.name;
    }
  }
  ::alarm(0);
  EXPECT_EQ(Contents("outside"), "keep");
}

TEST_F(DosFiles, TheRunTimeReportNamesTheOperationTheFileAndTheNumber) {
  TextFile f;
  try {
    pc::dos::Rewrite(f, "missing/XY-MVT.APP");
    FAIL();
  } catch (const pc::ProgramEnd& end) {
    EXPECT_NE(end.message.find("Runtime error 3"), std::string::npos) << end.message;
    EXPECT_NE(end.message.find("create missing/XY-MVT.APP"), std::string::npos) << end.message;
  }
}

// A signal that ends the process while a section is being written: the name
// keeps the section before and the new file beside it is gone; only a kill
// -9, which no handler sees, leaves it.
TEST_F(DosFiles, ASignalThatEndsTheProcessMidWriteLeavesNoNewFile) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGXCPU, SIGSEGV, SIGKILL}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
      pc::signals::Install();
      TextFile f;
      pc::dos::Rewrite(f, "AB-MVT.APP");
      pc::dos::Write(f, "header");
      pc::dos::WriteLn(f);
      pc::dos::Close(f);
      pc::dos::Append(f, "AB-MVT.APP");
      pc::dos::Write(f, "half a sect");
      pc::dos::WriteLn(f);
      ::kill(::getpid(), sig);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Contents("AB-MVT.APP"), "header\r\n");
    std::vector<std::string> strays;
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().filename() != "AB-MVT.APP") strays.push_back(entry.path().filename().string());
    }
    if (sig == SIGKILL) {
      ASSERT_EQ(strays.size(), 1u);
      EXPECT_EQ(strays[0].rfind(".AB-MVT.APP.", 0), 0u) << strays[0];
      fs::remove(strays[0]);
    } else {
      EXPECT_TRUE(strays.empty()) << strays[0];
    }
  }
}

// Files are named from the current folder, so that one deeper than the
// longest path the host takes is written as any other; a name longer than
// the host takes is told as such.
TEST_F(DosFiles, AFolderDeeperThanThePathLimitAndANameTooLong) {
  const std::string level(200, 'd');
  int depth = 0;
  for (; depth < 25; ++depth) {  // 25 x 201 characters: beyond the 4096 of a path
    ASSERT_EQ(::mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(level.c_str()), 0);
  }
  TextFile f;
  const int code = ErrorOf([&] {
    pc::dos::Rewrite(f, "AB-MVT.APP");
    pc::dos::Write(f, "deep");
    pc::dos::WriteLn(f);
    pc::dos::Close(f);
    pc::dos::Append(f, "AB-MVT.APP");
    pc::dos::WriteLn(f);
    pc::dos::Close(f);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Contents("AB-MVT.APP"), "deep\r\n\r\n");
  try {
    pc::dos::Rewrite(f, std::string(300, 'n'));
    ADD_FAILURE() << "a name of 300 characters was taken";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, pc::dos::kPathNotFound);
    EXPECT_NE(end.message.find("(path not found: the name is too long)"), std::string::npos) << end.message;
  }
  // Out again, level by level (a path from the root would be too long).
  ::unlink("AB-MVT.APP");
  for (; depth > 0; --depth) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(level.c_str()), 0);
  }
}

}  // namespace
