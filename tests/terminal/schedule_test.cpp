// When the terminal is refreshed: by the clock once a frame, or in mode 13h
// at every second retrace the program waits for.
#include <gtest/gtest.h>

#include "pc/terminal/schedule.h"

namespace {

using pc::terminal::RefreshSchedule;
constexpr std::uint64_t kFrame = pc::clock::kFrameMicros;

TEST(RefreshSchedule, ByTheClockOnceAFrame) {
  RefreshSchedule schedule;
  schedule.Restart();
  EXPECT_TRUE(schedule.Due(false, 0)) << "the first at once";
  schedule.Refreshed(100);
  EXPECT_FALSE(schedule.Due(false, 100 + kFrame - 1));
  EXPECT_TRUE(schedule.Due(false, 100 + kFrame));
  EXPECT_EQ(schedule.Next(), 100 + kFrame);
}

TEST(RefreshSchedule, ModeThirteenByTheRetracesWhileTheProgramWaitsForThem) {
  RefreshSchedule schedule;
  EXPECT_TRUE(schedule.ByTheClock(true, 0)) << "no retrace waited for yet";
  schedule.Retraced(1000);
  EXPECT_FALSE(schedule.ByTheClock(true, 1000 + 3 * kFrame - 1));
  EXPECT_TRUE(schedule.ByTheClock(false, 1000)) << "text is always by the clock";
  EXPECT_TRUE(schedule.ByTheClock(true, 1000 + 3 * kFrame)) << "the retraces stopped";

  EXPECT_TRUE(schedule.RetraceDue(7));
  schedule.ShownAtRetrace(7);
  EXPECT_FALSE(schedule.RetraceDue(8));
  EXPECT_TRUE(schedule.RetraceDue(9));
}

}  // namespace
