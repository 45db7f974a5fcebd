// font2bin and logo2bin must stop the build on grids the loader cannot use,
// with a message that says what is wrong, and write the exact layout otherwise;
// every converter stops it, with the file and the reason, on a file it cannot
// read or write.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Conversion {
  int status = 0;
  std::string errors;
  std::vector<unsigned char> output;
};

// Runs a converter on the given input text in a scratch folder of its own.
Conversion Convert(const char* tool, const std::string& input) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::temp_directory_path() / ("mvt_converters_" + std::string(info->test_suite_name()) +
                                                    "_" + info->name() + "_" + std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path in = dir / "in.txt", out = dir / "out.bin", err = dir / "err.txt";
  std::ofstream(in) << input;
  const std::string command =
      std::string("\"") + tool + "\" \"" + in.string() + "\" \"" + out.string() + "\" 2>\"" + err.string() + "\"";
  Conversion run;
  run.status = std::system(command.c_str());
  std::ifstream e(err);
  run.errors.assign(std::istreambuf_iterator<char>(e), {});
  std::ifstream o(out, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(o), {});
  fs::remove_all(dir);
  return run;
}

// ---- font2bin ----------------------------------------------------------

bool InFontSet(int c) { return c >= 32 && c <= 93 && c != 39 && c != 40 && c != 41 && c != 47 && c != 59 && c != 60 && c != 62 && c != 92; }

// A complete font whose glyphs are filled with one shade; the edit may change
// any glyph's rows before they are written out.
std::string FontText(const std::function<void(int code, std::vector<std::string>& rows)>& edit = {}) {
  std::ostringstream text;
  text << "# test font\nname TESTFONT\n\n";
  for (int c = 32; c <= 93; ++c) {
    if (!InFontSet(c)) continue;
    std::vector<std::string> rows(19, std::string(c == '"' ? 17 : 15, c == ' ' ? '.' : '4'));
    if (edit) edit(c, rows);
    text << "glyph " << c << "\n";
    for (const auto& r : rows) text << r << "\n";
    text << "\n";
  }
  return text.str();
}

TEST(Font2bin, WritesTheWholeBlockForACompleteFont) {
  const Conversion run = Convert(FONT2BIN, FontText());
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.output.size(), 15610u);
  // First record: the space, 15 x 19, blank.
  EXPECT_EQ(run.output[20], 32);
  EXPECT_EQ(run.output[21], 15);
  EXPECT_EQ(run.output[22], 19);
  EXPECT_EQ(run.output[23], 0);
  // Second record: "!" filled with shade 4.
  const std::size_t second = 20 + 3 + 15 * 19;
  EXPECT_EQ(run.output[second], '!');
  EXPECT_EQ(run.output[second + 3], 4);
}

TEST(Font2bin, RejectsBrokenFonts) {
  struct Case {
    const char* what;
    std::string input;
    const char* message;
  };
  const std::string without_a = [] {
    std::string t = FontText();
    const auto at = t.find("glyph 65\n");
    t.erase(at, t.find("glyph 66\n") - at);
    return t;
  }();
  const Case cases[] = {
      {"a row one pixel short", FontText([](int c, auto& rows) { if (c == 'K') rows[3].pop_back(); }), "pixels wide"},
      {"a missing row", FontText([](int c, auto& rows) { if (c == '7') rows.pop_back(); }), "rows, expected 19"},
      {"the double quote as wide as the rest", FontText([](int c, auto& rows) {
         if (c == '"') for (auto& r : rows) r.resize(15, '.');
       }), "expected 17"},
      {"shade 8", FontText([](int c, auto& rows) { if (c == 'Q') rows[5][5] = '8'; }), "outside 1..7"},
      {"a drawn space", FontText([](int c, auto& rows) { if (c == ' ') rows[0][0] = '7'; }), "blank"},
      {"a missing glyph", without_a, "glyph 65 'A' is missing"},
      {"a glyph given twice", FontText() + "glyph 65\n" + std::string(19 * 16, '.'), "given twice"},
      {"a code outside the set", FontText() + "glyph 47\n", "not in the font's set"},
      {"a name of the wrong length", [] {
         std::string t = FontText();
         t.replace(t.find("TESTFONT"), 8, "TEST");
         return t;
       }(), "8 characters"},
  };
  for (const Case& c : cases) {
    const Conversion run = Convert(FONT2BIN, c.input);
    EXPECT_NE(run.status, 0) << c.what;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
  }
}

// ---- logo2bin ----------------------------------------------------------

std::string LogoText(const std::function<void(int row, int column, std::string& pixel)>& edit = {}) {
  std::ostringstream text;
  text << "# test logo\n";
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 30; ++c) {
      std::string pixel = "..";
      if (edit) edit(r, c, pixel);
      text << (c ? " " : "") << pixel;
    }
    text << "\n";
  }
  return text.str();
}

// The grid is drawn as the logo appears; the loader draws image rows as
// screen columns, so the converter stores screen column c as image row c.
TEST(Logo2bin, StoresTheScreenGridTransposed) {
  const Conversion run = Convert(LOGO2BIN, LogoText([](int r, int c, std::string& p) {
    if (r == 2 && c == 5) p = "1F";
    if (r == 20 && c == 0) p = "b4";
  }));
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.output.size(), 902u);
  EXPECT_EQ(run.output[0], 30);
  EXPECT_EQ(run.output[1], 30);
  EXPECT_EQ(run.output[2 + 30 * 5 + 2], 0x1F);
  EXPECT_EQ(run.output[2 + 30 * 0 + 20], 0xB4);
  int drawn = 0;
  for (std::size_t i = 2; i < run.output.size(); ++i) drawn += run.output[i] != 0;
  EXPECT_EQ(drawn, 2);
}

TEST(Logo2bin, RejectsBrokenGrids) {
  struct Case {
    const char* what;
    std::string input;
    const char* message;
  };
  const std::string lines = LogoText();
  const Case cases[] = {
      {"a row too short", [&] {
         std::string t = lines;
         t.erase(t.find("\n", t.find("\n") + 1) - 3, 3);
         return t;
       }(), "expected 30"},
      {"a row too many", lines + LogoText().substr(LogoText().find('\n') + 1, 90), "more than 30 rows"},
      {"a row missing", lines.substr(0, lines.rfind('\n', lines.size() - 2) + 1), "expected 30"},
      {"a green entry", LogoText([](int r, int c, std::string& p) { if (r == 9 && c == 9) p = "06"; }),
       "palette index 6"},
      {"the black entry between the reds", LogoText([](int r, int c, std::string& p) { if (r == 1 && c == 1) p = "96"; }),
       "palette index 150"},
      {"a stray character", LogoText([](int r, int c, std::string& p) { if (r == 4 && c == 4) p = "1G"; }),
       "not a pixel"},
  };
  for (const Case& c : cases) {
    const Conversion run = Convert(LOGO2BIN, c.input);
    EXPECT_NE(run.status, 0) << c.what;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
  }
}

// ---- files that cannot be read or written --------------------------------

// Each converter, given a folder or a missing file to read, or a full device,
// a folder or a missing folder to write to, ends with exit code 1 (not an
// abort) and one line that names the file and the reason.
TEST(Converters, StopWithTheFileAndTheReason) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::temp_directory_path() / ("mvt_converters_" + std::string(info->name()) + "_" +
                                                    std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string d = dir.string();
  std::ofstream(dir / "any.bin", std::ios::binary) << "bytes";
  std::ofstream(dir / "logo.txt") << LogoText();
  std::ofstream(dir / "font.txt") << FontText();
  // A PSF1 font of 256 glyphs, 16 rows each, without a Unicode table.
  std::ofstream(dir / "font.psf", std::ios::binary) << std::string("\x36\x04\x00\x10", 4) << std::string(256 * 16, '\x18');

  const std::string full = std::string("/dev/full: ") + std::strerror(ENOSPC);
  const std::string isDir = std::string(": ") + std::strerror(EISDIR);
  const std::string missing = std::string(": ") + std::strerror(ENOENT);
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {EMBED, {"Data", d + "/any.bin", "/dev/full"}, "embed: cannot write " + full},
      {EMBED, {"Data", d + "/any.bin", d + "/no/out.cpp"}, "embed: cannot write " + d + "/no/out.cpp" + missing},
      {EMBED, {"Data", d + "/any.bin", d}, "embed: cannot write " + d + isDir},
      {EMBED, {"Data", d, d + "/out.cpp"}, "embed: cannot read " + d + isDir},
      {EMBED, {"Data", d + "/none.bin", d + "/out.cpp"}, "embed: cannot read " + d + "/none.bin" + missing},
      {LOGO2BIN, {d + "/logo.txt", "/dev/full"}, "logo2bin: cannot write " + full},
      {LOGO2BIN, {d, d + "/out.bin"}, "logo2bin: cannot read " + d + isDir},
      {FONT2BIN, {d + "/font.txt", "/dev/full"}, "font2bin: cannot write " + full},
      {FONT2BIN, {d, d + "/out.bin"}, "font2bin: cannot read " + d + isDir},
      {PSF2C, {"Font", d + "/font.psf", "/dev/full"}, "psf2c: cannot write " + full},
      {PSF2C, {"Font", d + "/font.psf", d + "/no/out.cpp"}, "psf2c: cannot write " + d + "/no/out.cpp" + missing},
      {PSF2C, {"Font", d, d + "/out.cpp"}, "psf2c: cannot read " + d + isDir},
  };
  // The inputs are good: each converter writes them where it can.
  for (const char* tool : {EMBED, PSF2C}) {
    const std::string input = tool == std::string(EMBED) ? "/any.bin" : "/font.psf";
    const std::string command = std::string("\"") + tool + "\" Data \"" + d + input + "\" \"" + d + "/ok.cpp\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  for (const Case& c : cases) {
    if (c.message.find("/dev/full") != std::string::npos && !fs::exists("/dev/full")) continue;
    std::string command = std::string("\"") + c.tool + "\"";
    for (const std::string& arg : c.args) command += " \"" + arg + "\"";
    command += " 2>\"" + d + "/err.txt\"";
    const int status = std::system(command.c_str());
    std::ifstream e(dir / "err.txt");
    const std::string errors(std::istreambuf_iterator<char>(e), {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command << " ended with " << status;
    EXPECT_EQ(errors, c.message + "\n") << command;
  }
  fs::remove_all(dir);
}

}  // namespace
