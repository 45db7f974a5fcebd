// Capability detection against canned answers: what was found, what is
// drawn with, and the keys that came among the answers kept in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/terminal/capabilities.h"
#include "tests/support/case_name.h"

namespace {

using pc::terminal::Capabilities;
using pc::terminal::CapabilityReader;
using pc::terminal::PictureMode;

// An xterm-like sixel terminal's answers, each read on its own.
const std::vector<std::string> kSixelAnswers = {"\x1b[?1;0;256S", "\x1b[?2;0;1000;1000S", "\x1b[4;550;724t",
                                                "\x1b[?63;1;2;4;6;9;15;22c"};
// Expected result of reading kSixelAnswers. The size answer "4;550;724t" gives the height before
// the width, hence 724 wide by 550 high, and the 4 among the device attributes stands for sixel.
Capabilities SixelFound() {
  Capabilities c;
  c.device_attributes = c.sixel = true;
  c.colour_registers = 256;
  c.sixel_width = c.sixel_height = 1000;
  c.pixel_width = 724, c.pixel_height = 550;
  return c;
}

struct AnswerCase {
  const char* label;
  std::vector<std::string> reads;  // what each read from the terminal got
  // Cuts each string of `reads` at every byte, so that the reader has to carry a half-read
  // sequence from one Feed to the next.
  bool byte_by_byte;               // or each read one byte at a time
  // Also means that the reader must not be Done after the last read; Finish is called in these
  // cases alone.
  bool timed_out;                  // the caller stopped waiting after them
  Capabilities found;
  // Every byte that belongs to no answer, in the order it came, joined over all reads.
  std::string keys;
  PictureMode mode;
};

// Each expectation starts from an empty Capabilities or from SixelFound and changes what its
// answers change. Found and the choice are separate: with 16 registers, or a sixel width of 300,
// `sixel` stays true and yet the picture falls back to cells.
std::vector<AnswerCase> Cases() {
  Capabilities kitty;
  kitty.device_attributes = kitty.kitty = true;
  kitty.pixel_width = 1200, kitty.pixel_height = 800;
  Capabilities both = SixelFound();
  both.kitty = true;
  Capabilities neither;
  neither.device_attributes = true;
  Capabilities sixel16 = SixelFound();
  sixel16.colour_registers = 16;
  Capabilities small = SixelFound();
  small.sixel_width = 300;
  // Register count and sixel size stay at their defaults here, and sixel is still chosen: a limit
  // the terminal did not give must not be taken for one that is too small.
  Capabilities unsaid;
  unsaid.device_attributes = unsaid.sixel = true;
  std::vector<std::string> reordered = kSixelAnswers;
  // Swaps the register count with the window size. The device attributes stay last, because their
  // answer is the one that makes the reader Done.
  std::swap(reordered[0], reordered[2]);
  const std::string together = kSixelAnswers[0] + kSixelAnswers[1] + kSixelAnswers[2] + kSixelAnswers[3];
  return {
      {"sixel", kSixelAnswers, false, false, SixelFound(), "", PictureMode::kSixel},
      {"sixel in one read", {together}, false, false, SixelFound(), "", PictureMode::kSixel},
      {"sixel a byte at a time", kSixelAnswers, true, false, SixelFound(), "", PictureMode::kSixel},
      {"sixel answers in another order", reordered, false, false, SixelFound(), "", PictureMode::kSixel},
      {"sixel with 16 registers", {"\x1b[?1;0;16S\x1b[?2;0;1000;1000S\x1b[4;550;724t\x1b[?63;4c"}, false, false,
       sixel16, "", PictureMode::kCells},
      {"sixel too small for the frame", {"\x1b[?1;0;256S\x1b[?2;0;300;1000S\x1b[4;550;724t\x1b[?62;4c"}, false, false,
       small, "", PictureMode::kCells},
      {"sixel limits not said", {"\x1b[?1;3;0S\x1b[?2;3;0S\x1b[?62;4c"}, false, false, unsaid, "",
       PictureMode::kSixel},
      {"kitty", {"\x1b_Gi=31;OK\x1b\\", "\x1b[4;800;1200t\x1b[?62;c"}, false, false, kitty, "", PictureMode::kKitty},
      {"kitty a byte at a time", {"\x1b_Gi=31;OK\x1b\\\x1b[4;800;1200t\x1b[?62;c"}, true, false, kitty, "",
       PictureMode::kKitty},
      {"kitty refused", {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c"}, false, false, neither, "",
       PictureMode::kCells},
      {"both", {"\x1b_Gi=31;OK\x1b\\"} , false, false, both, "", PictureMode::kKitty},
      {"neither", {"\x1b[?1;2c"}, false, false, neither, "", PictureMode::kCells},
      {"none at all", {}, false, true, Capabilities{}, "", PictureMode::kCells},
      {"keys among the answers", {"a\x1b[A", "\x1b[?1;0;256S\x1b", "[B\x1b[?2;0;1000;1000S\x1b[4;550;724t",
                                  "\x1b[?63;1;2;4;6;9;15;22cq"},
       false, false, SixelFound(), "a\x1b[A\x1b[Bq", PictureMode::kSixel},
      {"keys a byte at a time", {"\x1bOP\x1b[?1;2c\x1b[1;5A"}, true, false, neither, "\x1bOP\x1b[1;5A",
       PictureMode::kCells},
      {"a lone Esc before the time ran out", {"\x1b"}, false, true, Capabilities{}, "\x1b", PictureMode::kCells},
      {"the start of a key before the time ran out", {"\x1b[1;5"}, false, true, Capabilities{}, "\x1b[1;5",
       PictureMode::kCells},
  };
}

class Answers : public testing::TestWithParam<AnswerCase> {};

// Feeds the reads and collects keys after each one, as a caller would. The joined keys must come
// out the same however the input was cut: "\x1b" at the end of one read and "[B" at the start of
// the next are one arrow key, not a lone Esc.
TEST_P(Answers, SayWhatTheTerminalCanDraw) {
  const AnswerCase& c = GetParam();
  std::vector<std::string> reads = c.reads;
  // "both": the sixel terminal's answers after the kitty one.
  if (c.found.kitty && c.found.sixel) reads.insert(reads.end(), kSixelAnswers.begin(), kSixelAnswers.end());
  CapabilityReader reader;
  std::string keys;
  for (const std::string& read : reads) {
    if (c.byte_by_byte) {
      // The view covers the loop variable alone and ends with this iteration, so the reader has to
      // keep its own copy of any byte it still needs.
      for (const char byte : read) reader.Feed(std::string_view(&byte, 1)), keys += reader.TakeKeys();
    } else {
      reader.Feed(read);
      keys += reader.TakeKeys();
    }
  }
  // Checked before Finish, so that it tells whether the answers alone ended the wait.
  EXPECT_EQ(reader.Done(), !c.timed_out);
  // With no more input to come, an unfinished sequence such as "\x1b[1;5" can no longer become an
  // answer. Its bytes must be among the keys once the TakeKeys below has run.
  if (c.timed_out) reader.Finish();
  keys += reader.TakeKeys();
  EXPECT_EQ(reader.Found(), c.found);
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(pc::terminal::ChoosePicture(reader.Found()), c.mode);
}

// Test names must be unique, and CaseName drops spaces and punctuation and cuts at 48 characters,
// so labels have to differ in their letters or digits before that.
INSTANTIATE_TEST_SUITE_P(Cases, Answers, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<AnswerCase>& param) {
                           return test_support::CaseName(param.param.label);
                         });

TEST(Capabilities, QueriesEndWithTheDeviceAttributes) {
  const std::string queries = pc::terminal::CapabilityQueries();
  // The attributes query goes last since a terminal that knows none of the others still answers
  // it, as in the case "neither". The id i=31 is the one that the kitty answers above carry back.
  EXPECT_EQ(queries,
            "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
            "\x1b[?1;1;0S\x1b[?2;1;0S\x1b[14t\x1b[c");
}

// A non-empty TMUX is enough whatever TERM says; a null or empty one leaves it to TERM, where the
// names of screen and tmux count with or without a suffix. Null stands for an unset variable.
TEST(Capabilities, ThroughTmuxOrScreenTheCells) {
  struct Case {
    const char* term;
    const char* tmux;
    bool through;
  } cases[] = {
      {"xterm-256color", nullptr, false}, {"xterm-256color", "", false},
      {"xterm-256color", "/tmp/tmux-1000/default,123,0", true}, {"screen", nullptr, true},
      {"screen-256color", nullptr, true}, {"tmux-256color", nullptr, true},
      {"xterm-kitty", nullptr, false}, {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.term ? c.term : "(no TERM)") << " " << (c.tmux ? c.tmux : "(no TMUX)"));
    EXPECT_EQ(pc::terminal::ThroughMultiplexer(c.term, c.tmux), c.through);
  }
}

}  // namespace
