// The command line: the two answers every user tries, and a refusal of
// anything else that starts no dialogue.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace meldrok::test
