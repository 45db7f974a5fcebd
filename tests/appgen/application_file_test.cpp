// The application file as bytes: the header, every section, the call order.
#include "appgen/application_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appgen/answers.h"
#include "appgen/screens.h"
#include "appgen/upload_settings.h"
#include "pc/headless/headless.h"
#include "pc/machine.h"
#include "temp_dir.h"

namespace {

using namespace std::string_view_literals;
using appgen::Answers;
using appgen::WriteApplication;
using appgen_test::ReadBytes;
using appgen_test::TempDir;

constexpr char kName[] = "ab-MVT.APP";
const std::string kRule = "\xFE" + std::string(78, '\xC4') + "\xFE";

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the file ends inside a line";
  return lines;
}

class ApplicationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::headless::Start();
    Answers = {};
  }

  // The bytes one call appends after the header.
  std::string Block(std::uint8_t role) {
    bool started = false;
    WriteApplication(8, started, kName);
    const std::size_t before = ReadBytes(kName).size();
    WriteApplication(role, started, kName);
    return ReadBytes(kName).substr(before);
  }

  TempDir dir_;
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
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(lines[2 + k], appgen::LogoLine(k)) << "logo line " << k;
    EXPECT_EQ(lines[2 + k].size(), 78u);
  }
  const std::string blanks22(22, ' ');
  const std::vector<std::pair<int, std::string>> expected = {
      {1, ""},
      {15, "                     Application Generator v2.0"},
      {16, "                          Written by Quorvel"},
      {20, " Upload this Application to: "},
      {22, std::string(11, ' ') + std::string(appgen::UploadBoardName) + " " + std::string(appgen::UploadBoardPhone)},
      {24, blanks22 + "Alias: " + std::string(appgen::UploadAlias)},
      {25, std::string(19, ' ') + "Password: " + std::string(appgen::UploadPassword) + "  "},
      {28, " If you want your application to recieve any SERIOUS consideration,"},
      {29, "    Include some of your work.. The more the better!"},
      {31, kRule},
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
  for (int number : {2, 3, 17, 18, 19, 21, 23, 26, 27, 30, 32, 38, 39, 44, 46, 48, 52, 54, 58, 60, 64}) {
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
      EXPECT_EQ(static_cast<std::uint8_t>(ch), title[2 * (80 * (2 + k) + column - 1)]) << "row " << 3 + k;
      EXPECT_NE(kBlocks.find(ch), std::string_view::npos) << "row " << 3 + k << " column " << column;
    }
  }
}

struct SectionCase {
  const char* name;
  std::uint8_t role;
  void (*answer)();
  std::vector<std::string> lines;
};

void PrintTo(const SectionCase& section, std::ostream* out) { *out << section.name; }

class SectionTest : public ApplicationFileTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionTest, WritesTheRolesLines) {
  Answers.Alias = "Zed"sv;
  GetParam().answer();
  EXPECT_EQ(Block(GetParam().role), Lines(GetParam().lines));
}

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
                      Answers.AreaCodes[0] = "313"sv;
                      Answers.AreaCodes[1] = "810"sv;
                      Answers.AreaCodes[2] = "248"sv;
                    },
                    {"", "Courier Application to MvT", "", "Zed calls:", "313", "810", "248", "", kRule, "", ""}},
        SectionCase{"Board", 7,
                    [] {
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
  EXPECT_EQ(ReadBytes(kName).substr(afterFirst),
            Lines({"", "ANSi Application to MvT", "", "Zed can animate.", "", kRule, "", ""}));
  EXPECT_NE(ReadBytes(kName).substr(0, afterFirst).find("Zed can shade."), std::string::npos);
}

TEST_F(ApplicationFileTest, FirstCallOfARunReplacesAnOldFile) {
  appgen_test::WriteBytes(kName, std::string(20000, 'x'));
  bool started = false;
  WriteApplication(8, started, kName);
  const std::string bytes = ReadBytes(kName);
  EXPECT_EQ(bytes.find('x'), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 6), "\r\n\r\n\r\n");
}

TEST_F(ApplicationFileTest, FailedCreateEndsTheProgramWithItsErrorNumber) {
  std::filesystem::create_directory(kName);
  bool started = false;
  try {
    WriteApplication(1, started, kName);
    FAIL() << "the program went on";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_NE(end.code, 0);
  }
  EXPECT_FALSE(started);
}

}  // namespace
