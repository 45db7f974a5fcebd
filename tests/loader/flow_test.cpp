#include "loader/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "loader/title_scene.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "tests/support/scratch.h"
#include "vga/fader.h"

namespace {

const pc::Description kLoader{.name = "loader", .backend = "headless", .playsMusic = true};

void RunLoader(std::string_view keys) {
  pc::headless::Start(keys);
  pc::trace::Clear();
  pc::trace::Enable(true);
  loader::Main();
  pc::trace::Enable(false);
}

// The fades (runs of 765-byte uploads), whole-palette loads and mode sets, in order.
std::string Story() {
  std::string story;
  int fadeRun = 0;
  auto endRun = [&] {
    if (fadeRun > 0) story += "fade x" + std::to_string(fadeRun) + " ";
    fadeRun = 0;
  };
  for (const pc::trace::Event& e : pc::trace::Events()) {
    if (e.kind == pc::trace::Kind::kDacUpload && e.bytes == 765) {
      ++fadeRun;
    } else if (e.kind == pc::trace::Kind::kDacUpload && e.bytes == 768) {
      endRun();
      story += "palette ";
    } else if (e.kind == pc::trace::Kind::kModeSet) {
      endRun();
      story += "mode " + std::to_string(e.first) + " ";
    }
  }
  endRun();
  return story;
}

TEST(LoaderFlow, RunsItsFadesAndModeSwitchesInOrderAndLeavesTheLastKey) {
  RunLoader("<@3s>x<@6s>y");
  // Out to black and the palette back; mode 13h; white and back; text mode; black and back in.
  EXPECT_EQ(Story(), "fade x51 palette mode 19 fade x102 mode 3 fade x102 ");
  EXPECT_GT(loader::FrameCount, 1);
  EXPECT_TRUE(std::equal(vga::StartPalette.begin(), vga::StartPalette.end() - 3, pc::Dac()));
  ASSERT_EQ(pc::keyboard::Count(), 1);
  EXPECT_EQ(pc::keyboard::Pop().ascii, 'y');
}

TEST(LoaderFlow, KeyDuringTheStartUpFadesEndsTheFirstSceneAfterOneFrame) {
  RunLoader("<@0.5s>x<@6s>y");
  EXPECT_EQ(loader::FrameCount, 1);
  ASSERT_EQ(pc::keyboard::Count(), 1);
  EXPECT_EQ(pc::keyboard::Pop().ascii, 'y');
}

TEST(LoaderFlow, ExtendedKeyEndingTheFirstSceneStopsTheSecondAfterOneCycle) {
  RunLoader("<@0.5s><F1>");
  EXPECT_EQ(loader::FrameCount, 1);
  // One rotation of the ramps since the reveal left them at 1, 2, ..., 1, 0.
  EXPECT_EQ(loader::RampTop[1], 0);
  EXPECT_EQ(loader::RampTop[2], 1);
  ASSERT_TRUE(pc::console::KeyPressed());
  EXPECT_EQ(pc::console::ReadKey(), pc::keyboard::kF1);
}

// Fills the text page with a letter per row, grey on black.
void FillTextPage() {
  std::uint8_t* page = pc::ColourTextPage();
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      page[2 * (80 * row + col)] = static_cast<std::uint8_t>('a' + row);
      page[2 * (80 * row + col) + 1] = 0x07;
    }
  }
}

std::string TextRow(int row) {
  std::string text;
  for (int col = 0; col < 80; ++col) text += static_cast<char>(pc::ColourTextPage()[2 * (80 * (row - 1) + col)]);
  return text;
}

TEST(LoaderFlow, CreditLineGoesWhereTheCursorWasAndWrapsFromTheBottomRow) {
  const std::string credit = loader::kCreditLine;
  struct Case {
    int column, row;
    int rowShift;  // rows the restored screen scrolled up
    int endColumn, endRow;
  };
  const Case cases[] = {
      {10, 5, 0, 59, 5},
      {1, 25, 0, 50, 25},
      {60, 25, 1, 29, 25},
  };
  for (const Case& c : cases) {
    pc::headless::Start("<@3s>x<@5s>y");
    FillTextPage();
    pc::console::GotoXY(c.column, c.row);
    loader::Main();
    std::string expected[26];
    for (int row = 1; row <= 25; ++row) {
      const int from = row + c.rowShift;
      expected[row] = from <= 25 ? std::string(80, static_cast<char>('a' + from - 1)) : std::string(80, ' ');
    }
    const int creditRow = c.row - c.rowShift;
    const std::size_t first = std::min<std::size_t>(credit.size(), 81 - c.column);
    expected[creditRow].replace(c.column - 1, first, credit.substr(0, first));
    if (first < credit.size()) expected[creditRow + 1].replace(0, credit.size() - first, credit.substr(first));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(TextRow(row), expected[row]) << "row " << row;
    EXPECT_EQ(pc::console::WhereX(), c.endColumn);
    EXPECT_EQ(pc::console::WhereY(), c.endRow);
    // What a window echoes to the terminal when it closes.
    EXPECT_EQ(pc::host::LastWrittenText(), credit);
  }
}

std::string SavedRow(int row) {
  std::string text;
  for (int col = 0; col < 80; ++col) text += static_cast<char>(loader::SavedTextScreen[2 * (80 * (row - 1) + col)]);
  return text;
}

TEST(LoaderFlow, BannerSwitchPutsThePlayersLineOnTheSavedScreen) {
  struct Case {
    std::vector<std::string> args;
    bool banner;
  };
  const Case cases[] = {
      {{"loader", "/#"}, true},
      {{"loader", "/#", "x"}, false},  // only the last argument counts
      {{"loader"}, false},
  };
  const test_support::Env env{{"PC_BACKEND", "headless"}, {"PC_KEYS", "<@3s>x<@5s>y"}};
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    ASSERT_EQ(pc::Run(static_cast<int>(argv.size()), argv.data(), kLoader, &loader::Main), 0);
    // The DOS prompt's line, then the banner; the cursor below the last line written.
    EXPECT_EQ(SavedRow(1).substr(0, 13), "C:\\MVT>loader");
    EXPECT_EQ(SavedRow(2) != std::string(80, ' '), c.banner);
    EXPECT_EQ(loader::SavedCursorY, c.banner ? 3 : 2);
    EXPECT_EQ(TextRow(2), c.banner ? SavedRow(2) : std::string(loader::kCreditLine) + std::string(31, ' '));
    // What a window echoes to the terminal when it closes: the banner, then the credit line.
    std::string banner = SavedRow(2);
    banner.erase(banner.find_last_not_of(' ') + 1);
    EXPECT_EQ(pc::host::LastWrittenText(),
              c.banner ? banner + "\n" + loader::kCreditLine : std::string(loader::kCreditLine));
  }
}

}  // namespace
