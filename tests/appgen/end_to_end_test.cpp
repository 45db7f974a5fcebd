// Scripted runs of the real appgen binary on the headless machine, each in a
// fresh directory, the application file compared byte for byte with a fixture.
//
// Fixtures are UTF-8 text with LF line ends, for reading and review; they are
// turned into the file's code page 437 bytes with CR LF before the comparison.
// "@top" stands for the 32 constant lines that open every header (header_top.h,
// which the file writer's own test shares), and
// "@include NAME" for the lines of another fixture. Key scripts may include
// other key scripts the same way.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/dos.h"
#include "tests/appgen/header_top.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = APPGEN_FIXTURE_DIR;
constexpr char kFileName[] = "ab-MVT.APP";

std::vector<std::string> FixtureLines(const std::string& name) {
  std::ifstream in(kFixtures / name);
  EXPECT_TRUE(in) << "no fixture " << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@include ", 0) == 0) {
      for (std::string& included : FixtureLines(line.substr(9))) lines.push_back(std::move(included));
    } else {
      lines.push_back(line);
    }
  }
  return lines;
}

// The fixture's UTF-8 characters as the file's code page 437 bytes.
std::string ToCp437(const std::string& utf8) {
  static const std::map<std::string, char> kMap = {{"■", '\xFE'}, {"─", '\xC4'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    bool found = false;
    for (const auto& [glyph, code] : kMap) {
      if (utf8.compare(i, glyph.size(), glyph) == 0) {
        out.push_back(code);
        i += glyph.size();
        found = true;
        break;
      }
    }
    if (!found) {
      ADD_FAILURE() << "fixture character without a code page 437 byte at " << i;
      return out;
    }
  }
  return out;
}

std::string ExpectedFile(const std::string& fixture) {
  std::string bytes;
  for (const std::string& line : FixtureLines(fixture)) {
    if (line == "@top") {
      for (const std::string& top : appgen_test::HeaderTop()) bytes += top + "\r\n";
    } else {
      bytes += ToCp437(line) + "\r\n";
    }
  }
  return bytes;
}

std::string Keys(const std::string& script) {
  std::string keys;
  for (const std::string& line : FixtureLines(script)) keys += line + "\n";
  return keys;
}

struct Outcome {
  int exitCode = -1;
  std::string errors;
};

// Runs appgen in `dir` with the key script; `fileSizeLimit` caps what it may write.
Outcome RunAppgen(const fs::path& dir, const std::string& keys, std::optional<rlim_t> fileSizeLimit) {
  const fs::path errors = dir.parent_path() / (dir.filename().string() + ".stderr");
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    if (fileSizeLimit) {
      // Past the limit a write fails with EFBIG instead of raising the signal.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
    }
    if (!freopen(errors.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(122);
    setenv("PC_BACKEND", "headless", 1);
    setenv("PC_KEYS", keys.c_str(), 1);
    unsetenv("PC_KEYS_FILE");
    unsetenv("PC_SNAPSHOT_DIR");
    execl(APPGEN_BINARY, APPGEN_BINARY, static_cast<char*>(nullptr));
    _exit(123);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.errors = test_support::ReadBytes(errors);
  fs::remove(errors);
  return outcome;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

struct RunCase {
  const char* name;
  const char* keys;     // key script fixture
  const char* file;     // expected application file fixture; nullptr: no file at all
  int exitCode;
  std::string before;   // a file of the same name left by an earlier run
  bool limitToFixture;  // writes may not go past the expected file's size
};

// Names the case in test listings.
void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

class EndToEndTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(EndToEndTest, WritesTheExpectedFile) {
  const RunCase& run = GetParam();
  test_support::TempDir dir(true);
  if (!run.before.empty()) test_support::WriteBytes(dir.path() / kFileName, run.before);
  const std::string expected = run.file ? ExpectedFile(run.file) : std::string();
  std::optional<rlim_t> limit;
  if (run.limitToFixture) limit = expected.size();

  const Outcome outcome = RunAppgen(dir.path(), Keys(run.keys), limit);

  EXPECT_EQ(outcome.exitCode, run.exitCode) << outcome.errors;
  if (run.file) {
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{kFileName});
    EXPECT_EQ(test_support::ReadBytes(dir.path() / kFileName), expected);
  } else {
    EXPECT_TRUE(Entries(dir.path()).empty());
  }
  if (run.exitCode != 0) {
    EXPECT_NE(outcome.errors.find(kFileName), std::string::npos) << outcome.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EndToEndTest,
    ::testing::Values(
        RunCase{"EmptyInitialsQuit", "empty_initials.keys", nullptr, 0, {}, false},
        RunCase{"ExitGeneratorAtOnce", "exit_at_once.keys", "exit_at_once.app", 0, {}, false},
        RunCase{"EveryRoleOnce", "every_role.keys", "every_role.app", 0, {}, false},
        RunCase{"RoleTwiceWithOtherAnswers", "role_twice.keys", "role_twice.app", 0, {}, false},
        RunCase{"EscAndEmptyAnswers", "esc_and_empty.keys", "esc_and_empty.app", 0, {}, false},
        RunCase{"OldFileReplaced", "exit_at_once.keys", "exit_at_once.app", 0,
                std::string(30000, 'o') + "\r\n", false},
        RunCase{"RefusedInitialsAskedAgain", "refused_initials.keys", "exit_at_once.app", 0, {}, false},
        RunCase{"FullDiskKeepsTheBlocksWritten", "file_too_big.keys", "file_too_big.app",
                pc::dos::ErrorFromErrno(EFBIG), {}, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EndToEnd, DirectoryWhereTheFileShouldBeEndsWithTheCreateError) {
  test_support::TempDir dir(true);
  fs::create_directory(dir.path() / kFileName);
  const Outcome outcome = RunAppgen(dir.path(), Keys("exit_at_once.keys"), std::nullopt);
  EXPECT_EQ(outcome.exitCode, pc::dos::ErrorFromErrno(EISDIR)) << outcome.errors;
  EXPECT_NE(outcome.exitCode, 0);
  EXPECT_TRUE(fs::is_directory(dir.path() / kFileName));
  EXPECT_TRUE(fs::is_empty(dir.path() / kFileName));
}

}  // namespace
