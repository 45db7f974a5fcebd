// The key decoder: what terminals send, and what the PC program receives.
#include "pc/terminal/keys.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using pc::keyboard::Key;
using pc::terminal::KeyDecoder;

// Checks which keys KeyDecoder makes of terminal bytes, by writing the keys as hex text and
// comparing strings. A key with a character shows as its code and any other as 00 and its scan
// code, each followed by a space, so the up arrow is "00 48 ". Table cases go through Decode, one
// read and then a flush. The later tests drive a decoder by hand, because they depend on what it
// holds between Feed calls and on Flush ending it. The random inputs come from fixed seeds, so a
// failing round comes back on the next run.
std::string Show(const std::vector<Key>& keys) {
  std::string s;
  char buf[16];
  for (const Key& k : keys) {
    std::snprintf(buf, sizeof buf, k.ascii ? "%02X " : "00 %02X ", k.ascii ? k.ascii : k.scan);
    s += buf;
  }
  return s;
}

// Decodes one read, then lets the Esc delay pass.
std::vector<Key> Decode(const char* term, std::string_view bytes) {
  KeyDecoder decoder(term, 50);
  std::vector<Key> keys;
  decoder.Feed(bytes, keys);
  // A trailing Esc stays held until this call. Without it the "lone esc" row would give no key
  // instead of "1B ".
  decoder.Flush(keys);
  return keys;
}

struct Case {
  const char* what;
  const char* term;
  // A std::string rather than a char pointer, so that it can hold a zero byte, as the "ctrl space"
  // row does.
  std::string bytes;
  std::string keys;  // as Show writes them
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, Decodes) {
  const Case& c = GetParam();
  EXPECT_EQ(Show(Decode(c.term, c.bytes)), c.keys) << c.what;
}

// Rows also pair one terminal's sequences with another's name, such as rxvt's End under kXterm, so
// those forms must be known whatever the name says.
constexpr const char* kXterm = "xterm-256color";
constexpr const char* kTmux = "tmux-256color";
constexpr const char* kScreen = "screen-256color";
constexpr const char* kLinux = "linux";
constexpr const char* kRxvt = "rxvt-unicode-256color";

// In "\x1b[21;5~" the 21 is F10 and the 5 is Ctrl; 2 is Shift and 3 is Alt. Ctrl's first run
// starts at 5E for F1, so F10 is 5E + 9 = 67, while F11 and F12 continue elsewhere, at 89 and 8A.
// Some literals are split, as in "\x9b" "A", because a hex escape takes in every hex digit after
// it and would swallow the letter.
const Case kCases[] = {
    // Arrows in both cursor-key modes.
    {"xterm up", kXterm, "\x1b[A", "00 48 "},
    {"xterm down", kXterm, "\x1b[B", "00 50 "},
    {"xterm right", kXterm, "\x1b[C", "00 4D "},
    {"xterm left", kXterm, "\x1b[D", "00 4B "},
    {"application up", kXterm, "\x1bOA", "00 48 "},
    {"application left", kTmux, "\x1bOD", "00 4B "},
    // Home and End in all their forms.
    {"xterm home", kXterm, "\x1b[H", "00 47 "},
    {"xterm end", kXterm, "\x1b[F", "00 4F "},
    {"application home", kXterm, "\x1bOH", "00 47 "},
    {"application end", kXterm, "\x1bOF", "00 4F "},
    {"vt220 home (tmux)", kTmux, "\x1b[1~", "00 47 "},
    {"vt220 end (tmux)", kTmux, "\x1b[4~", "00 4F "},
    {"vt220 home, xterm entry", kXterm, "\x1b[1~", "00 47 "},
    {"vt220 end, screen entry", kScreen, "\x1b[4~", "00 4F "},
    {"rxvt home", kRxvt, "\x1b[7~", "00 47 "},
    {"rxvt end", kXterm, "\x1b[8~", "00 4F "},
    {"linux home", kLinux, "\x1b[1~", "00 47 "},
    // The tilde keys.
    {"insert", kXterm, "\x1b[2~", "00 52 "},
    {"delete", kXterm, "\x1b[3~", "00 53 "},
    {"delete, linux", kLinux, "\x1b[3~", "00 53 "},
    {"page up", kTmux, "\x1b[5~", "00 49 "},
    {"page down", kTmux, "\x1b[6~", "00 51 "},
    // Function keys.
    {"xterm F1-F4", kXterm, "\x1bOP\x1bOQ\x1bOR\x1bOS", "00 3B 00 3C 00 3D 00 3E "},
    {"vt220 F1-F5", kXterm, "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "00 3B 00 3C 00 3D 00 3E 00 3F "},
    {"F6-F10", kXterm, "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "00 40 00 41 00 42 00 43 00 44 "},
    {"F11 F12", kTmux, "\x1b[23~\x1b[24~", "00 85 00 86 "},
    {"linux F1-F5", kLinux, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "00 3B 00 3C 00 3D 00 3E 00 3F "},
    {"linux F1 under an xterm entry", kXterm, "\x1b[[A\x1b[[E", "00 3B 00 3F "},
    {"shift F3", kXterm, "\x1b[13;2~", "00 56 "},
    {"ctrl F1", kXterm, "\x1b[1;5P", "00 5E "},
    {"alt F12", kXterm, "\x1b[24;3~", "00 8C "},
    // Each modifier's run of codes at its ends: F10 last of the first run,
    // F11 and F12 in the second.
    {"shift F10 F11 F12", kXterm, "\x1b[21;2~\x1b[23;2~\x1b[24;2~", "00 5D 00 87 00 88 "},
    {"ctrl F10 F11 F12", kXterm, "\x1b[21;5~\x1b[23;5~\x1b[24;5~", "00 67 00 89 00 8A "},
    {"alt F1 F10 F11", kXterm, "\x1b[1;3P\x1b[21;3~\x1b[23;3~", "00 68 00 71 00 8B "},
    // Modified editing keys.
    {"ctrl left right", kXterm, "\x1b[1;5D\x1b[1;5C", "00 73 00 74 "},
    {"ctrl left, screen entry", kScreen, "\x1b[1;5D", "00 73 "},
    {"ctrl home end", kTmux, "\x1b[1;5H\x1b[1;5F", "00 77 00 75 "},
    {"ctrl page up down", kTmux, "\x1b[5;5~\x1b[6;5~", "00 84 00 76 "},
    {"ctrl up down", kXterm, "\x1b[1;5A\x1b[1;5B", "00 8D 00 91 "},
    {"ctrl insert delete", kXterm, "\x1b[2;5~\x1b[3;5~", "00 92 00 93 "},
    {"shift arrows fold", kXterm, "\x1b[1;2A\x1b[1;2H", "00 48 00 47 "},
    {"rxvt ctrl arrows", kRxvt, "\x1bOd\x1bOc\x1bOa\x1bOb", "00 73 00 74 00 8D 00 91 "},
    {"rxvt ctrl arrows, xterm entry", kXterm, "\x1bOd\x1bOc", "00 73 00 74 "},
    {"rxvt ctrl page up, home", kRxvt, "\x1b[5^\x1b[7^", "00 84 00 77 "},
    {"rxvt shift arrows", kXterm, "\x1b[a\x1b[d", "00 48 00 4B "},
    {"rxvt shift home", kRxvt, "\x1b[7$", "00 47 "},
    {"rxvt shift end, xterm entry", kXterm, "\x1b[8$", "00 4F "},
    {"alt arrow dropped", kXterm, "\x1b[1;3A", ""},
    // Plain keys.
    {"backspace 7F", kXterm, "\x7f", "08 "},
    {"backspace 08", kXterm, "\x08", "08 "},
    {"ctrl backspace", kTmux, "\x1b[127;5u", "7F "},
    {"enter", kXterm, "\r", "0D "},
    {"keypad enter, tmux normal mode", kTmux, "\n", "0D "},
    {"keypad enter, application mode", kXterm, "\x1bOM", "0D "},
    {"tab, shift tab", kXterm, "\t\x1b[Z", "09 00 0F "},
    {"ctrl c, ctrl z", kXterm, "\x03\x1a", "03 1A "},
    {"ctrl e, ctrl w", kXterm, "\x05\x17", "05 17 "},
    {"ctrl space", kTmux, std::string("\0", 1), "00 03 "},
    {"ctrl backslash", kXterm, "\x1c", "1C "},
    {"text", kXterm, "Az 9~", "41 7A 20 39 7E "},
    {"keypad digits, application mode", kXterm, "\x1bOp\x1bOy", "30 39 "},
    // Unicode typed, as code page 437.
    {"accented letters", kXterm, "\xc3\xa9\xc3\x87\xc3\xbf", "82 80 98 "},
    {"box and block glyphs", kXterm, "\xe2\x95\x94\xe2\x96\x88", "C9 DB "},
    {"control-range glyphs", kXterm, "\xe2\x98\xba\xe2\x8c\x82", "01 7F "},
    {"look-alikes", kXterm, "\xce\xbc\xce\xb2", "E6 E1 "},
    {"no code page form: dropped", kXterm, "a\xe2\x82\xac\xc5\x93" "b", "61 62 "},
    {"malformed UTF-8 dropped", kXterm, "a\xff" "b", "61 62 "},
    // Esc, alone and doubled; unknown sequences swallowed whole.
    {"lone esc", kXterm, "\x1b", "1B "},
    {"esc esc", kTmux, "\x1b\x1b", "1B "},
    {"unknown CSI", kXterm, "\x1b[99;9Xa", "61 "},
    {"private CSI", kXterm, "\x1b[?1;2cb", "62 "},
    {"focus report", kXterm, "\x1b[I", ""},
    {"unknown tilde key", kXterm, "\x1b[99~", ""},
    {"alt letter dropped", kXterm, "\x1bxy", "79 "},
    {"alt letter beyond ASCII dropped", kXterm, "\x1b\xc3\xa9z", "7A "},
    // 8-bit forms, and the same bytes inside characters.
    {"8-bit CSI and SS3", kXterm, "\x9b" "A\x8fP", "00 48 00 3B "},
    {"9Bh inside a character", kXterm, "\xc4\x9b" "A", "41 "},
    {"SS3 with a modifier", kXterm, "\x1bO5D\x1bO1;5P", "00 73 00 5E "},
    {"rxvt shift key before another key", kRxvt, "\x1b[7$\x1b[A", "00 47 00 48 "},
};

// The description becomes the test's name, and the names within a suite must differ, so a new row
// needs a description of its own.
INSTANTIATE_TEST_SUITE_P(Terminals, KeyTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test_support::CaseName(test.param.what); });

TEST(KeyDecoder, EscWaitsForTheRestOfASequence) {
  KeyDecoder decoder("xterm-256color", 50);
  std::vector<Key> keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed("[A", keys);  // the rest arrived in a second read
  EXPECT_EQ(Show(keys), "00 48 ");
  EXPECT_FALSE(decoder.Waiting());
}

TEST(KeyDecoder, EscAloneCountsOnceTheDelayHasPassed) {
  KeyDecoder decoder("tmux-256color", 50);
  std::vector<Key> keys;
  // Only the Esc is held back. The x before it comes out at once, without waiting for the delay.
  decoder.Feed("x\x1b", keys);
  EXPECT_EQ(Show(keys), "78 ");
  EXPECT_TRUE(decoder.Waiting());
  decoder.Flush(keys);
  EXPECT_EQ(Show(keys), "78 1B ");
  decoder.Feed("[B", keys);  // later bytes are keys of their own
  EXPECT_EQ(Show(keys), "78 1B 5B 42 ");
}

TEST(KeyDecoder, SplitUtf8CharacterJoins) {
  KeyDecoder decoder("xterm-256color", 50);
  std::vector<Key> keys;
  // C3 A9 is the UTF-8 form of U+00E9, which is 82 in code page 437. The first byte has to be kept
  // from one call to the next, since neither is a character alone.
  decoder.Feed("\xc3", keys);
  decoder.Feed("\xa9", keys);
  EXPECT_EQ(Show(keys), "82 ");
}

TEST(KeyDecoder, UnknownTermStillKnowsTheXtermForms) {
  EXPECT_EQ(Show(Decode("no-such-terminal", "\x1b[A\x1b[1;5D\x1b[3~")), "00 48 00 73 00 53 ");
  EXPECT_EQ(Show(Decode("", "\x1bOP")), "00 3B ");
}

TEST(KeyDecoder, LongPasteIsDecodedWhole) {
  std::string paste;
  for (int i = 0; i < 400; ++i) paste += "ab\x1b[C";
  const auto keys = Decode("xterm-256color", paste);
  // Each of the 400 rounds gives three keys, a, b and the right arrow, hence 1200. The last three
  // show that the end of the 2000 bytes was not lost.
  ASSERT_EQ(keys.size(), 1200u);
  EXPECT_EQ(Show({keys[1197], keys[1198], keys[1199]}), "61 62 00 4D ");
}

// Hostile input: sequences libtermkey mishandles, reports, strings and
// overlong sequences. Each is swallowed (or gives its key), and the keys
// after it arrive.
struct Hostile {
  const char* what;
  std::string bytes;
  // A "*" means that these keys are not predicted, and only the ones that follow are checked.
  std::string keys;  // what the sequence itself gives
  bool ended;        // whether its end is in the bytes; if not, a pause ends it
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

// Bytes drawn mostly from what sequences are made of.
std::string SyntaxBytes(std::mt19937& random, std::size_t size) {
  // The bytes that open, separate and end sequences, some repeated so that they are drawn more
  // often. The length is given by hand and takes in the literal's closing zero, so NUL is drawn
  // too. It has to change along with the literal.
  static const std::string kBytes = std::string("\x1b\x1b\x9b\x8f\x90\x9d\x9c\x07\x18[[[O]P\\$ !/;;0159?<>~uMAZPq\xc3\xa9\xe2\x82\r\x7f", 43);
  std::string out(size, '\0');
  for (char& c : out) c = random() % 4 == 0 ? static_cast<char>(random() & 0xFF) : kBytes[random() % kBytes.size()];
  return out;
}

// The huge code point is 2^32 + 97: cut to 32 bits it would be 97, the letter a, but it must give
// no key. In the mouse row, "\x1b[M" is swallowed by itself and the three bytes after it are typed
// as 20 21 21.
std::vector<Hostile> HostileCases() {
  // Seeded anew on each call, so every terminal name gets the same bytes. The rows are evaluated
  // in order and share this generator, so a random row added before another changes the bytes of
  // the later one.
  std::mt19937 random(12);
  return {
      {"CSI with a space before the final", "\x1b[ A", "", true},
      {"CSI ! A", "\x1b[!A", "", true},
      {"CSI $ R", "\x1b[$R", "", true},
      {"CSI 1 space A", "\x1b[1 A", "", true},
      {"CSI space Z", "\x1b[ Z", "", true},
      {"8-bit CSI space A", "\x9b A", "", true},
      {"CSI > P", "\x1b[>P", "", true},
      {"CSI ? P", "\x1b[?P", "", true},
      {"CSI < P", "\x1b[<P", "", true},
      {"CSI ; u", "\x1b[;u", "", true},
      {"empty CSI u", "\x1b[u", "", true},
      {"huge code point", "\x1b[4294967393u", "", true},
      {"mouse reports (the X10 form's bytes are keys of their own)", "\x1b[M !!\x1b[<0;10;5M", "20 21 21 ", true},
      {"DECRQM reply", "\x1b[?1049;1$y", "", true},
      {"sub-parameters", "\x1b[1;5:1A", "", true},
      {"OSC up to BEL", "\x1b]0;title\x07", "", true},
      {"OSC with UTF-8 holding 9Ch, up to ST", "\x1b]2;\xc5\x9c\x1b\\", "", true},
      {"DCS up to 8-bit ST", "\x90" "1$r0m\x9c", "", true},
      {"APC, PM and SOS", "\x1b_a\x07\x1b^b\x07\x1bXc\x07", "", true},
      {"string ended by another sequence", "\x1b]junk\x1b[B", "00 50 ", true},
      {"escape sequence with intermediates", "\x1b(B\x1b#8", "", true},
      {"300-byte CSI", "\x1b[" + Repeat("1;", 150), "", false},
      {"300-byte CSI, ended", "\x1b[" + Repeat("1;", 150) + "A", "", true},
      {"300-byte 8-bit CSI", "\x9b" + Repeat("9", 300), "", false},
      {"300-byte OSC", "\x1b]" + Repeat("x", 300), "", false},
      {"300-byte DCS", "\x1bP" + Repeat("q#", 150), "", false},
      {"a broken CSI gives the key that broke it", "\x1b[12\r", "0D ", true},
      {"64 KB of random bytes", RandomBytes(random, 65536), "*", false},
      {"64 KB of sequence bytes", SyntaxBytes(random, 65536), "*", false},
  };
}

TEST(KeyDecoder, HostileInputIsSwallowedAndTheKeysAfterItArrive) {
  const std::string after = "\x1b[Aq\r\xc3\xa9\x1bOP";
  const std::string afterKeys = "00 48 71 0D 82 00 3B ";
  for (const char* term : {kXterm, kLinux, kRxvt}) {
    for (const Hostile& c : HostileCases()) {
      SCOPED_TRACE(std::string(c.what) + " under " + term);
      // In one read with the keys, then byte by byte: the same keys.
      std::vector<std::string> shown;
      for (bool bytewise : {false, true}) {
        KeyDecoder decoder(term, 50);
        std::vector<Key> keys;
        // An unended sequence would meet the keys in the same read and could take some of them in,
        // so those keys are fed only after the flush below.
        const std::string input = c.ended ? c.bytes + after : c.bytes;
        if (bytewise) {
          for (char b : input) decoder.Feed(std::string_view(&b, 1), keys);
        } else {
          decoder.Feed(input, keys);
        }
        if (!c.ended) {
          decoder.Flush(keys);  // the paste is over: the delay passes
          decoder.Feed(after, keys);
        }
        decoder.Flush(keys);
        // Holds for zero bytes in the random input too, since a NUL is Ctrl-Space and gives 00 03.
        for (const Key& k : keys) EXPECT_FALSE(k.ascii == 0 && k.scan == 0) << "a bare null key";
        shown.push_back(Show(keys));
      }
      // Compared inside EXPECT_TRUE, so a failure does not print both strings, which are very long
      // for the 64 KB rows.
      EXPECT_TRUE(shown[0] == shown[1]) << "the keys depend on how the input is split";
      const std::string& got = shown[0];
      if (c.keys == "*") {
        // Guards the subtraction below, which would wrap round on a shorter string and make substr
        // throw.
        ASSERT_GE(got.size(), afterKeys.size());
        EXPECT_EQ(got.substr(got.size() - afterKeys.size()), afterKeys);
      } else {
        EXPECT_EQ(got, c.keys + afterKeys);
      }
    }
  }
}

TEST(KeyDecoder, RandomInputInRandomReads) {
  // Random input, split into random reads with pauses between some of them:
  // the decoder always returns, and once a pause has ended whatever came
  // before, ordinary keys arrive as they are.
  std::mt19937 random(2024);
  for (int round = 0; round < 40; ++round) {
    KeyDecoder decoder(round % 2 ? kTmux : kScreen, 50);
    std::vector<Key> keys;
    const std::string input = round % 2 ? RandomBytes(random, 8192) : SyntaxBytes(random, 8192);
    for (std::size_t at = 0; at < input.size();) {
      // Reads of 1 to 600 bytes, with the last cut to what is left, so sequences and characters
      // are split at arbitrary places.
      const std::size_t n = std::min<std::size_t>(1 + random() % 600, input.size() - at);
      decoder.Feed(std::string_view(input).substr(at, n), keys);
      at += n;
      if (random() % 4 == 0) decoder.Flush(keys);
    }
    decoder.Flush(keys);
    EXPECT_FALSE(decoder.Waiting());
    // What the noise itself gave is not predicted, so it is thrown away and the keys that follow
    // can be compared exactly.
    keys.clear();
    decoder.Feed("ok\x1b[1;5D\x1b[24~", keys);
    EXPECT_EQ(Show(keys), "6F 6B 00 73 00 86 ") << "round " << round;
  }
}

TEST(KeyDecoder, ThousandsOfShortInputsDecodeAlikeHoweverSplit) {
  // Short inputs end at a pause far more often than long ones: each of them,
  // in one read and byte by byte, gives the same keys, never a bare null, and
  // leaves the decoder ready for the next key.
  std::mt19937 random(4711);
  for (int round = 0; round < 5000; ++round) {
    const std::string input = SyntaxBytes(random, 1 + random() % 24);
    std::string shown[2];
    for (int bytewise = 0; bytewise < 2; ++bytewise) {
      KeyDecoder decoder(round % 3 == 0 ? kLinux : kXterm, 50);
      std::vector<Key> keys;
      if (bytewise != 0) {
        for (char b : input) decoder.Feed(std::string_view(&b, 1), keys);
      } else {
        decoder.Feed(input, keys);
      }
      decoder.Flush(keys);
      // These keys come after a pause, so whatever the input left open must not swallow or alter
      // them.
      decoder.Feed("\x1b[Bz", keys);
      for (const Key& k : keys) ASSERT_FALSE(k.ascii == 0 && k.scan == 0) << "a bare null key in round " << round;
      shown[bytewise] = Show(keys);
    }
    ASSERT_EQ(shown[0], shown[1]) << "round " << round;
    // "00 50 7A " is nine characters long. A shorter result must stop here, before the subtraction
    // below wraps. Checking one string is enough, as the two were just found equal.
    ASSERT_GE(shown[0].size(), 9u);
    ASSERT_EQ(shown[0].substr(shown[0].size() - 9), "00 50 7A ") << "round " << round;
  }
}

}  // namespace
