// The programs in a pseudo-terminal of their own: every signal that ends the
// process leaves the terminal as it was and ends it by that signal, and two
// Ctrl-C within a second end a run on any screen, where one is only a key.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pc/signals.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch.h"
#include "tests/terminal/virtual_terminal.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One program in an 80 x 25 pseudo-terminal: what it writes is read as it
// comes (a terminal that is not read would hold it up) into a terminal's
// state machine.
class PtyRun {
 public:
  PtyRun(const char* program, const std::filesystem::path& folder, const std::vector<std::string>& settings = {}) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // No core files from the signals whose default makes one.
      const rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      if (chdir(folder.c_str()) != 0) _exit(120);
      setenv("PC_BACKEND", "terminal", 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      for (const std::string& setting : settings) putenv(strdup(setting.c_str()));
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    tcgetattr(master_, &before_);
  }
  ~PtyRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads until the screen shows `text` (true) or `limit` has passed.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (ScreenText().find(text) == std::string::npos) {
      if (Clock::now() >= end || !Read(end)) return false;
    }
    return true;
  }
  // Reads until the output holds `bytes` (true) or `limit` has passed.
  bool WaitForOutput(const std::string& bytes, std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (output_.find(bytes) == std::string::npos) {
      if (Clock::now() >= end || !Read(end)) return false;
    }
    return true;
  }
  // Everything the program wrote so far.
  const std::string& Output() const { return output_; }
  // Reads for a while (the program goes on meanwhile).
  void ReadFor(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end && Read(end)) {
    }
  }
  // The terminal made `columns` x `rows` cells (the program gets SIGWINCH).
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Signal(int sig) { kill(pid_, sig); }
  bool Alive() {
    int status = 0;
    if (ended_) return false;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = status;
    }
    return !ended_;
  }
  // Reads to the end of the output and waits for the program's end (up to 10 s).
  int Status() {
    const auto end = Clock::now() + 10s;
    while (Read(end)) {
    }
    while (Alive() && Clock::now() < end) std::this_thread::sleep_for(10ms);
    if (!ended_) ADD_FAILURE() << "the program did not end";
    return status_;
  }

  // The terminal's modes as they were before the program took it, and now.
  bool ModesRestored() const {
    termios now{};
    tcgetattr(master_, &now);
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
           now.c_cflag == before_.c_cflag;
  }
  // The alternate screen was taken, and is left now, with the cursor shown.
  bool ScreenRestored() const {
    return output_.find("\x1b[?1049h") != std::string::npos && !terminal_.altScreen() && terminal_.cursorVisible();
  }
  bool OnAlternateScreen() const { return terminal_.altScreen(); }

  // The screen's rows one after another, a character a cell (others as '?').
  std::string ScreenText() const {
    std::string text;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const char32_t ch = terminal_.At(row, column).ch;
        text += ch < 0x80 ? static_cast<char>(ch) : '?';
      }
      text += '\n';
    }
    return text;
  }

 private:
  // False at the end of the output or of the time.
  bool Read(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(left)) <= 0) return true;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: no program holds the terminal any more
    output_.append(buffer, static_cast<std::size_t>(n));
    terminal_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  std::string output_;
  terminal_test::VirtualTerminal terminal_;
  bool ended_ = false;
  int status_ = 0;
};

std::string SignalName(int sig) {
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "RTMIN_plus_" + std::to_string(sig - SIGRTMIN);
  const char* name = sigabbrev_np(sig);
  return name != nullptr ? name : "signal_" + std::to_string(sig);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, PutsTheTerminalBackAndEndsByIt) {
  const int sig = GetParam();
  test_support::TempDir folder;
  PtyRun run(TERMINAL_DRIVER, folder.path());
  ASSERT_TRUE(run.WaitFor("READY")) << "the driver never showed its screen";
  run.Signal(sig);
  const int status = run.Status();
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended with exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), sig);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_TRUE(run.ScreenRestored());
}

INSTANTIATE_TEST_SUITE_P(All, EndingSignal, ::testing::ValuesIn(pc::signals::Ending()),
                         [](const ::testing::TestParamInfo<int>& p) { return SignalName(p.param); });

// The last Ctrl-C of a pair typed: the run ends with 130, its terminal put back.
void ExpectEndedByCtrlCTwice(PtyRun& run) {
  run.Type("\x03");
  const int status = run.Status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_TRUE(run.ScreenRestored());
}

// Ctrl-C, then the key the driver shows, as one pair: a single Ctrl-C is a key.
TEST(CtrlCTwice, OneIsAKeyTwoWithinASecondEndTheRun) {
  test_support::TempDir folder;
  PtyRun run(TERMINAL_DRIVER, folder.path());
  ASSERT_TRUE(run.WaitFor("READY"));
  run.Type("\x03");
  ASSERT_TRUE(run.WaitFor("Keys: 03")) << "one Ctrl-C did not reach the program";
  run.ReadFor(1200ms);  // a second Ctrl-C after more than a second is a key again
  run.Type("\x03");
  ASSERT_TRUE(run.WaitFor("Keys: 03 03"));
  run.Type("z\x03");  // another key between them: two single ones
  ASSERT_TRUE(run.WaitFor("Keys: 03 03 7A 03"));
  EXPECT_TRUE(run.Alive());
  ExpectEndedByCtrlCTwice(run);
}

// appgen at its initials, and the loader in its first scene; neither has
// written a file, and neither says it has.
TEST(CtrlCTwice, EndsAppgenAndTheLoader) {
  for (const char* program : {APPGEN_BINARY, LOADER_BINARY}) {
    SCOPED_TRACE(program);
    test_support::TempDir folder;
    PtyRun run(program, folder.path());
    run.ReadFor(2500ms);
    ASSERT_TRUE(run.OnAlternateScreen());
    run.Type("\x03");
    run.ReadFor(300ms);
    EXPECT_TRUE(run.Alive()) << "one Ctrl-C ended it";
    ExpectEndedByCtrlCTwice(run);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(run.ScreenText().find("Wrote"), std::string::npos) << "a file told of where none was written";
  }
}

// The loader asks the terminal what it draws and draws its first scene in
// what the answers say: canned answers, early, late, with keys among them,
// or none; a forced picture wins over them.
struct Answers {
  const char* label;
  const char* answers;  // nullptr: none at all
  std::chrono::milliseconds delay;
  const char* setting;   // PC_PICTURE=..., or nullptr
  const char* expected;  // "sixel", "kitty" or "cells"
};
const Answers kAnswers[] = {
    {"sixel", "\x1b[?1;0;1024S\x1b[?2;0;1000;1000S\x1b[4;400;640t\x1b[?62;4;22c", 0ms, nullptr, "sixel"},
    {"sixel with 16 registers", "\x1b[?1;0;16S\x1b[4;400;640t\x1b[?62;4;22c", 0ms, nullptr, "cells"},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;400;640t\x1b[?62;22c", 0ms, nullptr, "kitty"},
    {"both", "\x1b_Gi=31;OK\x1b\\\x1b[?1;0;256S\x1b[4;400;640t\x1b[?62;4c", 0ms, nullptr, "kitty"},
    {"neither", "\x1b[?62;22c", 0ms, nullptr, "cells"},
    {"none at all", nullptr, 0ms, nullptr, "cells"},
    {"sixel, late", "\x1b[?1;0;256S\x1b[4;400;640t\x1b[?62;4c", 600ms, nullptr, "sixel"},
    {"sixel, cells forced", "\x1b[?1;0;256S\x1b[4;400;640t\x1b[?62;4c", 0ms, "PC_PICTURE=cells", "cells"},
    {"neither, sixel forced", "\x1b[4;400;640t\x1b[?62;22c", 0ms, "PC_PICTURE=sixel", "sixel"},
};

class PictureDetection : public ::testing::TestWithParam<Answers> {};

TEST_P(PictureDetection, DrawsTheFirstSceneInWhatTheAnswersSay) {
  const Answers& a = GetParam();
  test_support::TempDir folder;
  std::vector<std::string> settings;
  if (a.setting != nullptr) settings.push_back(a.setting);
  PtyRun run(LOADER_BINARY, folder.path(), settings);
  ASSERT_TRUE(run.WaitForOutput("\x1b[14t\x1b[c", 5s)) << "no queries";
  if (a.answers != nullptr) {
    run.ReadFor(a.delay);
    run.Type(a.answers);
  }
  run.ReadFor(2500ms);  // into the first scene
  const std::string& out = run.Output();
  const bool sixel = out.find("\x1bP;1q") != std::string::npos;
  const bool kitty = out.find("\x1b_Ga=T") != std::string::npos;
  const bool cells = out.find("\u2580") != std::string::npos;  // the half blocks of mode 13h
  EXPECT_EQ(sixel, std::string(a.expected) == "sixel");
  EXPECT_EQ(kitty, std::string(a.expected) == "kitty");
  EXPECT_EQ(cells, std::string(a.expected) == "cells");
  // No answer was taken for a key: the first scene still runs.
  EXPECT_TRUE(run.Alive());
  run.Type("\x03");
  ExpectEndedByCtrlCTwice(run);
}

INSTANTIATE_TEST_SUITE_P(Answers, PictureDetection, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answers>& p) {
                           return test_support::CaseName(p.param.label);
                         });

// A resize lays the sixel image out again: the largest whole multiple of
// 320 x 240 for the new cells (of the size the terminal told), centred in
// them. 80 x 25 cells of 8 x 16: 320 x 240 from row 5, column 21; 120 x 40:
// 640 x 480 from the same cell.
TEST(PictureDetection, SixelIsLaidOutAgainAfterAResize) {
  test_support::TempDir folder;
  PtyRun run(LOADER_BINARY, folder.path());
  ASSERT_TRUE(run.WaitForOutput("\x1b[14t\x1b[c", 5s));
  run.Type("\x1b[?1;0;256S\x1b[4;400;640t\x1b[?62;4c");
  ASSERT_TRUE(run.WaitForOutput("\x1bP;1q\"1;1;320;240", 5s));
  EXPECT_NE(run.Output().find("\x1b[5;21H\x1bP;1q\"1;1;320;240"), std::string::npos);
  run.Resize(120, 40);
  ASSERT_TRUE(run.WaitForOutput("\x1b[5;21H\x1bP;1q\"1;1;640;480", 5s));
  run.Type("\x03");
  ExpectEndedByCtrlCTwice(run);
}

// Keys typed while the answers come are kept: a Ctrl-C before them and one
// after end the run as two in a row do.
TEST(PictureDetection, KeysAmongTheAnswersAreKept) {
  test_support::TempDir folder;
  PtyRun run(LOADER_BINARY, folder.path());
  ASSERT_TRUE(run.WaitForOutput("\x1b[14t\x1b[c", 5s));
  run.Type("\x03\x1b[?1;0;256S\x1b[4;400;640t\x1b[?62;4c\x03");
  const int status = run.Status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(run.ScreenRestored());
}

}  // namespace
