// The forms and questionnaires as the applicant meets them, keys in through
// the headless machine, answers and screen cells out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "appgen/answers.h"
#include "appgen/applicant_form.h"
#include "appgen/generator.h"
#include "appgen/questionnaires.h"
#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "tests/textui/screen.h"

namespace {

using namespace std::string_view_literals;
using appgen::Answers;

// The characters of the screen row from `column`, `length` cells long.
std::string ScreenText(int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    text.push_back(static_cast<char>(pc::ColourTextPage()[2 * (80 * (row - 1) + (c - 1))]));
  }
  return text;
}

std::uint8_t ScreenAttr(int column, int row) { return pc::ColourTextPage()[2 * (80 * (row - 1) + (column - 1)) + 1]; }

class FormsTest : public ::testing::Test {
 protected:
  void Play(std::string_view keys) {
    pc::headless::Start(keys);
    Answers = {};
  }
};

// Ten digits for each phone, then Enter: the fields cannot be left before that.
constexpr std::string_view kPhones = "3135550100<Enter>2485550111<Enter>";

TEST_F(FormsTest, ApplicantFieldsReferencesAndHardware) {
  std::string keys = "Zed Cipher<Enter>Jo Doe<Enter>";
  keys += kPhones;
  keys += "Detroit, MI<Enter>";
  keys += "Kay of Hex<Enter><Enter>";    // personal: the third is not asked
  keys += "<Enter>";                     // board: an empty list does not stop the next
  keys += "Ice Pack<Enter>Nova<Up>Pulse<Down>";  // affiliations: Up and Down end a field too
  keys += "<Down><Down><Down><Enter>";   // modem item 4
  keys += "<Enter>";                     // computer opens on item 4
  keys += "<Up><Enter>";                 // graphics from 4 to 3
  keys += "<Up><Up><Up><Enter>";         // sound from 3 wraps to 6
  Play(keys);
  appgen::AskApplicant();

  EXPECT_EQ(Answers.Alias, "Zed Cipher");
  EXPECT_EQ(Answers.RealName, "Jo Doe");
  EXPECT_EQ(Answers.VoiceNumber, "313-555-0100");
  EXPECT_EQ(Answers.DataNumber, "248-555-0111");
  EXPECT_EQ(Answers.Location, "Detroit, MI");
  EXPECT_EQ(Answers.UserRefs[0], "Kay of Hex");
  EXPECT_EQ(Answers.UserRefs[1], "");
  EXPECT_EQ(Answers.UserRefs[2], "");
  EXPECT_EQ(Answers.BoardRefs[0], "");
  EXPECT_EQ(Answers.Affiliations[0], "Ice Pack");
  EXPECT_EQ(Answers.Affiliations[1], "Nova");
  EXPECT_EQ(Answers.Affiliations[2], "Pulse");
  EXPECT_EQ(Answers.ModemSpeed, "14.4k");
  EXPECT_EQ(Answers.ComputerType, "80386dx");
  EXPECT_EQ(Answers.GraphicsCard, "EGA");
  EXPECT_EQ(Answers.SoundCard, "GUS");

  // The panel: its title, the last prompt and the chosen item, white on red.
  EXPECT_EQ(ScreenText(40, 4, 22), "Hardware Configuration");
  EXPECT_EQ(ScreenText(40, 6, 35), "Please choose your sound card..    ");
  EXPECT_EQ(ScreenText(48, 17, 19), "       GUS         ");
  EXPECT_EQ(ScreenAttr(48, 17), 0x4F);
  EXPECT_EQ(ScreenAttr(48, 12), 0x07);
  EXPECT_EQ(ScreenText(40, 20, 36), std::string(36, ' '));
}

TEST_F(FormsTest, PhoneNumberIsShownWithItsDashes) {
  // Stop right after the data number: the script ends at the location field.
  Play(std::string("<Enter><Enter>") + std::string(kPhones));
  EXPECT_THROW(appgen::AskApplicant(), pc::ProgramEnd);
  EXPECT_EQ(ScreenText(54, 4, 12), "313-555-0100");
  EXPECT_EQ(ScreenText(53, 5, 12), "248-555-0111");
  EXPECT_EQ(ScreenAttr(57, 4), 0x0F);
}

TEST_F(FormsTest, InitialsNameTheFileAndTheStoppingKeyIsDropped) {
  Play("<Right>ab<Enter>");
  EXPECT_EQ(appgen::AskInitials(), "ab-MVT.APP");
  EXPECT_EQ(ScreenText(13, 18, 8), "-MVT.APP");
  EXPECT_EQ(ScreenAttr(13, 18), 0x07);
  EXPECT_EQ(ScreenText(10, 20, 42), "File will be created in current directory.");
  EXPECT_EQ(ScreenAttr(10, 20), 0x0F);
  EXPECT_EQ(ScreenText(10, 16, 48), "Enter maximum three initials to go by (CR/Quits)");
}

TEST_F(FormsTest, InitialsKeepTheirCaseAndLoseTrailingBlanks) {
  Play("<Space>Ab <Enter>");
  EXPECT_EQ(appgen::AskInitials(), "Ab-MVT.APP");
}

TEST_F(FormsTest, InitialsThatLeaveTheDirectoryAreAskedAgain) {
  Play("<Space>../<Enter>a\\<Enter>c:<Enter>x*<Enter>.a<Enter> a<Enter>XY<Enter>");
  EXPECT_EQ(appgen::AskInitials(), "XY-MVT.APP");
  EXPECT_EQ(ScreenText(10, 22, appgen::kRefusedNotice.size()), appgen::kRefusedNotice);
  EXPECT_EQ(ScreenAttr(10, 22), 0x0C);
}

TEST_F(FormsTest, EmptyInitialsBringTheDosScreenBackAndEnd) {
  for (std::string_view keys : {"<Space><Enter>", "<Space>ab<Esc>", "<Space>   <Enter>"}) {
    Play(keys);
    pc::ColourTextPage()[0] = 'D';
    try {
      appgen::RunGenerator();
      FAIL() << keys << ": the program went on";
    } catch (const pc::ProgramEnd& end) {
      EXPECT_EQ(end.code, 0) << keys;
    }
    EXPECT_EQ(ScreenText(1, 1, 1), "D") << keys;
  }
}

TEST(InitialsNameAFile, RefusesSeparatorsDrivesWildcardsControlsAndHiddenOrBlankEnds) {
  for (std::string_view ok : {"ab", "MvT", "a b", "a.", "a..", "A-1", "\x8E\x99", "%$#"}) {
    EXPECT_TRUE(appgen::InitialsNameAFile(ok)) << ok;
  }
  for (std::string_view bad : std::initializer_list<std::string_view>{"a/b", "\\", "c:", "*", "a?", "\"", "<", ">", "|", "\x7F", std::string_view("a\0", 2),
                               "\x1B", ".", "..", "...", ".a", " a", "  a", "a ", " "}) {
    EXPECT_FALSE(appgen::InitialsNameAFile(bad)) << bad;
  }
}

// The names the initials form, judged alike on every host: what Windows or
// DOS refuses is refused here too.
TEST(NameEveryHostTakes, RefusesWhatWindowsAndDosRefuse) {
  struct Case {
    std::string_view name;
    bool taken;
  };
  const Case kCases[] = {
      {"AB-MVT.APP", true},       {"a.-MVT.APP", true},      {"CON-MVT.APP", true},
      {"COM0.APP", true},         {"COM10.APP", true},       {"LPT-MVT.APP", true},
      {"\x8E\x99-MVT.APP", true}, {"NULL", true},            {"CONSOLE.APP", true},
      {"a.", false},              {"a..", false},            {"a ", false},
      {"", false},                {"a<b", false},            {"a>b", false},
      {"a:b", false},             {"a\"b", false},           {"a/b", false},
      {"a\\b", false},            {"a|b", false},            {"a?b", false},
      {"a*b", false},             {"a\x1F", false},          {"a\x7F", false},
      {std::string_view("a\0b", 3), false},
      {"CON", false},             {"con.APP", false},        {"Prn.txt", false},
      {"AUX.-MVT.APP", false},    {"NUL", false},            {"nul .APP", false},
      {"COM1", false},            {"com9.APP", false},       {"LPT1.APP", false},
      {"lpt9", false},            {"COM\xFD.APP", false},    {"CONIN$", false},
      {"conout$.x", false},       {"CLOCK$", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(appgen::NameEveryHostTakes(c.name), c.taken) << c.name;
}

TEST_F(FormsTest, AnsiListWithTheSecondItemTickedAndARerunThatClearsIt) {
  Play("<Down><Space><Enter>" "<Esc>");
  appgen::AskAnsiSkills();
  EXPECT_FALSE(Answers.CanShade);
  EXPECT_TRUE(Answers.CanCartoon);
  EXPECT_FALSE(Answers.CanAnimate);
  EXPECT_EQ(ScreenText(8, 8, 22), "Hit Space Bar on what ");
  EXPECT_EQ(ScreenText(8, 9, 19), "    you can you do:");
  EXPECT_EQ(ScreenText(8, 12, 22), "(\xFE)      Cartoon      ");
  EXPECT_EQ(ScreenAttr(8, 12), 0x70);  // no item left highlighted
  appgen::AskAnsiSkills();
  EXPECT_FALSE(Answers.CanCartoon);
}

// Each list as the applicant sees it when asked for the first key: the heading,
// the items in their boxes on rows 11 to 13, and blanks under a shorter list.
struct SkillListCase {
  const char* name;
  void (*ask)();
  const char* keys;
  std::vector<std::vector<std::string>> lists;  // one per list, in the order shown
};
void PrintTo(const SkillListCase& c, std::ostream* os) { *os << c.name; }
class SkillListTable : public ::testing::TestWithParam<SkillListCase> {};

TEST_P(SkillListTable, ShowsTheItemsExactly) {
  const SkillListCase& c = GetParam();
  textui_test::StartRecording(c.keys);
  Answers = {};
  pc::console::SetTextAttr(0x0E);
  c.ask();
  const auto reads = textui_test::KeyReads();
  ASSERT_EQ(reads.size(), c.lists.size());
  for (std::size_t list = 0; list < c.lists.size(); ++list) {
    const textui_test::Step& shown = reads[list];
    EXPECT_EQ(shown.Text(8, 8, 22), "Hit Space Bar on what ") << "list " << list;
    EXPECT_EQ(shown.Text(8, 9, 19), "    you can you do:") << "list " << list;
    for (std::size_t k = 0; k < 3; ++k) {
      const int row = 11 + static_cast<int>(k);
      const std::string expected = k < c.lists[list].size() ? "( ) " + c.lists[list][k] : "";
      EXPECT_EQ(shown.Text(8, row, 23), expected + std::string(23 - expected.size(), ' '))
          << "list " << list << " row " << row;
    }
    // Every item line is drawn in its colours to its last blank and no further
    // (the first list stands on a panel, columns 8 to 30, cleared while the
    // console was yellow).
    for (std::size_t k = 0; k < c.lists[list].size(); ++k) {
      const int row = 11 + static_cast<int>(k);
      const int end = 8 + 4 + static_cast<int>(c.lists[list][k].size());
      const std::uint8_t colours = k == 0 ? 0x4F : 0x70;
      for (int column = 8; column < end; ++column) EXPECT_EQ(shown.Attr(column, row), colours) << "row " << row;
      if (list == 0 && end <= 30) {
        EXPECT_EQ(shown.Attr(end, row), 0x7E) << "row " << row;
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(
    Questionnaires, SkillListTable,
    ::testing::Values(
        SkillListCase{"Ansi", &appgen::AskAnsiSkills, "<Enter>",
                      {{"     Shading      ", "     Cartoon      ", "     Animation    "}}},
        SkillListCase{"VgaRip", &appgen::AskVgaRipSkills, "<Enter>", {{"        VGA       ", "        RIP       "}}},
        SkillListCase{"Coding", &appgen::AskCodingSkills, "<Enter><Enter>",
                      {{"      Pascal       ", "      C/C++        ", "      Assembler    "},
                       {"     VGA Graphics  ", "       Sound       "}}},
        SkillListCase{"Music", &appgen::AskMusicSkills, "<Enter>",
                      {{"        MOD       ", "        S3M       ", "     Digitizing   "}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FormsTest, ProgrammerAnswersTwoListsInTheSamePlace) {
  Play("<Space><Down><Down><Space><Enter>" "<Down><Space><Enter>");
  appgen::AskCodingSkills();
  EXPECT_TRUE(Answers.CanPascal);
  EXPECT_FALSE(Answers.CanCpp);
  EXPECT_TRUE(Answers.CanAssembler);
  EXPECT_FALSE(Answers.CanVgaCode);
  EXPECT_TRUE(Answers.CanSoundCode);
  EXPECT_EQ(ScreenText(8, 11, 23), "( )      VGA Graphics  ");
  EXPECT_EQ(ScreenText(8, 13, 23), std::string(23, ' '));  // the first list's third item is gone
}

TEST_F(FormsTest, MusicAndVgaListsSetTheirFlags) {
  Play("<Space><Down><Down><Space><Enter>" "<Down><Space><Up><Space><Space><Enter>");
  appgen::AskMusicSkills();
  EXPECT_TRUE(Answers.DoesMod);
  EXPECT_FALSE(Answers.DoesS3m);
  EXPECT_TRUE(Answers.DoesDigitizing);
  appgen::AskVgaRipSkills();
  EXPECT_FALSE(Answers.CanVga);
  EXPECT_TRUE(Answers.CanRip);
}

TEST_F(FormsTest, WriterLinesNotAskedKeepTheEarlierRun) {
  Play("Poems<Enter>Lyrics<Enter>Reviews<Enter>" "Prose<Enter><Enter>");
  appgen::AskWritingTypes();
  EXPECT_EQ(Answers.WritingTypes[2], "Reviews");
  appgen::AskWritingTypes();
  EXPECT_EQ(Answers.WritingTypes[0], "Prose");
  EXPECT_EQ(Answers.WritingTypes[1], "");
  EXPECT_EQ(Answers.WritingTypes[2], "Reviews");
  EXPECT_EQ(ScreenText(8, 11, 23), std::string(23, ' '));  // the panel is cleared at the end
  EXPECT_EQ(ScreenAttr(8, 11), 0x70);
}

TEST_F(FormsTest, CourierAsksUntilAnEmptyLine) {
  Play("313<Enter>810<Esc>");
  appgen::AskAreaCodes();
  EXPECT_EQ(Answers.AreaCodes[0], "313");
  EXPECT_EQ(Answers.AreaCodes[1], "");  // Esc gives the empty text
  EXPECT_EQ(Answers.AreaCodes[2], "");
}

TEST_F(FormsTest, BoardAsksAllThreeFieldsEvenWhenEmpty) {
  Play("<Enter><Esc>hoot<Enter>");
  appgen::AskBoard();
  EXPECT_EQ(Answers.BoardName, "");
  EXPECT_EQ(Answers.BoardNumber, "");
  EXPECT_EQ(Answers.BoardNup, "hoot");
}

TEST_F(FormsTest, NotesStopAtTheFirstEmptyLine) {
  Play("one<Enter><Enter>");
  Answers.Notes[2] = "old"sv;
  appgen::AskNotes();
  EXPECT_EQ(Answers.Notes[0], "one");
  EXPECT_EQ(Answers.Notes[1], "");
  EXPECT_EQ(Answers.Notes[2], "old");  // not asked
}

}  // namespace
