// A screenshot's name: the program's, then the local time to the millisecond.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "pc/window/screenshot.h"

namespace {

// Pins the process's time zone to UTC so that one fixed instant gives one known name, then
// restores TZ, even after a failed EXPECT.
TEST(ScreenshotPath, IsTheProgramAndTheLocalTime) {
  const char* before = std::getenv("TZ");
  // Copied now, because setenv may invalidate the string getenv returned.
  const std::string saved = before != nullptr ? before : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 2024-03-05 06:07:08.009 UTC
  const std::chrono::system_clock::time_point wall{std::chrono::milliseconds(1709618828009)};
  EXPECT_EQ(pc::window::ScreenshotPath("", "appgen", wall), "appgen-20240305-060708-009.png");
  EXPECT_EQ(pc::window::ScreenshotPath("/tmp/shots", "loader", wall), "/tmp/shots/loader-20240305-060708-009.png");
  EXPECT_EQ(pc::window::ScaledScreenshotPath("/tmp/shots/loader-20240305-060708-009.png", 960, 720),
            "/tmp/shots/loader-20240305-060708-009-960x720.png");
  // A TZ that was unset is removed again: left empty, it would mean UTC, not the system's zone.
  if (before != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
