// The application file as bytes: the header, every section, the call order.
#include "appgen/application_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appgen/answers.h"
#include "appgen/screens.h"
#include "pc/dos.h"
#include "pc/headless/headless.h"
#include "pc/machine.h"
#include "tests/appgen/header_top.h"
#include "tests/support/scratch.h"

namespace {

using namespace std::string_view_literals;
using appgen::Answers;
using appgen::WriteApplication;
using test_support::ReadBytes;
using test_support::TempDir;

constexpr char kName[] = "ab-MVT.APP";
// 80 bytes, a full text row: in code page 437, 78 pieces of a horizontal line between two small
// squares.
const std::string kRule = "\xFE" + std::string(78, '\xC4') + "\xFE";

// Ends each line with CR LF, the last one too: {""} gives a lone line end, while an empty list
// gives no bytes.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The reverse of Lines: "a\r\n\r\n" gives {"a", ""} and leaves start at 5, the size. Bytes after
// the last CR LF make no line but fail the check.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the file ends inside a line";
  return lines;
}

// The answers are one global object that outlives a test, so SetUp clears them before each; a test
// sets just those it needs. The file is named relative to the current folder.
class ApplicationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::Start();
    Answers = {};
  }

  // The bytes one call appends after the header.
  std::string Block(std::uint8_t role) {
    // The first call, of role 8, writes the header and its own empty line and sets started; the
    // second then appends. What lies past the size measured between them is the second call's
    // alone.
    bool started = false;
    WriteApplication(8, started, kName);
    const std::size_t before = ReadBytes(kName).size();
    WriteApplication(role, started, kName);
    return ReadBytes(kName).substr(before);
  }

  TempDir dir_{true};
};

TEST_F(ApplicationFileTest, HeaderHoldsTheLogoTheUploadSettingsAndTheApplicant) {
  Answers.Alias = "Zed"sv;
  Answers.RealName = "Jo Doe"sv;
  Answers.VoiceNumber = "313-555-0100"sv;
  Answers.DataNumber = "313-555-0111"sv;
  Answers.Location = "Detroit, MI"sv;
  Answers.ComputerType = "80386dx"sv;
  Answers.GraphicsCard = "VGA"sv;
  Answers.SoundCard = "GUS"sv;
  Answers.ModemSpeed = "14.4k"sv;
  Answers.UserRefs[0] = "Kay"sv;
  Answers.Affiliations[2] = "Nova"sv;
  bool started = false;
  WriteApplication(8, started, kName);
  EXPECT_TRUE(started);

  const std::vector<std::string> lines = SplitLines(ReadBytes(kName));
  ASSERT_EQ(lines.size(), 67u);  // 66 header lines and the call's empty line
  const std::vector<std::string> top = appgen_test::HeaderTop();
  for (std::size_t k = 0; k < top.size(); ++k) EXPECT_EQ(lines[k], top[k]) << "line " << k + 1;
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(lines[2 + k], appgen::LogoLine(k)) << "logo line " << k;
  const std::vector<std::pair<int, std::string>> expected = {
      {33, "              Alias:  Zed"},
      {34, "          Real Name:  Jo Doe"},
      {35, "       Phone Number:  313-555-0100"},
      {36, "        Data Number:  313-555-0111"},
      {37, "        City, State:  Detroit, MI"},
      {40, "      Computer Type:  80386dx"},
      {41, "      Graphics Card:  VGA"},
      {42, "         Sound Card:  GUS"},
      {43, "        Modem Speed:  14.4k"},
      {45, kRule},
      {47, "User References:"},
      {49, "                  1:  Kay"},
      {50, "                  2:  "},
      {53, "Board References:"},
      {55, "                  1:  "},
      {59, "Affiliations:"},
      {63, "                  3:  Nova"},
      {65, kRule},
      {66, ""},
      {67, ""},
  };
  for (const auto& [number, text] : expected) EXPECT_EQ(lines[number - 1], text) << "line " << number;
  for (int number : {38, 39, 44, 46, 48, 52, 54, 58, 60, 64}) {
    EXPECT_EQ(lines[number - 1], "") << "line " << number;
  }
}

TEST(LogoLines, AreTheTitleRowsInBlockCharacters) {
  constexpr std::string_view kBlocks = "\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2 ";
  const appgen::TextScreenImage title = appgen::TitleScreen();
  for (int k = 1; k <= appgen::kLogoLines; ++k) {
    const std::string_view line = appgen::LogoLine(k);
    ASSERT_EQ(line.size(), 78u);
    for (int column = 2; column <= 79; ++column) {
      const char ch = line[column - 2];
      // A screen cell is two bytes, the character first, in rows of 80. For k = 1 and column 2 the
      // index is 2 * (80 * 3 + 1) = 482, the second cell of the fourth row, against line[0]. The
      // cast matters where char is signed: 0xDB would be -37 there, not 219.
      EXPECT_EQ(static_cast<std::uint8_t>(ch), title[2 * (80 * (2 + k) + column - 1)]) << "row " << 3 + k;
      EXPECT_NE(kBlocks.find(ch), std::string_view::npos) << "row " << 3 + k << " column " << column;
    }
  }
}

// One section: the role called, the answers it needs and the lines it must append. answer is a
// plain function pointer, so its lambdas capture nothing and work on the global answers.
struct SectionCase {
  const char* name;
  std::uint8_t role;
  void (*answer)();
  std::vector<std::string> lines;
};

// GoogleTest finds this by its name and shows the case's name in reports, where it would otherwise
// print the struct's bytes.
void PrintTo(const SectionCase& section, std::ostream* out) { *out << section.name; }

class SectionTest : public ApplicationFileTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionTest, WritesTheRolesLines) {
  // Set before the case's own answers, so that a case can take the alias away again, as BoardEmpty
  // does.
  Answers.Alias = "Zed"sv;
  GetParam().answer();
  EXPECT_EQ(Block(GetParam().role), Lines(GetParam().lines));
}

// The last empty line of each case belongs to the call, not to the section: roles 0, 8 and 10
// write nothing else. Skills not ticked print no line, but texts left empty keep theirs, so the
// writer's case still has two empty lines after "Poems". The lambda at the end makes the names
// part of the tests' names, so they must be unique and of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Roles, SectionTest,
    ::testing::Values(
        SectionCase{"AnsiAllSkills", 1,
                    [] { Answers.CanShade = Answers.CanCartoon = Answers.CanAnimate = true; },
                    {"", "ANSi Application to MvT", "", "Zed can shade.", "Zed can cartoon.", "Zed can animate.", "",
                     kRule, "", ""}},
        SectionCase{"AnsiNothingTicked", 1, [] {}, {"", "ANSi Application to MvT", "", "", kRule, "", ""}},
        SectionCase{"VgaRip", 2, [] { Answers.CanRip = true; },
                    {"", "VGA Application to MvT", "", "Zed can do RIP.", "", kRule, "", ""}},
        SectionCase{"VgaAndRip", 2, [] { Answers.CanVga = Answers.CanRip = true; },
                    {"", "VGA Application to MvT", "", "Zed can do VGA.", "Zed can do RIP.", "", kRule, "", ""}},
        SectionCase{"Coding", 3,
                    [] {
                      // CanVgaCode is an answer apart from the VGA section's CanVga, though both
                      // print "Zed can do VGA."
                      Answers.CanPascal = Answers.CanAssembler = true;
                      Answers.CanVgaCode = Answers.CanSoundCode = true;
                    },
                    {"", "Coding Application to MvT", "", "Zed can use Pascal.", "Zed can use Assembler.",
                     "Zed can do VGA.", "Zed can do sound.", "", kRule, "", ""}},
        SectionCase{"CodingCpp", 3, [] { Answers.CanCpp = true; },
                    {"", "Coding Application to MvT", "", "Zed can use C/C++.", "", kRule, "", ""}},
        SectionCase{"MusicWithoutAlias", 4,
                    [] { Answers.DoesMod = Answers.DoesS3m = Answers.DoesDigitizing = true; },
                    {"", "Music Application to MvT", "", " MOD", " S3M", " Digitized", "", kRule, "", ""}},
        SectionCase{"WriterWithEmptyLines", 5, [] { Answers.WritingTypes[0] = "Poems"sv; },
                    {"", "Lit. Application to MvT", "", "Zed writes:", "Poems", "", "", "", kRule, "", ""}},
        SectionCase{"Courier", 6,
                    [] {
                      // With three codes filled this section has 11 lines, as many as the writer's
                      // with one of its texts filled.
                      Answers.AreaCodes[0] = "313"sv;
                      Answers.AreaCodes[1] = "810"sv;
                      Answers.AreaCodes[2] = "248"sv;
                    },
                    {"", "Courier Application to MvT", "", "Zed calls:", "313", "810", "248", "", kRule, "", ""}},
        SectionCase{"Board", 7,
                    [] {
                      // This section has no title line: it opens with a sentence built round the
                      // alias. BoardEmpty shows that the sentences are written even with nothing
                      // to put in them.
                      Answers.BoardName = "Night Owl"sv;
                      Answers.BoardNumber = "313-555-0123"sv;
                      Answers.BoardNup = "hoot"sv;
                    },
                    {"", "Zed runs a board called Night Owl.",
                     "Board Number is 313-555-0123 and the NUP is hoot.", "", kRule, "", ""}},
        SectionCase{"BoardEmpty", 7, [] { Answers.Alias = ""sv; },
                    {"", " runs a board called .", "Board Number is  and the NUP is .", "", kRule, "", ""}},
        SectionCase{"ExitGenerator", 8, [] {}, {""}},
        SectionCase{"NoRole", 0, [] {}, {""}},
        SectionCase{"BeyondTheRoles", 10, [] {}, {""}},
        SectionCase{"Closing", 9,
                    [] {
                      // Notes[1] stays empty, to show that a gap between two notes keeps its line.
                      Answers.Notes[0] = "Call me"sv;
                      Answers.Notes[2] = "third"sv;
                    },
                    {"Notes:", "", "Call me", "", "third", "", "", kRule, "",
                     "                     Application Generator v2.0",
                     "                          Written by Quorvel", ""}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ApplicationFileTest, EachCallAppendsWithTheAnswersOfItsTime) {
  Answers.Alias = "Zed"sv;
  bool started = false;
  Answers.CanShade = true;
  WriteApplication(1, started, kName);
  const std::size_t afterFirst = ReadBytes(kName).size();
  Answers.CanShade = false;
  Answers.CanAnimate = true;
  WriteApplication(1, started, kName);
  // The second block must show the changed answers and the first must still show the old ones: a
  // call that wrote earlier blocks anew from the present answers would lose "Zed can shade."
  EXPECT_EQ(ReadBytes(kName).substr(afterFirst),
            Lines({"", "ANSi Application to MvT", "", "Zed can animate.", "", kRule, "", ""}));
  EXPECT_NE(ReadBytes(kName).substr(0, afterFirst).find("Zed can shade."), std::string::npos);
}

TEST_F(ApplicationFileTest, FirstCallOfARunReplacesAnOldFile) {
  // With no answers given the header holds no x, so one found later is left from the old file, as
  // it would be if the new text were laid over the old without cutting it off.
  test_support::WriteBytes(kName, std::string(20000, 'x'));
  bool started = false;
  WriteApplication(8, started, kName);
  const std::string bytes = ReadBytes(kName);
  EXPECT_EQ(bytes.find('x'), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 6), "\r\n\r\n\r\n");
}

TEST_F(ApplicationFileTest, FailedCreateEndsTheProgramWithItsErrorNumber) {
  // A directory at the name makes the create fail, even for a user whom file permissions would not
  // stop.
  std::filesystem::create_directory(kName);
  bool started = false;
  try {
    WriteApplication(1, started, kName);
    FAIL() << "the program went on";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, pc::dos::ErrorFromErrno(EISDIR));
    // The line above would also hold if both sides were 0, which would end the program as if it
    // had succeeded.
    EXPECT_NE(end.code, 0);
  }
  EXPECT_FALSE(started);
}


// What stands at the file's name before each call of a run: the calls must
// replace it, never write through it, and the name must hold exactly this
// run's whole blocks after every call.
constexpr std::uint8_t kCalls[] = {1, 7, 9};

// The file after each call of a run with the alias, made in a folder of its own.
std::vector<std::string> States(std::string_view alias) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path folder = here / ("clean-" + std::string(alias));
  std::filesystem::create_directory(folder);
  // The file's name is relative, so the run is moved by changing the folder. It is changed back
  // before the folder is removed, or later relative names would resolve in a folder that is gone.
  std::filesystem::current_path(folder);
  Answers.Alias = alias;
  bool started = false;
  std::vector<std::string> states;
  for (std::uint8_t role : kCalls) {
    WriteApplication(role, started, kName);
    // Kept after each call, not just at the end: states[1] holds the header and the blocks of
    // roles 1 and 7, what the name must hold after call 1.
    states.push_back(ReadBytes(kName));
  }
  std::filesystem::current_path(here);
  std::filesystem::remove_all(folder);
  return states;
}

// Another run of the program with the same initials in the same folder: a
// child process that makes its next call when asked. Forked before this run
// writes, it knows nothing of this run's file.
class OtherRun {
 public:
  explicit OtherRun(std::string_view alias) {
    // ASSERT_ macros return from the function, which a constructor does not allow; hence
    // ADD_FAILURE.
    if (::pipe(ask_) != 0 || ::pipe(done_) != 0) ADD_FAILURE() << "no pipes";
    pid_ = ::fork();
    // The child inherits the current folder and the umask, so its file has the same name in the
    // same place. It must close its copy of ask_[1]: while that is open, read() never meets the
    // end of the pipe, and the destructor would wait for ever.
    if (pid_ == 0) {
      ::close(ask_[1]);
      ::close(done_[0]);
      Answers.Alias = alias;
      bool started = false;
      char call = 0;
      // Each byte is an index into kCalls, not a role: 1 asks for role 7. The loop ends when the
      // parent closes its end.
      while (::read(ask_[0], &call, 1) == 1) {
        // The child leaves through _exit, so that exit handlers and the destructors of objects
        // copied by the fork do not run a second time. Code 1 says that the write ended the
        // program, 2 that the answer could not be sent.
        try {
          WriteApplication(kCalls[static_cast<int>(call)], started, kName);
        } catch (const pc::ProgramEnd&) {
          ::_exit(1);
        }
        if (::write(done_[1], &call, 1) != 1) ::_exit(2);
      }
      ::_exit(0);
    }
    ::close(ask_[0]);
    ::close(done_[1]);
  }
  // Closing the asking end is what tells the child to finish; waiting first would hang, as the
  // child would still be reading.
  ~OtherRun() {
    ::close(ask_[1]);
    ::close(done_[0]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other run failed";
  }
  // A copy would close the same pipes and wait for the same child twice.
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  // Returns once the child has answered, so its write is finished before this run's next one
  // starts: the two take turns and never race.
  void Call(int call) {
    char byte = static_cast<char>(call);
    ASSERT_EQ(::write(ask_[1], &byte, 1), 1);
    ASSERT_EQ(::read(done_[0], &byte, 1), 1);
  }

 private:
  // In each pair [0] is read and [1] written: ask_ carries calls to the child, done_ its answers.
  int ask_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Sorted, as a directory is listed in no set order. Hidden names are listed too, so a temporary
// file left behind shows up.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ApplicationFileTest, EveryCallLeavesThisRunsWholeBlocksWhateverStandsAtTheName) {
  namespace fs = std::filesystem;
  // A fixed mask makes the mode checked below certain: 0666 without the bits of 027 is 0640.
  const mode_t oldMask = ::umask(027);
  // Both made undisturbed, as the measure for the cases. States leaves the alias at "Bob", so each
  // case sets "Zed" again.
  const std::vector<std::string> ours = States("Zed"), theirs = States("Bob");
  const std::string victim = "the victim's own bytes";
  // Held outside the cases because one child must last through the three calls of its case.
  std::unique_ptr<OtherRun> other;

  struct Case {
    const char* what;
    std::function<void(int call)> put;  // before each call of this run
    int error;                          // the DOS error of the first call; 0: none
  };
  const std::vector<Case> cases = {
      {"a link to a file outside the folder",
       [](int) {
         // By the second call this run's own file stands at the name and is removed here, so the
         // earlier blocks cannot be read back from it; the call must still leave them all in
         // place.
         fs::remove(kName);
         fs::create_symlink("../victim", kName);
       },
       0},
      {"a dangling link",
       [](int) {
         // A create that followed this link would make ../nowhere, which the listing of the outer
         // folder below would show.
         fs::remove(kName);
         fs::create_symlink("../nowhere", kName);
       },
       0},
      {"a named pipe",
       [](int) {
         fs::remove(kName);
         ASSERT_EQ(::mkfifo(kName, 0666), 0);
       },
       0},
      {"a directory", [](int) { fs::create_directory(kName); }, pc::dos::kAccessDenied},
      {"another run's file, written between this run's calls",
       [&](int call) {
         // Forked at the first call and no sooner, since the child keeps the folder current at the
         // fork, which by now is this case's.
         if (!other) other = std::make_unique<OtherRun>("Bob");
         other->Call(call);
         EXPECT_EQ(ReadBytes(kName), theirs[call]) << "after the other run's call " << call;
       },
       0},
  };

  ::alarm(60);  // a write that opens the pipe would wait for ever: end the tests instead
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path outside = dir_.path() / ("case" + std::to_string(i));
    fs::create_directories(outside / "run");
    test_support::WriteBytes(outside / "victim", victim);
    fs::current_path(outside / "run");
    Answers.Alias = "Zed"sv;
    bool started = false;
    for (int call = 0; call < static_cast<int>(std::size(kCalls)); ++call) {
      c.put(call);
      int error = 0;
      try {
        WriteApplication(kCalls[call], started, kName);
      } catch (const pc::ProgramEnd& end) {
        error = end.code;
        EXPECT_EQ(end.message, "Runtime error " + std::to_string(pc::dos::kAccessDenied) +
                                   ": cannot create ab-MVT.APP (file access denied)");
      }
      // A case's error is expected from its first call alone; later calls must succeed.
      EXPECT_EQ(error, call == 0 ? c.error : 0) << "call " << call;
      EXPECT_EQ(Entries("."), std::vector<std::string>{kName}) << "call " << call;
      // After a failed create the directory must be untouched and the run not started. The program
      // would have ended here, so no further call is made.
      if (error != 0) {
        EXPECT_FALSE(started);
        EXPECT_TRUE(fs::is_directory(kName));
        EXPECT_TRUE(fs::is_empty(kName));
        break;
      }
      // symlink_status looks at the name itself; status would follow a link and accept one that
      // leads to a regular file.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kName))) << "call " << call;
      EXPECT_EQ(ReadBytes(kName), ours[call]) << "call " << call;
      EXPECT_EQ(fs::status(kName).permissions(), fs::perms(0640)) << "call " << call;
    }
    // Ends the child, if the case had one, and checks its exit code before the outer folder is
    // looked at.
    other.reset();
    EXPECT_EQ(ReadBytes(outside / "victim"), victim);
    EXPECT_EQ(Entries(outside), (std::vector<std::string>{"run", "victim"}));
    fs::current_path(dir_.path());
  }
  ::alarm(0);
  ::umask(oldMask);
}

}  // namespace
