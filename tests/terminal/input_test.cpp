// The terminal's keys into the keyboard buffer on a given clock: a lone Esc
// becomes the key once its delay has passed, Ctrl-C twice within a second
// ends the run, Ctrl-C while the program cannot be seen is told.
#include "pc/terminal/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/end.h"
#include "tests/support/case_name.h"

namespace {

using pc::terminal::Input;
// Drives Input with bytes and times chosen by the test, so nothing here waits on a real clock.
// Keys land in the one keyboard buffer of the process, which both fixtures clear before and after
// each test so that no key leaks into the next. Times are in microseconds, whereas the delay given
// to Input is in milliseconds: 50 puts the deadline 50000 after the read.
constexpr std::uint64_t kSecond = 1000000;

class TerminalInput : public testing::Test {
 protected:
  void SetUp() override { pc::keyboard::Clear(); }
  void TearDown() override { pc::keyboard::Clear(); }
};

TEST_F(TerminalInput, ALoneEscIsTheKeyOnceItsDelayHasPassed) {
  Input input("xterm", 50);
  EXPECT_EQ(input.Deadline(), Input::kNever);
  input.Feed("\x1b", 1000);
  EXPECT_EQ(input.Deadline(), 1000u + 50000u);
  input.Expire(1000 + 49999);
  EXPECT_EQ(pc::keyboard::Count(), 0) << "the rest of a sequence may still come";
  input.Expire(1000 + 50000);
  ASSERT_EQ(pc::keyboard::Count(), 1);
  EXPECT_EQ(pc::keyboard::Pop().ascii, 0x1B);
  EXPECT_EQ(input.Deadline(), Input::kNever);
}

TEST_F(TerminalInput, ASequenceWithinTheDelayIsOneKey) {
  Input input("xterm", 50);
  input.Feed("\x1b", 1000);
  input.Feed("[A", 2000);
  // This is the deadline the lone Esc had set. The second read completed the sequence, so passing
  // it must not add an Esc.
  input.Expire(1000 + 50000);
  ASSERT_EQ(pc::keyboard::Count(), 1);
  EXPECT_EQ(pc::keyboard::Pop().scan, 0x48) << "the up arrow";
}

// Reads of the terminal at given times; whether the run ends at the last.
struct CtrlCCase {
  const char* label;
  std::vector<std::pair<std::string, std::uint64_t>> reads;
  bool ends;
};

// The second is inclusive: reads at 5 s and 6 s end the run, and one microsecond more does not. A
// Ctrl-C that comes too late starts a new second, so with reads at 0, 2 and 3 s the third ends it.
const CtrlCCase kCtrlCCases[] = {
    {"one Ctrl-C is a key", {{"\x03", 0}}, false},
    {"twice within a second", {{"\x03", 5 * kSecond}, {"\x03", 6 * kSecond}}, true},
    {"twice in one read", {{"\x03\x03", 0}}, true},
    {"twice a second and more apart", {{"\x03", 5 * kSecond}, {"\x03", 6 * kSecond + 1}}, false},
    {"a key between", {{"\x03", 5 * kSecond}, {"a", 5 * kSecond + 1}, {"\x03", 5 * kSecond + 2}}, false},
    {"the third after one too late", {{"\x03", 0}, {"\x03", 2 * kSecond}, {"\x03", 3 * kSecond}}, true},
};

class CtrlCTwice : public testing::TestWithParam<CtrlCCase> {
 protected:
  void SetUp() override { pc::keyboard::Clear(); }
  void TearDown() override { pc::keyboard::Clear(); }
};

TEST_P(CtrlCTwice, EndsOrIsAKey) {
  const CtrlCCase& c = GetParam();
  Input input("xterm", 50);
  bool ended = false;
  for (std::size_t k = 0; k < c.reads.size(); ++k) {
    try {
      // The end of the run leaves Feed as an exception, which must come from the last read listed.
      input.Feed(c.reads[k].first, c.reads[k].second);
    } catch (const pc::ProgramEnd& end) {
      EXPECT_EQ(k + 1, c.reads.size()) << "ended early";
      EXPECT_EQ(end.code, pc::terminal::kInterruptedCode);
      ended = true;
    }
  }
  EXPECT_EQ(ended, c.ends);
}

INSTANTIATE_TEST_SUITE_P(Cases, CtrlCTwice, testing::ValuesIn(kCtrlCCases),
                         [](const testing::TestParamInfo<CtrlCCase>& param) {
                           return test_support::CaseName(param.param.label);
                         });

TEST_F(TerminalInput, KeysWhileUnseenAreDroppedAndACtrlCTold) {
  Input input("xterm", 50);
  // The result tells only whether a Ctrl-C was among the bytes. The trailing Esc must not set a
  // deadline.
  EXPECT_FALSE(input.Dropped("ab\x1b"));
  EXPECT_TRUE(input.Dropped("x\x03"));
  EXPECT_EQ(pc::keyboard::Count(), 0);
  EXPECT_EQ(input.Deadline(), Input::kNever) << "nothing held back";
}

}  // namespace
