// When the terminal backend reads its input and the signal pipe between
// sleeps: after a sleep found them readable, after a poll for keys, and when
// no sleep has looked at them for a frame.
#include "pc/terminal/wait.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using pc::terminal::Looks;
constexpr std::uint64_t kFrame = pc::clock::kFrameMicros;

struct LookCase {
  const char* label;
  bool slept;          // a sleep ended at 1000 before the question
  bool readable;       // and found something
  bool polled;         // the program polled for keys after it
  std::uint64_t at;    // the question's time
  bool look;
};

const LookCase kCases[] = {
    {"the first at once", false, false, false, 0, true},
    {"a sleep found nothing", true, false, false, 1000 + kFrame - 1, false},
    {"a sleep found something", true, true, false, 1000, true},
    {"a frame without a look", true, false, false, 1000 + kFrame, true},
    {"a poll for keys", true, false, true, 1000, true},
};

class TerminalLooks : public testing::TestWithParam<LookCase> {};

TEST_P(TerminalLooks, ReadOrNot) {
  const LookCase& c = GetParam();
  Looks looks;
  if (c.slept) {
    ASSERT_TRUE(looks.Take(0)) << "the first at once";
    looks.Slept(1000, c.readable);
  }
  if (c.polled) looks.Due();
  EXPECT_EQ(looks.Take(c.at), c.look);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalLooks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LookCase>& param) {
                           return test_support::CaseName(param.param.label);
                         });

TEST(TerminalLooks, OnceTakenNotAgainWithinAFrame) {
  Looks looks;
  EXPECT_TRUE(looks.Take(500));
  EXPECT_FALSE(looks.Take(500 + kFrame - 1));
  EXPECT_TRUE(looks.Take(500 + kFrame));
}

}  // namespace
