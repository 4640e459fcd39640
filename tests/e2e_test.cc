// The built program with a scripted standard input: its standard output,
// standard error and exit status against the files of each case under e2e/.
// A case NAME has NAME.in and NAME.out, and NAME.err and NAME.status when
// they are not empty and 0. MELDROK_UPDATE=1 writes the files anew instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/process.h"

namespace meldrok::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(MELDROK_CASES)) {
    if (entry.path().extension() == ".in") {
      names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The location in a run-time error message is the build's own.
std::string maskLocation(const std::string& err) {
  static const std::regex location(" at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  return std::regex_replace(err, location, " at SSSS:OOOO.");
}

void writeOrRemove(const fs::path& path, const std::string& text) {
  if (text.empty()) {
    fs::remove(path);
    return;
  }
  std::ofstream(path, std::ios::binary) << text;
}

class Transcript : public testing::TestWithParam<std::string> {};

TEST_P(Transcript, MatchesExpectedFiles) {
  const fs::path base = fs::path(MELDROK_CASES) / GetParam();
  const auto path = [&base](const char* extension) { return base.string() + extension; };
  const ProcessResult run =
      runProcess(MELDROK_BINARY, readFile(path(".in")), {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"},
                 std::chrono::seconds(20));
  ASSERT_FALSE(run.timedOut);
  const std::string err = maskLocation(run.err);
  const std::string status = run.status == 0 ? "" : std::to_string(run.status) + "\n";

  const char* update = std::getenv("MELDROK_UPDATE");
  if (update != nullptr && std::string(update) == "1") {
    writeOrRemove(path(".out"), run.out);
    writeOrRemove(path(".err"), err);
    writeOrRemove(path(".status"), status);
    GTEST_SKIP() << "expected files written";
  }
  EXPECT_EQ(run.out, readFile(path(".out")));
  EXPECT_EQ(err, readFile(path(".err")));
  EXPECT_EQ(status, readFile(path(".status")));
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
                           return name;
                         });

}  // namespace
}  // namespace meldrok::test
