// When each real-time backend refreshes: the one policy with the terminal's
// rates (by the clock once a frame, mode 13h at every second retrace, by the
// clock 3 frames after the last retrace) and the window's and the page's (at
// each retrace, mode 13h by the clock 4 frames after the picture before).
#include <gtest/gtest.h>

#include <vector>

#include "pc/clock.h"
#include "pc/refresh.h"
#include "tests/support/case_name.h"

namespace {

using pc::refresh::Policy;
using pc::refresh::Rates;
using pc::refresh::StaleSince;
constexpr std::uint64_t kFrame = pc::clock::kFrameMicros;

constexpr Rates kTerminal{.framesPerRetrace = 2, .clockMicros = kFrame, .staleMicros = 3 * kFrame,
                          .staleSince = StaleSince::kRetrace};
constexpr Rates kWindow{.framesPerRetrace = 1, .clockMicros = 0, .staleMicros = 4 * kFrame,
                        .staleSince = StaleSince::kPicture};

// What happened before the question: a restart, a retrace waited for (at a
// time), a picture shown at a retrace (of a frame), a refresh (at a time, of
// mode 13h or of text).
struct Step {
  enum Op { kRestart, kRetraced, kShownAtRetrace, kRefreshed } op;
  std::uint64_t value = 0;
  bool graphics = false;
};

// The question: a refresh by the clock due at `value` (the display in mode
// 13h or not), or the retrace of frame `value` one to refresh at.
struct Case {
  const char* label;
  Rates rates;
  std::vector<Step> steps;
  enum Ask { kByTheClock, kAtRetrace } ask;
  bool graphics;
  std::uint64_t value;
  bool due;
};

const Case kCases[] = {
    // The terminal.
    {"terminal first at once", kTerminal, {{Step::kRestart}}, Case::kByTheClock, false, 0, true},
    {"terminal text within a frame", kTerminal, {{Step::kRefreshed, 100}}, Case::kByTheClock, false, 100 + kFrame - 1,
     false},
    {"terminal text a frame later", kTerminal, {{Step::kRefreshed, 100}}, Case::kByTheClock, false, 100 + kFrame, true},
    {"terminal mode 13h no retrace yet", kTerminal, {}, Case::kByTheClock, true, 0, true},
    {"terminal mode 13h while retraces come", kTerminal, {{Step::kRetraced, 1000}}, Case::kByTheClock, true,
     1000 + 3 * kFrame - 1, false},
    {"terminal text while retraces come", kTerminal, {{Step::kRetraced, 1000}}, Case::kByTheClock, false, 1000, true},
    {"terminal mode 13h retraces stopped", kTerminal, {{Step::kRetraced, 1000}}, Case::kByTheClock, true,
     1000 + 3 * kFrame, true},
    {"terminal mode 13h stale then every frame", kTerminal,
     {{Step::kRetraced, 1000}, {Step::kRefreshed, 1000 + 3 * kFrame, true}}, Case::kByTheClock, true,
     1000 + 4 * kFrame, true},
    {"terminal mode 13h stale not twice a frame", kTerminal,
     {{Step::kRetraced, 1000}, {Step::kRefreshed, 1000 + 3 * kFrame, true}}, Case::kByTheClock, true,
     1000 + 4 * kFrame - 1, false},
    {"terminal first retrace", kTerminal, {}, Case::kAtRetrace, true, 7, true},
    {"terminal the retrace after one shown", kTerminal, {{Step::kShownAtRetrace, 7}}, Case::kAtRetrace, true, 8, false},
    {"terminal every second retrace", kTerminal, {{Step::kShownAtRetrace, 7}}, Case::kAtRetrace, true, 9, true},
    // The window and the page.
    {"window every retrace", kWindow, {{Step::kShownAtRetrace, 7}}, Case::kAtRetrace, true, 8, true},
    {"window text at every look", kWindow, {{Step::kRefreshed, 100}}, Case::kByTheClock, false, 100, true},
    {"window mode 13h first at once", kWindow, {}, Case::kByTheClock, true, 0, true},
    {"window mode 13h after text at once", kWindow, {{Step::kRefreshed, 100, true}, {Step::kRefreshed, 200}},
     Case::kByTheClock, true, 201, true},
    {"window mode 13h fresh", kWindow, {{Step::kRefreshed, 100, true}}, Case::kByTheClock, true, 100 + 4 * kFrame - 1,
     false},
    {"window mode 13h stale", kWindow, {{Step::kRefreshed, 100, true}}, Case::kByTheClock, true, 100 + 4 * kFrame,
     true},
    {"window stale counts from the picture", kWindow,
     {{Step::kRetraced, 100}, {Step::kRefreshed, 100 + 4 * kFrame, true}}, Case::kByTheClock, true,
     100 + 5 * kFrame, false},
};

class RefreshPolicy : public testing::TestWithParam<Case> {};

TEST_P(RefreshPolicy, DueOrNot) {
  const Case& c = GetParam();
  Policy policy(c.rates);
  for (const Step& step : c.steps) {
    switch (step.op) {
      case Step::kRestart:
        policy.Restart();
        break;
      case Step::kRetraced:
        policy.Retraced(step.value);
        break;
      case Step::kShownAtRetrace:
        policy.ShownAtRetrace(step.value);
        break;
      case Step::kRefreshed:
        policy.Refreshed(step.value, step.graphics);
        break;
    }
  }
  const bool due = c.ask == Case::kByTheClock ? policy.Due(c.graphics, c.value) : policy.RetraceDue(c.value);
  EXPECT_EQ(due, c.due);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefreshPolicy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return test_support::CaseName(param.param.label);
                         });

TEST(RefreshPolicy, NextByTheClock) {
  Policy policy(kTerminal);
  policy.Refreshed(100, false);
  EXPECT_EQ(policy.Next(), 100 + kFrame);
}

}  // namespace
