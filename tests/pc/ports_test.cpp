#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/ports.h"

namespace {

class Ports : public ::testing::Test {
 protected:
  void SetUp() override { pc::headless::Start(); }
};

TEST_F(Ports, DacWriteIndexAdvancesAfterEveryThirdByteAndKeepsSixBits) {
  pc::Out(pc::kDacWriteIndex, 254);
  for (int v : {0x41, 0x82, 0xFF, 1, 2, 3, 4, 5, 6}) pc::Out(pc::kDacData, static_cast<std::uint8_t>(v));
  const std::uint8_t* dac = pc::Dac();
  EXPECT_EQ(dac[254 * 3 + 0], 0x01);
  EXPECT_EQ(dac[254 * 3 + 1], 0x02);
  EXPECT_EQ(dac[254 * 3 + 2], 0x3F);
  EXPECT_EQ(dac[255 * 3 + 0], 1);
  // The index wraps from 255 to 0.
  EXPECT_EQ(dac[0], 4);
  EXPECT_EQ(dac[2], 6);
  EXPECT_EQ(pc::In(pc::kDacWriteIndex), 1);
}

TEST_F(Ports, DacReadIndexIsSeparateFromTheWriteIndex) {
  pc::Out(pc::kDacWriteIndex, 10);
  for (int v : {11, 12, 13, 21, 22, 23}) pc::Out(pc::kDacData, static_cast<std::uint8_t>(v));
  pc::Out(pc::kDacReadIndex, 10);
  pc::Out(pc::kDacWriteIndex, 40);  // does not move the read index
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(pc::In(pc::kDacData));
  EXPECT_EQ(read, (std::vector<int>{11, 12, 13, 21, 22, 23}));
  // Writing goes on at entry 40.
  pc::Out(pc::kDacData, 7);
  EXPECT_EQ(pc::Dac()[40 * 3], 7);
}

// The loop of a wait for the vertical retrace: while bit 3 is set, then until it is set.
std::uint64_t WaitForRetrace() {
  while (pc::In(pc::kInputStatus) & pc::kStatusVerticalRetrace) {
  }
  while (!(pc::In(pc::kInputStatus) & pc::kStatusVerticalRetrace)) {
  }
  return pc::clock::Now();
}

TEST_F(Ports, RetraceWaitsReturnAtTheStartOfEachFrame) {
  pc::trace::Enable(true);
  std::vector<std::uint64_t> times;
  for (int i = 0; i < 3; ++i) times.push_back(WaitForRetrace());
  EXPECT_EQ(times, (std::vector<std::uint64_t>{pc::clock::FrameStart(1), pc::clock::FrameStart(2),
                                               pc::clock::FrameStart(3)}));
  int retraces = 0;
  for (const auto& e : pc::trace::Events()) retraces += e.kind == pc::trace::Kind::kRetrace;
  EXPECT_EQ(retraces, 3);
  pc::trace::Enable(false);
}

TEST_F(Ports, DisplayDisabledCoversTheRetraceAndTheBlankingAfterIt) {
  WaitForRetrace();
  const std::uint64_t start = pc::clock::Now();
  // The wait has just seen 09h; polling blocks until the value changes:
  // first the end of the retrace...
  EXPECT_EQ(pc::In(pc::kInputStatus) & 0x09, 0x01);
  EXPECT_EQ(pc::clock::Now() - start, pc::clock::kRetraceMicros);
  // ... then the end of the blanking.
  EXPECT_EQ(pc::In(pc::kInputStatus) & 0x09, 0x00);
  EXPECT_EQ(pc::clock::Now() - start, pc::clock::kBlankMicros);
}

// The headless backend, counting the sleeps the machine asks of it.
class SleepCounter : public pc::Backend {
 public:
  explicit SleepCounter(int* sleeps) : inner_(pc::headless::MakePlain()), sleeps_(sleeps) {}
  void Start() override { inner_->Start(); }
  void Stop() override { inner_->Stop(); }
  std::uint64_t Now() override { return inner_->Now(); }
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    ++*sleeps_;
    inner_->WaitUntil(t, wakeOnKey);
  }
  void Poll() override { inner_->Poll(); }

 private:
  std::unique_ptr<pc::Backend> inner_;
  int* sleeps_;
};

TEST(PortsSleeping, ARetraceWaitSleepsOnceAFrameWhereverInTheFrameItStarts) {
  int sleeps = 0;
  pc::Reset(std::make_unique<SleepCounter>(&sleeps));
  // Started within the retrace, within the blanking after it, and after both.
  for (const std::uint64_t into : {std::uint64_t{0}, std::uint64_t{30}, std::uint64_t{700}, std::uint64_t{5000}}) {
    WaitForRetrace();
    const std::uint64_t frame = pc::clock::FrameAt(pc::clock::Now());
    if (into > 0) pc::clock::WaitUntil(pc::clock::FrameStart(frame) + into);
    sleeps = 0;
    EXPECT_EQ(WaitForRetrace(), pc::clock::FrameStart(frame + 1)) << into;
    EXPECT_EQ(sleeps, 1) << into;
  }
  // A look at the clock after a change within the frame finds it at that change.
  sleeps = 0;
  EXPECT_EQ(pc::In(pc::kInputStatus) & 0x09, 0x01);
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(pc::clock::Now() % pc::clock::kFrameMicros, pc::clock::kRetraceMicros);
  EXPECT_EQ(sleeps, 1);
  pc::headless::Start();
}

TEST_F(Ports, TraceCountsDacUploadsWithTheirBytes) {
  pc::trace::Enable(true);
  pc::Out(pc::kDacWriteIndex, 0);
  for (int i = 0; i < 765; ++i) pc::Out(pc::kDacData, 0);
  pc::Out(pc::kDacWriteIndex, 5);
  for (int i = 0; i < 3; ++i) pc::Out(pc::kDacData, 63);
  const auto& events = pc::trace::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, 0);
  EXPECT_EQ(events[0].bytes, 765);
  EXPECT_EQ(events[1].first, 5);
  EXPECT_EQ(events[1].bytes, 3);
  pc::trace::Enable(false);
}

}  // namespace
