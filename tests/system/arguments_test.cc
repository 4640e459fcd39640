// The command line: the two answers every user tries, and a refusal of
// anything else that starts no dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace meldrok::test {
namespace {

ProcessResult runWith(const std::vector<std::string>& arguments) {
  return runProcess(MELDROK_BINARY, "\n1\n100\n\n\n\n", {"LC_ALL=C.UTF-8"},
                    std::chrono::seconds(10), arguments);
}

TEST(Arguments, HelpIsRussianUsageOnStandardOutput) {
  const ProcessResult run = runWith({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("MELDROK 1.0 - подбор сечения", 0), 0U);
  EXPECT_NE(run.out.find("meldrok < answers.txt > report.txt"), std::string::npos);
  EXPECT_NE(run.out.find("man meldrok"), std::string::npos);
}

TEST(Arguments, VersionIsOneLine) {
  const ProcessResult run = runWith({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "MELDROK 1.0\n");
  EXPECT_EQ(run.err, "");
}

TEST(Arguments, AnythingElseIsRefusedWithoutADialogue) {
  const struct {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"-x"}, "-x"},
      {{"report.txt"}, "report.txt"},
      {{"--help", "extra"}, "extra"},
      {{""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const ProcessResult run = runWith(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "meldrok: неизвестный аргумент '" + c.named + "'; справка: meldrok --help\n");
  }
}

// What --again meets where no slip on a terminal kept answers: a script's
// slip keeps none, and --again says so before the title; a kept file that
// is damaged or of another version is refused whole.
TEST(Arguments, AgainTakesOnlyWholeKeptAnswers) {
  const std::filesystem::path state = std::filesystem::path(MELDROK_WORK_DIR) / "again-piped";
  std::filesystem::remove_all(state);
  const std::string home = "XDG_STATE_HOME=" + state.string();
  const ProcessResult slip = runProcess(MELDROK_BINARY, "\n2\n400\n1,5\n", {"LC_ALL=C.UTF-8", home},
                                        std::chrono::seconds(10));
  EXPECT_EQ(slip.status, 106);
  EXPECT_EQ(slip.err.find("Ответы сохранены"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(state / "meldrok"));

  const std::string kept = "MELDROK 1.0: ответы для meldrok --again\n\n2\n400\n";
  const struct {
    const char* name;
    std::string text;  // of the kept file; empty: none
    std::string said;
  } cases[] = {
      {"nothing kept", "", "meldrok: нет сохраненных ответов\n"},
      {"cut short", kept, "файл поврежден; начните без --again\n"},
      {"another version's", "MELDROK 2.0: ответы для meldrok --again\n\nконец: 1, 0\n",
       "ответы сохранены другой версией программы; начните без --again\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(state);
    if (!c.text.empty()) {
      std::filesystem::create_directories(state / "meldrok");
      std::ofstream(state / "meldrok" / "answers") << c.text;
    }
    const ProcessResult again =
        runProcess(MELDROK_BINARY, "\n1\n100\n\n\n\n", {"LC_ALL=C.UTF-8", home},
                   std::chrono::seconds(10), {"--again"});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.out, "");  // no title
    EXPECT_TRUE(again.err.ends_with(c.said)) << again.err;
  }
}

}  // namespace
}  // namespace meldrok::test
