// The backend's settings: bad values end the program before it draws.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "pc/machine.h"
#include "pc/terminal/terminal.h"

namespace {

struct Setting {
  const char* name;
  const char* value;
  bool accepted;
};

class TerminalSettings : public ::testing::TestWithParam<Setting> {
 protected:
  void TearDown() override { unsetenv(GetParam().name); }
};

TEST_P(TerminalSettings, AcceptsOrRefuses) {
  const Setting& s = GetParam();
  setenv(s.name, s.value, 1);
  if (s.accepted) {
    EXPECT_NE(pc::terminal::Make(), nullptr);
    return;
  }
  try {
    (void)pc::terminal::Make();
    ADD_FAILURE() << s.name << "=" << s.value << " accepted";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, 2);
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
                                           Setting{"PC_ESCDELAY", "50ms", false}));

}  // namespace
