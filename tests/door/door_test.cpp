// The door's parts as units: the drop files, telnet, the connection, the
// ANSI-BBS screen read back by a small board client, and the board clients'
// keys through the terminal's decoder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "pc/door/ansi.h"
#include "pc/door/drop_file.h"
#include "pc/door/link.h"
#include "pc/door/telnet.h"
#include "pc/terminal/keys.h"
#include "tests/support/case_name.h"

namespace {

using namespace std::string_literals;
using pc::door::Connection;
using pc::door::DropFile;
using pc::door::DropForm;

// ---------------------------------------------------------------- drop files

std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  // The end is added after the last line too; the case without a final line end cuts those two
  // bytes off again.
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The parameters are the first, second and fifth of the eleven lines. The alias is the seventh
// line and the minutes left are the ninth, so 45 there is expected back as 45 * 60 = 2700 seconds.
std::vector<std::string> Door32(std::string kind = "2", std::string handle = "5", std::string record = "17") {
  return {kind, handle, "38400", "Board 1.0", record, "Jo Doe", "Zed Cipher", "20", "45", "1", "3"};
}

// The 52 lines of a DOOR.SYS, with the lines that matter set.
std::vector<std::string> DoorSys(std::string port = "COM1:", std::string seconds = "2700", std::string record = "42") {
  std::vector<std::string> lines(52, "X");
  lines[0] = port;
  lines[3] = "2";
  lines[9] = "JO DOE";
  lines[17] = seconds;
  // The minutes stay at 45 whatever the seconds are, so an empty seconds line still leaves 45 * 60
  // to fall back on.
  lines[18] = "45";
  lines[25] = record;
  lines[35] = "Zed Cipher";
  return lines;
}

// Works on its own copy and is used to cut lines off the end, which gives a file that stops too
// early.
std::vector<std::string> Short(std::vector<std::string> lines, std::size_t count) {
  lines.resize(count);
  return lines;
}

// One file and what must come of it. When good is false only the why fragment is compared, so the
// refused rows fill the fields between with placeholders.
struct DropCase {
  const char* what;
  std::string text;
  bool good;
  DropForm form = DropForm::kDoor32;
  Connection connection = Connection::kTelnet;
  int handle = -1;
  std::uint64_t record = 0, seconds = 0;
  std::string why = {};  // a part of the refusal
};

class DropFileTest : public testing::TestWithParam<DropCase> {};

TEST_P(DropFileTest, ReadsOrRefuses) {
  const DropCase& c = GetParam();
  std::string why;
  const std::optional<DropFile> drop = pc::door::ParseDropFile(c.text, why);
  // ASSERT, because the lines after it read through the optional, which must hold a value by then.
  // A wrong refusal prints the parser's own reason.
  ASSERT_EQ(drop.has_value(), c.good) << why;
  if (!c.good) {
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // A refused file has no value to look into, so the test ends here.
    return;
  }
  EXPECT_EQ(drop->form, c.form);
  EXPECT_EQ(drop->connection, c.connection);
  EXPECT_EQ(drop->handle, c.handle);
  EXPECT_EQ(drop->userRecord, c.record);
  EXPECT_EQ(drop->secondsLeft, c.seconds);
  EXPECT_EQ(drop->alias, "Zed Cipher");
}

// Handles -1 and 0, and any handle given with a local connection, must come back as -1. The lambda
// at the end names each test after its what text, so those texts have to stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Forms, DropFileTest,
    testing::Values(
        DropCase{"door32 telnet on a socket", Lines(Door32()), true, DropForm::kDoor32, Connection::kTelnet, 5, 17, 45 * 60},
        DropCase{"door32 with LF line ends", Lines(Door32(), "\n"), true, DropForm::kDoor32, Connection::kTelnet, 5, 17,
                 45 * 60},
        DropCase{"door32 handle -1 is stdio", Lines(Door32("2", "-1")), true, DropForm::kDoor32, Connection::kTelnet, -1,
                 17, 45 * 60},
        DropCase{"door32 handle 0 is stdio", Lines(Door32("2", "0")), true, DropForm::kDoor32, Connection::kTelnet, -1,
                 17, 45 * 60},
        DropCase{"door32 local ignores its handle", Lines(Door32("0", "7")), true, DropForm::kDoor32, Connection::kLocal,
                 -1, 17, 45 * 60},
        DropCase{"door32 serial", Lines(Door32("1", "9")), true, DropForm::kDoor32, Connection::kSerial, 9, 17, 45 * 60},
        DropCase{"door32 windows socket handle", Lines(Door32("2", "1564")), true, DropForm::kDoor32,
                 Connection::kTelnet, 1564, 17, 45 * 60},
        DropCase{"door32 without the last line end", Lines(Door32()).substr(0, Lines(Door32()).size() - 2), true,
                 DropForm::kDoor32, Connection::kTelnet, 5, 17, 45 * 60},
        DropCase{"doorsys seconds left", Lines(DoorSys()), true, DropForm::kDoorSys, Connection::kSerial, -1, 42, 2700},
        DropCase{"doorsys com0 is local", Lines(DoorSys("COM0:")), true, DropForm::kDoorSys, Connection::kLocal, -1, 42,
                 2700},
        DropCase{"doorsys minutes where no seconds", Lines(DoorSys("COM1:", "")), true, DropForm::kDoorSys,
                 Connection::kSerial, -1, 42, 45 * 60},
        DropCase{"empty", "", false, {}, {}, 0, 0, 0, "empty"},
        DropCase{"foreign", "[user]\r\nname=Jo\r\n", false, {}, {}, 0, 0, 0, "neither"},
        DropCase{"door32 short", Lines({"2", "5", "38400", "Board", "17"}), false, {}, {}, 0, 0, 0, "5 lines"},
        DropCase{"doorsys short", Lines(Short(DoorSys(), 31)), false, {},
                 {}, 0, 0, 0, "31 lines"},
        DropCase{"door32 handle not a number", Lines(Door32("2", "sock")), false, {}, {}, 0, 0, 0, "line 2"},
        DropCase{"door32 record not a number", Lines(Door32("2", "5", "../../etc")), false, {}, {}, 0, 0, 0, "line 5"},
        DropCase{"doorsys record not a number", Lines(DoorSys("COM1:", "2700", "x/y")), false, {}, {}, 0, 0, 0,
                 "line 26"},
        DropCase{"door32 kind 3", Lines(Door32("3")), false, {}, {}, 0, 0, 0, "neither"}),
    [](const testing::TestParamInfo<DropCase>& param) { return test_support::CaseName(param.param.what); });

// ---------------------------------------------------------------- telnet

constexpr char IAC = '\xff';

TEST(TelnetTest, OffersWhatAServerDoes) {
  pc::door::Telnet telnet;
  std::string out;
  // Six commands of three bytes each. BINARY is option 0, so the expected text holds zero bytes
  // and needs the s suffix; as a plain C string it would end after eight bytes.
  telnet.Open(out);
  // WILL ECHO, WILL SGA, WILL BINARY, DO BINARY, DO NAWS, DO TTYPE.
  EXPECT_EQ(out, "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x1f\xff\xfd\x18"s);
}

TEST(TelnetTest, TakesTheProtocolOutOfWhatTheCallerTyped) {
  pc::door::Telnet telnet;
  std::string out, data;
  telnet.Open(out);
  // Drops the opening offers, so that the later search in out sees only what the answers brought
  // about.
  out.clear();
  // The client's answers, a NOP, its window, a doubled 0xFF, its type.
  telnet.Receive("a\xff\xfd\x01\xff\xfd\x03\xff\xf1" "b\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0" "c\xff\xff" "d"
                 "\xff\xfb\x18"s,
                 data, out);
  // The literal is split after \xff because a following d would be read as one more hex digit. The
  // doubled 0xFF arrives as a single byte of data.
  EXPECT_EQ(data, "abc\xff" "d"s);
  // The window size comes as two 16-bit numbers, high byte first: 00 50 is 80 columns and 00 19 is
  // 25 rows.
  EXPECT_EQ(telnet.columns(), 80);
  EXPECT_EQ(telnet.rows(), 25);
  // Asked for its type once it said it would tell: IAC SB TTYPE SEND IAC SE.
  EXPECT_NE(out.find("\xff\xfa\x18\x01\xff\xf0"s), std::string::npos);
  // Receive appends to data, so the earlier text has to go before the next comparison.
  data.clear();
  // The byte 0 after the option means that the name follows; the name ends at IAC SE, and the e
  // behind it is typed text again.
  telnet.Receive("\xff\xfa\x18\x00" "ANSI\xff\xf0" "e"s, data, out);
  EXPECT_EQ(telnet.terminalType(), "ANSI");
  EXPECT_EQ(data, "e");
}

TEST(TelnetTest, DoublesTheByteFFInWhatItSends) {
  pc::door::Telnet telnet;
  std::string out;
  telnet.Send("\xdb\xff\xff" "a"s, out);
  // Only 0xFF is special: 0xDB passes as it is, and the four bytes grow to six.
  EXPECT_EQ(out, "\xdb\xff\xff\xff\xff" "a"s);
}

// A subnegotiation that never ends within libtelnet's buffer, split over
// many reads: none of it is typed, and what follows its end is.
TEST(TelnetTest, DropsASubnegotiationTooLongToKeep) {
  pc::door::Telnet telnet;
  std::string out, data;
  // Opens the subnegotiation and ends the read inside it, so the parser has to carry that state
  // over from call to call.
  telnet.Receive("x\xff\xfa\x18"s, data, out);
  const std::string flood(1000, 'z');
  // 100 reads of 1000 bytes, 100,000 in all, with no end mark among them.
  for (int k = 0; k < 100; ++k) telnet.Receive(flood, data, out);
  telnet.Receive("\xff\xf0" "y"s, data, out);
  EXPECT_EQ(data, "xy");
}

// ---------------------------------------------------------------- the connection

struct Pair {
  // A socket pair stands in for the line: the door reads from one end and the test types into the
  // other. The value -1 marks an end that is not open.
  int door = -1, caller = -1;
  Pair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
      door = fds[0];
      caller = fds[1];
    }
  }
  // Closes only the ends still open. A test that closes one itself must set it to -1, or the
  // number would be closed twice and might by then belong to another file.
  ~Pair() {
    if (door >= 0) close(door);
    if (caller >= 0) close(caller);
  }
  // A short write counts as a failure too. The ASSERT leaves only this method, not the test that
  // called it.
  void Type(std::string_view bytes) const { ASSERT_EQ(write(caller, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
};

TEST(LinkTest, TakesEveryFormOfEnterAsOneCr) {
  // Declared before the link, so it is destroyed after it and the descriptors stay open for as
  // long as the link exists.
  Pair pair;
  pc::door::Link link(pc::door::OpenChannel(pair.door), pc::door::Protocol::kPlain);
  std::string typed;
  // CR NUL, CR LF and a bare CR each become one CR. The parts are cut between a CR and its LF or
  // NUL, so the link must remember across reads that the next byte may have to be dropped. The two
  // CRs at the end are two presses and both stay.
  for (const std::string& part : {"a\r\0b\r\nc\r"s, "\nd\r"s, "\0e\r\r"s}) {
    pair.Type(part);
    ASSERT_TRUE(link.Read(typed));
  }
  EXPECT_EQ(typed, "a\rb\rc\rd\re\r\r");
}

TEST(LinkTest, TellsAHangUp) {
  Pair pair;
  pc::door::Link link(pc::door::OpenChannel(pair.door), pc::door::Protocol::kTelnet);
  std::string typed;
  pair.Type("ab");
  EXPECT_TRUE(link.Read(typed));
  // With the caller's end closed the next read meets the end of the stream, which is how a hang-up
  // shows here.
  close(pair.caller);
  pair.caller = -1;
  EXPECT_FALSE(link.Read(typed));
  EXPECT_TRUE(link.HungUp());
  // The failed read leaves what had been typed before in place.
  EXPECT_EQ(typed, "ab");
}

// ---------------------------------------------------------------- the screen

using pc::terminal::Cell;
using pc::terminal::Screen;

// A board client as far as the door uses one: CUP, CUF, SGR, ED 2, ?25 and
// ?7, every other byte a code page 437 character. It fails the test on any
// sequence or SGR parameter an ANSI-BBS client may not know.
struct Client {
  // The starting values are those of a cleared screen, a grey blank on black, so a client that has
  // received nothing is already in a defined state.
  struct Shown {
    std::uint8_t ch = ' ';
    int fg = 7, bg = 0;
    bool blink = false;
  };
  std::vector<Shown> cells = std::vector<Shown>(80 * 25);
  // Positions count from 0 here, while the sequences count from 1.
  int row = 0, column = 0;
  int fg = 7, bg = 0;
  // Bold is kept apart from the colour and adds 8 only when a character is drawn, so 1;34 and 34;1
  // both give colour 12.
  bool bold = false, blink = false, cursor = true;

  // Position, pen and cells last from call to call, but a sequence must be whole within one call:
  // an escape cut off at the end of the bytes fails the test.
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      ASSERT_TRUE(b >= 0x20 || b == 0x1B) << "control byte " << int(b) << " at " << i;
      if (b != 0x1B) {
        cells[row * 80 + column] = {b, fg + (bold ? 8 : 0), bg, blink};
        // The cursor stops in the last column instead of wrapping, so the encoder has to move it
        // explicitly to reach the next row.
        if (column < 79) ++column;
        continue;
      }
      ASSERT_LT(i + 1, bytes.size());
      ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
      // A sequence runs to the first byte from 0x40 to 0x7E. In ESC [ 6;11H the parameters are
      // "6;11" and the final byte is H.
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      ASSERT_LT(end, bytes.size());
      const std::string params = bytes.substr(i + 2, end - i - 2);
      Sequence(params, bytes[end]);
      // Lands on the final byte; the loop's own step then moves past it.
      i = end;
    }
  }
  std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= params.size()) {
      const std::size_t semi = std::min(params.find(';', start), params.size());
      // A missing number counts as 0, so the result has at least one entry and n[0] can be read
      // without a check: "" gives {0} and "5;" gives {5, 0}.
      numbers.push_back(semi == start ? 0 : std::stoi(params.substr(start, semi - start)));
      start = semi + 1;
    }
    return numbers;
  }
  void Sequence(const std::string& params, char final) {
    // The private modes are taken first, because their question mark would fail the digits-only
    // check further down.
    if (params == "?25" && (final == 'h' || final == 'l')) {
      cursor = final == 'h';
      return;
    }
    if (params == "?7" && (final == 'h' || final == 'l')) return;
    ASSERT_TRUE(params.find_first_not_of("0123456789;") == std::string::npos) << params << final;
    const std::vector<int> n = Numbers(params);
    switch (final) {
      case 'H':
        // A missing number and 0 both mean 1, so ESC [ H goes to the top left corner.
        row = std::max(n[0], 1) - 1;
        column = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
        break;
      case 'C': column = std::min(79, column + std::max(n[0], 1)); break;
      case 'J':
        ASSERT_EQ(n[0], 2);
        // Erased cells take the pen's present background, so the encoder must set that before it
        // clears. The cursor stays where it is.
        for (Shown& cell : cells) cell = {' ', 7, bg, false};
        break;
      case 'm':
        // Parameters act from left to right: 0;1;34 resets first and then sets bold and blue,
        // while 1;34;0 would end in the plain pen.
        for (int p : n) {
          if (p == 0) {
            fg = 7, bg = 0, bold = false, blink = false;
          } else if (p == 1) {
            bold = true;
          } else if (p == 5) {
            blink = true;
          } else if (p >= 30 && p <= 37) {
            fg = p - 30;
          } else if (p >= 40 && p <= 47) {
            bg = p - 40;
          } else {
            // Codes such as 22, 25 or 39 land here, which leaves 0 as the one way to switch bold
            // or blink off.
            FAIL() << "SGR " << p;
          }
        }
        break;
      default: FAIL() << "sequence " << params << final;
    }
  }
};

Screen Pattern(int seed) {
  Screen screen;
  for (int i = 0; i < 80 * 25; ++i) {
    Cell& cell = screen.cells[i];
    // v runs from 0 to 96 and values under 40 give blanks. The rest wrap at 256: with seed 0, v =
    // 85 gives 255 and v = 86 gives 258, stored as 2.
    const int v = (i * 7 + seed * 13) % 97;
    cell.ch = v < 40 ? ' ' : static_cast<std::uint8_t>(v * 3 + seed);  // control codes and 0xFF among them
    // The colours change every 3 cells and the backgrounds every 11, so their borders fall in
    // different places and a run of equal cells is short.
    cell.fg = static_cast<std::uint32_t>((i / 3 + seed) % 16);
    cell.bg = static_cast<std::uint32_t>((i / 11 + seed) % 8);
    cell.blink = (i + seed) % 29 == 0;
  }
  screen.cursor = {true, false, 24, 79};
  return screen;
}

void ExpectShows(const Client& client, const Screen& screen) {
  for (int i = 0; i < 80 * 25; ++i) {
    const Cell& want = screen.cells[i];
    const Client::Shown& got = client.cells[i];
    // The client can only show what was sent, so the wanted character goes through the same
    // replacement of unprintable codes as in the encoder.
    ASSERT_EQ(got.ch, pc::door::Printable(want.ch)) << "cell " << i;
    ASSERT_EQ(got.bg, static_cast<int>(want.bg)) << "cell " << i;
    // A blank shows neither its text colour nor its blinking, so the encoder may leave a stale pen
    // there.
    if (got.ch != ' ') {
      ASSERT_EQ(got.fg, static_cast<int>(want.fg)) << "cell " << i;
      ASSERT_EQ(got.blink, want.blink) << "cell " << i;
    }
  }
}

TEST(AnsiEncoderTest, AClientShowsEveryScreenFromTheDifferencesAlone) {
  pc::door::AnsiEncoder encoder;
  Client client;
  std::string out;
  // Encoder and client live through all six screens while out is emptied each time, so any cell
  // the encoder wrongly takes for unchanged stays wrong on the client.
  for (int seed = 0; seed < 6; ++seed) {
    const Screen screen = Pattern(seed);
    out.clear();
    encoder.Encode(screen, out);
    client.Feed(out);
    // A fatal failure inside Feed returns from Feed only; without this check the comparison would
    // go on with a half-drawn client.
    if (HasFatalFailure()) return;
    ExpectShows(client, screen);
    EXPECT_TRUE(client.cursor);
    // However the changed cells lie, the cursor must end where the screen has it, in the last
    // cell.
    EXPECT_EQ(client.row, 24);
    EXPECT_EQ(client.column, 79);
  }
}

TEST(AnsiEncoderTest, SendsOnlyTheCellsThatChanged) {
  pc::door::AnsiEncoder encoder;
  Screen screen = Pattern(1);
  std::string out;
  encoder.Encode(screen, out);
  out.clear();
  // The same screen again must send nothing at all, not even a cursor move.
  encoder.Encode(screen, out);
  EXPECT_EQ(out, "");
  screen.cells[5 * 80 + 10].ch = 'Q';
  screen.cells[5 * 80 + 10].fg = 9;  // bright blue
  screen.cells[5 * 80 + 10].blink = false;
  encoder.Encode(screen, out);
  // The cursor hidden, moved, the pen, the character; the cursor back.
  EXPECT_LT(out.size(), 40u) << out;
  // Cell 5 * 80 + 10 is row 5, column 10 counted from 0, and the sequence counts from 1.
  EXPECT_NE(out.find("\x1b[6;11H"), std::string::npos) << out;
  EXPECT_NE(out.find("Q"), std::string::npos);
}

TEST(AnsiEncoderTest, BrightBackgroundsBecomeTheNearestPlainOnes) {
  pc::door::AnsiEncoder encoder;
  Screen screen;
  for (Cell& cell : screen.cells) cell = {'x', 7, 12, false, false};  // light red on bright red
  screen.cells[0].bg = 8;  // dark grey
  std::string out;
  encoder.Encode(screen, out);
  Client client;
  client.Feed(out);
  // Only eight backgrounds can be sent, so the bright bit goes: 8 becomes 0 and 12 becomes 4.
  EXPECT_EQ(client.cells[0].bg, 0);
  EXPECT_EQ(client.cells[1].bg, 4);
}

// ---------------------------------------------------------------- keys

struct KeyCase {
  const char* what;
  std::string bytes;
  pc::keyboard::Key board, terminal;  // as board clients' forms and as terminals' read them
};

class BoardKeysTest : public testing::TestWithParam<KeyCase> {};

// A new decoder for each call, so nothing of one case reaches the next. Flush tells it that no
// more bytes come, which settles a lone ESC that could still have begun a sequence.
std::vector<pc::keyboard::Key> Decode(pc::terminal::KeyForms forms, const std::string& bytes) {
  pc::terminal::KeyDecoder decoder("xterm", 50, forms);
  std::vector<pc::keyboard::Key> keys;
  decoder.Feed(bytes, keys);
  decoder.Flush(keys);
  return keys;
}

TEST_P(BoardKeysTest, DecodesTheClientsForms) {
  const KeyCase& c = GetParam();
  const auto board = Decode(pc::terminal::KeyForms::kBoardClients, c.bytes);
  // The whole sequence must be one key; leftover bytes read as extra characters would raise the
  // count. It also has to hold before board[0] is read.
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].ascii, c.board.ascii);
  EXPECT_EQ(board[0].scan, c.board.scan);
  // The terminal's reading stays its own.
  const auto terminal = Decode(pc::terminal::KeyForms::kTerminals, c.bytes);
  const pc::keyboard::Key none{};
  // No key at all compares like an empty one, so {} in the table stands for a sequence the
  // terminal forms do not turn into a key.
  const pc::keyboard::Key got = terminal.empty() ? none : terminal[0];
  EXPECT_EQ(got.ascii, c.terminal.ascii);
  EXPECT_EQ(got.scan, c.terminal.scan);
}

namespace kb = pc::keyboard;
// A key is its character and its scan code: cursor and function keys have character 0, Backspace
// and Esc scan code 0. ESC O t is the row where both readings give a key but not the same one, F5
// for board clients and the digit 4 for terminals.
INSTANTIATE_TEST_SUITE_P(
    Forms, BoardKeysTest,
    testing::Values(KeyCase{"csi K end", "\x1b[K", {0, kb::kEnd}, {}},
                    KeyCase{"csi at insert", "\x1b[@", {0, kb::kIns}, {}},
                    KeyCase{"csi V page up", "\x1b[V", {0, kb::kPgUp}, {}},
                    KeyCase{"csi U page down", "\x1b[U", {0, kb::kPgDn}, {}},
                    KeyCase{"ss3 t f5", "\x1bOt", {0, kb::FunctionKey(5)}, {'4', 0}},
                    KeyCase{"ss3 P f1", "\x1bOP", {0, kb::FunctionKey(1)}, {0, kb::FunctionKey(1)}},
                    KeyCase{"csi 15 tilde f5", "\x1b[15~", {0, kb::FunctionKey(5)}, {0, kb::FunctionKey(5)}},
                    KeyCase{"csi C right", "\x1b[C", {0, kb::kRight}, {0, kb::kRight}},
                    KeyCase{"ss3 C right", "\x1bOC", {0, kb::kRight}, {0, kb::kRight}},
                    KeyCase{"csi H home", "\x1b[H", {0, kb::kHome}, {0, kb::kHome}},
                    KeyCase{"csi 1 tilde home", "\x1b[1~", {0, kb::kHome}, {0, kb::kHome}},
                    KeyCase{"delete 7f backspace", "\x7f", {8, 0}, {8, 0}},
                    KeyCase{"08 backspace", "\x08", {8, 0}, {8, 0}},
                    KeyCase{"lone esc", "\x1b", {0x1B, 0}, {0x1B, 0}}),
    [](const testing::TestParamInfo<KeyCase>& param) { return test_support::CaseName(param.param.what); });

}  // namespace
