// The backend's settings: bad values end the program before it draws.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "pc/machine.h"
#include "pc/terminal/terminal.h"
#include "tests/support/case_name.h"

namespace {

// Runs one environment variable at a time through ReadSettings and Make and checks whether the
// pair accepts or refuses its value. SetUp saves TERM and sets a known type, the test body then
// applies the case's own variable over that, and TearDown clears it and restores TERM. A case with
// accepted set must yield a backend; the others must throw ProgramEnd.
struct Setting {
  const char* name;
  const char* value;  // nullptr: not set
  bool accepted;
};

// Each case on a terminal of a known type, TERM put back after it.
class TerminalSettings : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    // Copied into a string, since the setenv below may invalidate the pointer getenv returned.
    if (const char* term = getenv("TERM")) savedTerm_ = term;
    setenv("TERM", "xterm-256color", 1);
  }
  void TearDown() override {
    // Must come before TERM is put back: the case's variable may be TERM itself, and unsetting it
    // last would lose the restored value.
    unsetenv(GetParam().name);
    if (savedTerm_.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", savedTerm_.c_str(), 1);
    }
  }
  std::string savedTerm_;
};

TEST_P(TerminalSettings, AcceptsOrRefuses) {
  const Setting& s = GetParam();
  // Unset and empty are separate cases, and setenv needs a real string, so nullptr takes the other
  // branch. For a TERM case either branch replaces the value from SetUp.
  if (s.value == nullptr) {
    unsetenv(s.name);
  } else {
    setenv(s.name, s.value, 1);
  }
  if (s.accepted) {
    EXPECT_NE(pc::terminal::Make(pc::terminal::ReadSettings()), nullptr);
    return;
  }
  // Both calls sit inside the try, so the refusal may come from reading the settings or from
  // making the backend.
  try {
    (void)pc::terminal::Make(pc::terminal::ReadSettings());
    ADD_FAILURE() << s.name << "=" << s.value << " accepted";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, 2);
    // The message has to name the variable at fault.
    EXPECT_NE(end.message.find(s.name), std::string::npos) << end.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Values, TerminalSettings,
                         ::testing::Values(Setting{"PC_COLOR", "truecolor", true}, Setting{"PC_COLOR", "256", true},
                                           Setting{"PC_COLOR", "16", true}, Setting{"PC_COLOR", "24bit", false},
                                           Setting{"PC_COLOR", "", true}, Setting{"PC_ESCDELAY", "0", true},
                                           Setting{"PC_ESCDELAY", "25", true}, Setting{"PC_ESCDELAY", "10000", true},
                                           Setting{"PC_ESCDELAY", "10001", false},
                                           Setting{"PC_ESCDELAY", "-5", false},
                                           Setting{"PC_ESCDELAY", "50ms", false},
                                           Setting{"PC_PICTURE", "cells", true}, Setting{"PC_PICTURE", "sixel", true},
                                           Setting{"PC_PICTURE", "kitty", true}, Setting{"PC_PICTURE", "pixels", false},
                                           // Terminals that show the screen, and those that cannot.
                                           Setting{"TERM", "xterm", true}, Setting{"TERM", "xterm-256color", true},
                                           Setting{"TERM", "screen", true}, Setting{"TERM", "tmux-256color", true},
                                           Setting{"TERM", "linux", true}, Setting{"TERM", "rxvt-unicode-256color", true},
                                           Setting{"TERM", "dumb", false}, Setting{"TERM", "", false},
                                           Setting{"TERM", nullptr, false}),
                         [](const auto& test) {
                           // nullptr is tested before the value is dereferenced. TERM gives
                           // TERM_Unset for nullptr and TERM_Empty for "", which keeps the test
                           // names distinct.
                           const char* value = test.param.value;
                           return std::string(test.param.name) + "_" +
                                  (value == nullptr ? "Unset" : *value ? test_support::CaseName(value) : "Empty");
                         });

}  // namespace
