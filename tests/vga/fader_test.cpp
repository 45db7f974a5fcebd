/*
 * Follows palette fades frame by frame. The recorder wraps the headless backend and copies the DAC
 * at each retrace into a list held by the fixture, and Uploads turns that list into one palette
 * per upload. On top of this the tests check the rounding of the steps, the strict alternation of
 * retrace and upload in the trace, the registers a fade must leave alone, and a round trip through
 * black.
 */
#include "vga/fader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/ports.h"

namespace {

using Dac = std::vector<std::uint8_t>;

// Returns a copy, so later uploads do not alter a palette already taken.
Dac CurrentDac() { return Dac(pc::Dac(), pc::Dac() + vga::kPaletteBytes); }

// The headless backend, also keeping the DAC as it is at every retrace: the
// fader uploads right after each retrace, so retrace k + 1 shows upload k.
class DacRecorder : public pc::Backend {
 public:
  // The list is borrowed: its owner must keep it alive for as long as retraces can arrive.
  explicit DacRecorder(std::vector<Dac>* seen) : inner_(pc::headless::MakePlain()), seen_(seen) {}
  void Start() override { inner_->Start(); }
  void Stop() override { inner_->Stop(); }
  std::uint64_t Now() override { return inner_->Now(); }
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override { inner_->WaitUntil(t, wakeOnKey); }
  void Poll() override { inner_->Poll(); }
  void Retrace(std::uint64_t frame) override {
    inner_->Retrace(frame);
    // Taken before control returns to the fader, so it shows the previous upload and not the one
    // this retrace allows.
    seen_->push_back(CurrentDac());
  }
  void Finish(int exitCode) override { inner_->Finish(exitCode); }

 private:
  std::unique_ptr<pc::Backend> inner_;
  std::vector<Dac>* seen_;
};

class Fader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine is replaced before the start-up call, so that start-up works on the fresh DAC.
    pc::Reset(std::make_unique<DacRecorder>(&atRetrace_));
    vga::FaderStartup();
  }

  // Runs a fade and returns every upload it made, in order.
  std::vector<Dac> Uploads(const vga::Palette& from, const vga::Palette& to, std::uint8_t first,
                           std::uint8_t count, std::uint8_t steps) {
    // Drops the retraces of earlier fades, which would otherwise shift every upload's index.
    atRetrace_.clear();
    pc::trace::Clear();
    pc::trace::Enable(true);
    vga::FadePalette(from, to, first, count, steps);
    pc::trace::Enable(false);
    // The first retrace comes before any upload, so its snapshot is skipped. The last upload has
    // no retrace after it and is read from the DAC instead. A fade of 50 steps thus gives 50
    // snapshots plus one.
    std::vector<Dac> uploads(atRetrace_.begin() + 1, atRetrace_.end());
    uploads.push_back(CurrentDac());
    return uploads;
  }

  std::vector<Dac> atRetrace_;
};

TEST_F(Fader, StepsTruncateTowardsTheStart) {
  // The distance covered is truncated, not the resulting value. From 7 to 0 at step 25 of 50 the
  // distance is 7 * 25 / 50 = 3, which leaves 4; from 0 to 7 the same step gives 3.
  struct Case {
    std::uint8_t from, to;
    std::uint8_t atStep[6];  // k = 0, 1, 2, 25, 49, 50
  };
  const Case cases[] = {
      {63, 0, {63, 62, 61, 32, 2, 0}}, {0, 63, {0, 1, 2, 31, 61, 63}},   {7, 0, {7, 7, 7, 4, 1, 0}},
      {0, 7, {0, 0, 0, 3, 6, 7}},      {42, 21, {42, 42, 42, 32, 22, 21}}, {0, 1, {0, 0, 0, 0, 0, 1}},
  };
  const int steps[] = {0, 1, 2, 25, 49, 50};
  vga::Palette from{}, to{};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    from[i] = cases[i].from;
    to[i] = cases[i].to;
  }
  // Two entries of three components hold the six cases.
  const std::vector<Dac> uploads = Uploads(from, to, 0, 2, 50);
  // Step 0 is uploaded too, hence one more than the number of steps.
  ASSERT_EQ(uploads.size(), 51u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(uploads[steps[s]][i], cases[i].atStep[s])
          << int(cases[i].from) << " -> " << int(cases[i].to) << " at step " << steps[s];
    }
  }
}

TEST_F(Fader, EveryUploadFollowsItsOwnRetrace) {
  struct Case {
    std::uint8_t steps;
    bool sameEnds;
  };
  // Covers the shortest fade, one whose ends are equal, which must still take its full number of
  // frames, and a long one close to the limit of the 8-bit step count.
  for (const Case c : {Case{1, false}, Case{50, true}, Case{254, false}}) {
    vga::Palette from{}, to{};
    from.fill(10);
    to.fill(c.sameEnds ? 10 : 50);
    const std::vector<Dac> uploads = Uploads(from, to, 0, 255, c.steps);
    ASSERT_EQ(uploads.size(), c.steps + 1u);
    EXPECT_EQ(uploads.front()[0], 10);
    EXPECT_EQ(uploads.back()[0], c.sameEnds ? 10 : 50);
    // Retrace, upload, retrace, upload, ...: one upload of 765 bytes per frame.
    const auto& events = pc::trace::Events();
    ASSERT_EQ(events.size(), 2 * (c.steps + 1u));
    for (std::size_t i = 0; i < events.size(); i += 2) {
      EXPECT_EQ(events[i].kind, pc::trace::Kind::kRetrace);
      EXPECT_EQ(events[i + 1].kind, pc::trace::Kind::kDacUpload);
      EXPECT_EQ(events[i + 1].first, 0);
      EXPECT_EQ(events[i + 1].bytes, 765);
      if (i > 0) {
        // Consecutive frame numbers show that no retrace is skipped or used twice.
        EXPECT_EQ(events[i].frame, events[i - 2].frame + 1);
      }
    }
  }
}

TEST_F(Fader, RegistersOutsideTheRunAreNeverWritten) {
  // A run of 255 entries from 0 ends at entry 254, so this register must keep its marker through
  // every upload.
  vga::SetDacEntry(255, 1, 2, 3);
  vga::Palette from{}, to{};
  to.fill(63);
  for (const Dac& upload : Uploads(from, to, 0, 255, 50)) {
    EXPECT_EQ(Dac(upload.end() - 3, upload.end()), (Dac{1, 2, 3}));
  }
  // A run placed further up reads the palettes from their start.
  const Dac before = CurrentDac();
  Uploads(from, to, 100, 1, 5);
  Dac expected = before;
  // Entry 100 takes bytes 300 to 302; the end of the range is exclusive.
  std::fill(expected.begin() + 300, expected.begin() + 303, 63);
  EXPECT_EQ(CurrentDac(), expected);
}

TEST_F(Fader, StartUpPalettesAndARoundTripToBlack) {
  EXPECT_TRUE(std::all_of(vga::BlackPalette.begin(), vga::BlackPalette.end(), [](int v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(vga::WhitePalette.begin(), vga::WhitePalette.end(), [](int v) { return v == 63; }));
  const Dac atStart = CurrentDac();
  EXPECT_TRUE(std::equal(atStart.begin(), atStart.end(), vga::StartPalette.begin()));

  const std::vector<Dac> out = Uploads(vga::StartPalette, vga::BlackPalette, 0, 255, 50);
  // The last three bytes belong to entry 255, which the run does not reach.
  EXPECT_TRUE(std::all_of(out.back().begin(), out.back().end() - 3, [](int v) { return v == 0; }));
  Uploads(vga::BlackPalette, vga::StartPalette, 0, 255, 50);
  // The whole DAC can be compared here, because entry 255 was not touched on the way out or back.
  EXPECT_EQ(CurrentDac(), atStart);
}

}  // namespace
